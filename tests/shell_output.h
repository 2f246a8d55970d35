#pragma once
// What a shell command prints on its standard output (poppler's tools,
// Chromium), and whether a text holds a part: for the tests that read the
// documents the program writes.
#include <cstdio>
#include <string>

namespace cl50 {

inline std::string OutputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace cl50
