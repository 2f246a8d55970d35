#pragma once
// Files of fixed-size records (the .TOX data files). Every operation reports
// through the pending result code (platform/file_results.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/file_ending.h"

namespace cl50 {

struct RecordFile {
  FileDescriptor fd;
  std::size_t recordSize = 0;
  int64_t position = 0;  // next record, from 0
  bool writable = false;
  FileEnding ending;
};

// Opens an existing file for reading only (a write-protected file opens).
bool OpenRecordFileForReading(RecordFile& file, std::string_view path, std::size_t recordSize);
// Opens an existing file for reading and writing; a write that fails takes
// nothing with it (the file is cut back to its size at the open).
bool OpenRecordFile(RecordFile& file, std::string_view path, std::size_t recordSize);
// Creates an empty file for reading and writing (an existing one is emptied).
bool CreateRecordFile(RecordFile& file, std::string_view path, std::size_t recordSize);
// Writes new contents in place of the file (platform/file_ending.h).
bool CreateRecordReplacement(RecordFile& file, std::string_view path, std::size_t recordSize);
// Size in bytes, and in whole records (a trailing part of a record does not
// count); -1 after a failure.
int64_t RecordFileBytes(RecordFile& file);
int64_t RecordFileRecords(RecordFile& file);
// Moves to record `record` (from 0; at most the number of records).
bool SeekRecord(RecordFile& file, int64_t record);
// Reads recordSize bytes into `data`; a missing or partial record fails
// with 100.
bool ReadRecord(RecordFile& file, void* data);
// Reads `count` records into `data` with as few system calls as the system
// allows (a whole table is one read, not fifty); fails as ReadRecord when
// one of them is missing or partial, nothing read then counting.
bool ReadRecords(RecordFile& file, void* data, int64_t count);
// Writes recordSize bytes; a full disk fails with 101.
bool WriteRecord(RecordFile& file, const void* data);
// Writes `count` records from `data` with one system call where the system
// allows (a whole table is one write, not fifty).
bool WriteRecords(RecordFile& file, const void* data, int64_t count);
bool CloseRecordFile(RecordFile& file);
// Closes a file given up after a failure or a refusal: new contents meant
// to replace another file are removed, the old file stays; the pending
// result stays as it was (platform/file_results.h, KeepingIoResult).
void CloseAfterFailure(RecordFile& file);

}  // namespace cl50
