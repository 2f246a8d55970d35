#include "platform/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_results.h"

namespace cl50 {

namespace {

bool RequireRecordSize(std::size_t recordSize) {
  if (recordSize != 0) return true;
  SetIoFailure(IoUnlistedBase + EINVAL);
  return false;
}

bool OpenRecordDescriptor(RecordFile& file, std::string_view path, std::size_t recordSize,
                          int flags, bool writable) {
  if (!RequireRecordSize(recordSize)) return false;
  FileDescriptor fd;
  if (!OpenInPlace(path, flags, fd, file.ending)) return false;
  file.fd = std::move(fd);
  file.recordSize = recordSize;
  file.position = 0;
  file.writable = writable;
  return true;
}

}  // namespace

bool OpenRecordFileForReading(RecordFile& file, std::string_view path, std::size_t recordSize) {
  return OpenRecordDescriptor(file, path, recordSize, O_RDONLY, false);
}

bool OpenRecordFile(RecordFile& file, std::string_view path, std::size_t recordSize) {
  return OpenRecordDescriptor(file, path, recordSize, O_RDWR, true);
}

bool CreateRecordFile(RecordFile& file, std::string_view path, std::size_t recordSize) {
  return OpenRecordDescriptor(file, path, recordSize, O_RDWR | O_CREAT | O_TRUNC, true);
}

bool CreateRecordReplacement(RecordFile& file, std::string_view path, std::size_t recordSize) {
  if (!RequireRecordSize(recordSize)) return false;
  if (!OpenReplacement(path, file.fd, file.ending)) return false;
  file.recordSize = recordSize;
  file.position = 0;
  file.writable = true;
  return true;
}

int64_t RecordFileBytes(RecordFile& file) {
  if (!RequireOpen(file.fd)) return -1;
  struct stat st;
  if (fstat(file.fd.Get(), &st) != 0) {
    SetIoFailure(IoCodeForHostErrno(errno, {}));
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

int64_t RecordFileRecords(RecordFile& file) {
  const int64_t bytes = RecordFileBytes(file);
  return bytes < 0 ? -1 : bytes / static_cast<int64_t>(file.recordSize);
}

bool SeekRecord(RecordFile& file, int64_t record) {
  const int64_t records = RecordFileRecords(file);
  if (records < 0) return false;
  if (record < 0 || record > records) {
    SetIoFailure(IoReadPastEnd);
    return false;
  }
  file.position = record;
  return true;
}

bool ReadRecord(RecordFile& file, void* data) { return ReadRecords(file, data, 1); }

bool ReadRecords(RecordFile& file, void* data, int64_t count) {
  if (!RequireOpen(file.fd)) return false;
  auto* bytes = static_cast<char*>(data);
  const std::size_t size = file.recordSize * static_cast<std::size_t>(std::max<int64_t>(count, 0));
  std::size_t got = 0;
  const auto offset = static_cast<off_t>(file.position * static_cast<int64_t>(file.recordSize));
  while (got < size) {
    const ssize_t n = RetryOnInterrupt(
        [&] { return pread(file.fd.Get(), bytes + got, size - got, offset + got); });
    if (n < 0) {
      SetIoFailure(IoCodeForHostErrno(errno, {}));
      return false;
    }
    if (n == 0) {
      SetIoFailure(IoReadPastEnd);
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  file.position += std::max<int64_t>(count, 0);
  return true;
}

bool WriteRecord(RecordFile& file, const void* data) { return WriteRecords(file, data, 1); }

bool WriteRecords(RecordFile& file, const void* data, int64_t count) {
  if (!RequireOpen(file.fd)) return false;
  if (!file.writable) {
    SetIoFailure(IoNotOpenForOutput);
    return false;
  }
  const std::size_t size = file.recordSize * static_cast<std::size_t>(std::max<int64_t>(count, 0));
  const int64_t offset = file.position * static_cast<int64_t>(file.recordSize);
  if (const int error = WriteAllAt(file.fd.Get(), data, size, offset); error != 0) {
    SetIoFailure(IoCodeForHostErrno(error, {}));
    NoteFailedWrite(file.fd, file.ending);
    return false;
  }
  file.position += std::max<int64_t>(count, 0);
  return true;
}

bool CloseRecordFile(RecordFile& file) {
  file.position = 0;
  return CloseWritten(file.fd, file.ending);
}

void CloseAfterFailure(RecordFile& file) {
  KeepingIoResult([&] {
    file.ending.failed = true;
    CloseRecordFile(file);
  });
}

}  // namespace cl50
