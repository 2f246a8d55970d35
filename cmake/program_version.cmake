# The version the outputs of the program give: generated at every build, so that
# `git describe` follows commits without a new configure.
set(CL50_VERSION_SOURCE "${CMAKE_BINARY_DIR}/generated/program_version.cpp")
add_custom_target(cl50_version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${CL50_VERSION_SOURCE} -P ${CMAKE_SOURCE_DIR}/cmake/version.cmake
  BYPRODUCTS "${CL50_VERSION_SOURCE}"
  COMMENT "Program version"
  VERBATIM)
target_sources(cl50_reports PRIVATE "${CL50_VERSION_SOURCE}")
add_dependencies(cl50_reports cl50_version)
