# make install: the program, its manual page and the examples.
include(GNUInstallDirs)
install(TARGETS cl50 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/cl50.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(EXISTS ${CMAKE_SOURCE_DIR}/examples)
  install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cl50/examples)
endif()

# The manual page renders without warnings.
find_program(MAN_PROGRAM man)
if(MAN_PROGRAM)
  add_test(NAME ManualPage.RendersWithoutWarnings
    COMMAND sh -c "out=$(${MAN_PROGRAM} --warnings -l ${CMAKE_SOURCE_DIR}/doc/cl50.1 2>&1 >/dev/null); test -z \"$out\" || { echo \"$out\"; exit 1; }")
endif()
