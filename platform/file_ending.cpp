#include "platform/file_ending.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file_paths.h"
#include "platform/file_results.h"

namespace cl50 {

namespace {

constexpr char TemporaryMark[] = ".cl50-";
constexpr std::size_t TemporarySuffixLength = 6;
// As many links as the system follows in one path before ELOOP.
constexpr int MaxLinksFollowed = 40;

// Removing can only fail when the file is gone already or the directory
// changed under us; a hidden file left behind is all that can come of it,
// and the next save into the directory removes it.
void RemoveTemporary(std::string& temporary) {
  if (!temporary.empty()) unlink(temporary.c_str());
  temporary.clear();
}

// Six letters or digits, different for every temporary name of the run and
// between processes.
std::string TemporarySuffix() {
  static uint64_t state = [] {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ULL ^
           static_cast<uint64_t>(now.tv_sec) * 1000000007ULL ^ static_cast<uint64_t>(now.tv_nsec);
  }();
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  std::string suffix;
  uint64_t bits = state >> 16;
  for (std::size_t i = 0; i < TemporarySuffixLength; ++i, bits /= 62) suffix += letters[bits % 62];
  return suffix;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// ".NAME.cl50-XXXXXX": the name of one of our temporary files.
bool IsTemporaryName(std::string_view name) {
  const std::size_t mark = name.rfind(TemporaryMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view suffix = name.substr(mark + sizeof TemporaryMark - 1);
  if (suffix.size() != TemporarySuffixLength) return false;
  for (char c : suffix) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

// Removes the temporary files that saves into `hostDirectory` left behind
// when they never ended: regular files of our own that no save at work
// holds locked.
void RemoveStaleTemporaries(const std::string& hostDirectory) {
  DIR* dir = opendir(OpenableDirectory(hostDirectory).c_str());
  if (dir == nullptr) return;
  const int at = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    FileDescriptor fd(
        openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held;
    struct stat named;
    if (!fd.IsOpen() || fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_uid != geteuid() || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    // Still the file just looked at under that name.
    if (fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      unlinkat(at, entry->d_name, 0);
    }
  }
  closedir(dir);
}

// The new file takes the old one's owner (where the system lets us) and
// permission bits, so that the save changes the contents only.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed: the file becomes the writer's, as a new file would.
    }
  }
  fchmod(fd, old.st_mode & 07777);
}

// The name whose contents a save of `host` replaces: the end of the chain of
// symbolic links that starts there (a name that need not exist yet), or
// `host` itself. 0 or an errno (ELOOP for a chain without an end).
int FollowLinks(const std::string& host, std::string& target) {
  std::string name = host;
  for (int followed = 0; followed <= MaxLinksFollowed; ++followed) {
    struct stat st;
    const bool there = lstat(name.c_str(), &st) == 0;
    if (!there && errno != ENOENT) return errno;
    if (!there || !S_ISLNK(st.st_mode)) {
      target = name;
      return 0;
    }
    std::vector<char> link(PATH_MAX);
    const ssize_t n = readlink(name.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == link.size()) return ENAMETOOLONG;
    const std::string next(link.data(), static_cast<std::size_t>(n));
    name = next.starts_with('/') ? next : std::string(DirectoryPart(name)) + next;
  }
  return ELOOP;
}

// Flushes a directory's entries to the disk, so that a rename in it lasts.
// Some file systems cannot; the rename is done all the same.
void SyncDirectory(std::string_view hostDirectory) {
  FileDescriptor dir(
      open(OpenableDirectory(hostDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) fsync(dir.Get());
}

// Copies the first `size` bytes of `from` to the start of `to`; 0 or a DOS
// code.
int CopyBytes(int from, int to, off_t size) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < size;) {
    const ssize_t n =
        RetryOnInterrupt([&] { return pread(from, buffer.data(), buffer.size(), at); });
    if (n <= 0) return IoCodeForHostErrno(n < 0 ? errno : EIO, {});
    if (const int error = WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), at);
        error != 0) {
      return IoCodeForHostErrno(error, {});
    }
    at += n;
  }
  return IoOk;
}

// Rewrites `target` in place with the whole contents of `from`, so that all
// its hard links keep showing it; 0 or a DOS code. The room the contents
// need is reserved first, so that a disk too full for them fails before
// the old contents change.
int CopyInto(int from, const std::string& target) {
  struct stat st;
  if (fstat(from, &st) != 0) return IoCodeForHostErrno(errno, {});
  FileDescriptor to(RetryOnInterrupt([&] {
    return open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }));
  struct stat old;
  if (!to.IsOpen() || fstat(to.Get(), &old) != 0) return IoCodeForHostErrno(errno, target);
  if (!S_ISREG(old.st_mode)) return IoNotOrdinaryFile;
  if (st.st_size > 0 && fallocate(to.Get(), FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return IoCodeForHostErrno(errno, target);
  }
  if (const int code = CopyBytes(from, to.Get(), st.st_size); code != IoOk) return code;
  if (ftruncate(to.Get(), st.st_size) != 0 || fsync(to.Get()) != 0) {
    return IoCodeForHostErrno(errno, {});
  }
  const int error = to.Close();
  return error == 0 ? IoOk : IoCodeForHostErrno(error, {});
}

// Puts complete new contents in place; 0 or a DOS code.
int PutInPlace(FileDescriptor& fd, FileEnding& ending) {
  if (fsync(fd.Get()) != 0) return IoCodeForHostErrno(errno, {});
  if (ending.rewriteInPlace) return CopyInto(fd.Get(), ending.target);
  if (const int error = fd.Close(); error != 0) return IoCodeForHostErrno(error, {});
  if (rename(ending.temporary.c_str(), ending.target.c_str()) != 0) {
    return IoCodeForHostErrno(errno, ending.target);
  }
  ending.temporary.clear();
  SyncDirectory(DirectoryPart(ending.target));
  return IoOk;
}

// Opens a new temporary file beside `target` for its new contents, locked
// for as long as it is open.
bool OpenTemporary(const std::string& target, FileDescriptor& fd, std::string& temporary) {
  // A name of at most 64 bytes of the old one keeps the temporary name
  // within the system's limit.
  const std::string prefix = std::string(DirectoryPart(target)) + "." +
                             std::string(LastComponent(target).substr(0, 64)) + TemporaryMark;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + TemporarySuffix();
    FileDescriptor opened(RetryOnInterrupt(
        [&] { return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
    if (!opened.IsOpen() && errno == EEXIST) continue;
    if (!opened.IsOpen()) {
      SetIoFailure(IoCodeForHostErrno(errno, name));
      return false;
    }
    flock(opened.Get(), LOCK_EX);
    fd = std::move(opened);
    temporary = std::move(name);
    return true;
  }
  SetIoFailure(IoUnlistedBase + EEXIST);
  return false;
}

}  // namespace

bool OpenInPlace(std::string_view path, int flags, FileDescriptor& fd, FileEnding& ending) {
  ending = FileEnding{};
  if (!OpenDescriptor(path, flags, fd)) return false;
  struct stat st;
  if ((flags & O_ACCMODE) != O_RDONLY && fstat(fd.Get(), &st) == 0) ending.sizeBefore = st.st_size;
  return true;
}

bool OpenReplacement(std::string_view path, FileDescriptor& fd, FileEnding& ending) {
  ending = FileEnding{};
  std::string host;
  if (const int code = ResolvedHostName(path, host); code != IoOk) {
    SetIoFailure(code);
    return false;
  }
  std::string target;
  if (const int error = FollowLinks(host, target); error != 0) {
    SetIoFailure(IoCodeForHostErrno(error, host));
    return false;
  }
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    SetIoFailure(IoCodeForHostErrno(errno, target));
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    SetIoFailure(S_ISDIR(old.st_mode) ? IoAccessDenied : IoNotOrdinaryFile);
    return false;
  }
  if (exists && access(target.c_str(), W_OK) != 0) {
    SetIoFailure(IoCodeForHostErrno(errno, target));
    return false;
  }
  RemoveStaleTemporaries(std::string(DirectoryPart(target)));
  if (!OpenTemporary(target, fd, ending.temporary)) return false;
  if (exists) KeepOwnerAndMode(fd.Get(), old);
  ending.target = std::move(target);
  ending.rewriteInPlace = exists && old.st_nlink > 1;
  return true;
}

void NoteFailedWrite(const FileDescriptor& fd, FileEnding& ending) {
  ending.failed = true;
  if (ending.sizeBefore >= 0 && ftruncate(fd.Get(), ending.sizeBefore) != 0) {
    SetIoFailure(IoCodeForHostErrno(errno, {}));
  }
}

bool CloseWritten(FileDescriptor& fd, FileEnding& ending) {
  if (!fd.IsOpen()) return CloseDescriptor(fd);  // 103
  if (ending.temporary.empty()) {
    if (ending.failed) NoteFailedWrite(fd, ending);
    return CloseDescriptor(fd);
  }
  if (ending.failed) {
    // The failure has been reported; the old file stays as it was.
    fd.Close();
    RemoveTemporary(ending.temporary);
    return true;
  }
  const int code = PutInPlace(fd, ending);
  fd.Close();
  RemoveTemporary(ending.temporary);
  if (code != IoOk) SetIoFailure(code);
  return code == IoOk;
}

}  // namespace cl50
