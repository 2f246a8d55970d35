#include "platform/file_digest.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include "platform/file_descriptor.h"
#include "platform/file_results.h"

namespace cl50 {

namespace {

std::string HexOf(sha256_ctx& context) {
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static const char Digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

}  // namespace

bool DigestFile(std::string_view path, FileDigest& digest) {
  FileDescriptor fd;
  if (!OpenDescriptor(path, O_RDONLY, fd)) return false;
  sha256_ctx context;
  sha256_init(&context);
  int64_t size = 0;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = RetryOnInterrupt([&] { return read(fd.Get(), block, sizeof block); });
    if (n < 0) {
      SetIoFailure(IoCodeForErrno(errno, path));
      return false;
    }
    if (n == 0) break;
    sha256_update(&context, static_cast<size_t>(n), reinterpret_cast<const uint8_t*>(block));
    size += n;
  }
  if (!CloseDescriptor(fd)) return false;
  digest.size = size;
  digest.sha256 = HexOf(context);
  return true;
}

}  // namespace cl50
