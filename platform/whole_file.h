#pragma once
// A whole file written in one go, in place of an existing one (a
// replacement, platform/file_ending.h): a save that fails leaves the old
// file whole.
#include <string>
#include <string_view>
#include <vector>

namespace cl50 {

// The bytes as the file's new contents; false after a failure, whose code
// is pending.
bool SaveWholeFile(std::string_view path, std::string_view bytes);

// Text lines, each followed by CR LF, as the program writes every text file.
bool SaveTextLines(std::string_view path, const std::vector<std::string>& lines);

}  // namespace cl50
