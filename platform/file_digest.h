#pragma once
// What a document says of each file it was made from: its size in bytes
// and its SHA-256 (nettle's, from Debian's libnettle), read as the file
// services open it.
#include <cstdint>
#include <string>
#include <string_view>

namespace cl50 {

struct FileDigest {
  int64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// False, the failure pending, when the file (name in CP850) cannot be read.
bool DigestFile(std::string_view path, FileDigest& digest);

}  // namespace cl50
