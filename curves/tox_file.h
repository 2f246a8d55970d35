#pragma once
// Binary .TOX data files: the whole curve table as a sequence of 660-byte
// records, fit results included, without header or trailer. Files of the
// older 546-byte records are still read, never written.
//
// A read goes into a scratch list first; the curve table changes only when
// the whole file was read and accepted. A save writes a replacement of the
// old file (platform/file_ending.h), so a save that fails leaves the
// old file whole.
#include <cstdint>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/tox_record.h"

namespace cl50 {

enum class ToxLoad {
  Loaded,         // every record of the file is in the list
  IoFailed,       // a file operation failed; its code is pending for CheckIo
  TooManyCurves,  // the file holds more records than there is room for; none was read
  BadPointCount,  // record `badRecord` stores a point count outside 0..50
  BadConcentration,  // record `badRecord` holds a concentration that is no finite number
};

struct ToxLoadResult {
  ToxLoad outcome = ToxLoad::Loaded;
  int64_t records = 0;  // whole records in the file (a trailing part does not count)
  bool old = false;     // the file holds 546-byte records (its size is a multiple of 546)
  int badRecord = 0;    // from 1
};

// Reads the file `name` into `curves` when it holds at most `room` records.
// Shows nothing and leaves the curve table alone.
ToxLoadResult LoadToxFile(const std::string& name, int room, std::vector<Curve>& curves);

// Why the file is refused, for the outcomes other than Loaded and IoFailed
// (CP850): the message of "Lit" and of the command line.
std::string ToxRefusalText(const ToxLoadResult& result);

// Writes curves 1..count of `table` to `name` as 660-byte records, in place
// of an existing file. False after a failure, whose code is pending.
bool SaveToxFile(const std::string& name, const CurveTable& table);

// "Lit" (first = 1: the file's curves replace the table) and "Ajoute"
// (first = count + 1: they are added after it) from a binary file: the file
// prompt with its list, then the read. `cancelled` after Esc; IoChecks.errorFlag
// set when the read was refused or failed (the message has been shown), in
// which case the table is as it was, except that an empty file read with
// first = 1 empties it (the file holds no curve).
void ReadToxFile(int first, bool& cancelled);

// "Sauve" in binary: the name prompt with the overwrite question, then the
// whole table.
void WriteToxFile();

}  // namespace cl50
