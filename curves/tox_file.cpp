#include "curves/tox_file.h"

#include <algorithm>
#include <utility>

#include "model/data_location.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/record_files.h"
#include "tui/file_prompts.h"
#include "tui/form.h"
#include "tui/io_checks.h"
#include "tui/screen.h"

namespace cl50 {

namespace {

ToxLoadResult Failed(ToxLoadResult result) {
  result.outcome = ToxLoad::IoFailed;
  return result;
}

// Every record of an opened file, read in one go and decoded; stops at the
// first record that is refused.
ToxLoadResult ReadAllRecords(RecordFile& file, ToxLoadResult result, std::vector<Curve>& curves) {
  std::vector<uint8_t> images(file.recordSize * static_cast<std::size_t>(result.records));
  if (!ReadRecords(file, images.data(), result.records)) return Failed(result);
  curves.reserve(static_cast<std::size_t>(result.records));
  for (int64_t i = 0; i < result.records; ++i) {
    const uint8_t* image = images.data() + file.recordSize * static_cast<std::size_t>(i);
    Curve curve;
    const RecordDecoding decoding =
        result.old ? ConvertOldRecord(image, curve) : DecodeToxRecord(image, curve);
    if (decoding != RecordDecoding::Decoded) {
      result.outcome = decoding == RecordDecoding::InvalidConcentration ? ToxLoad::BadConcentration
                                                                         : ToxLoad::BadPointCount;
      result.badRecord = static_cast<int>(i) + 1;
      return result;
    }
    curves.push_back(std::move(curve));
  }
  return result;
}

// Tells the user why the file is refused; IoChecks.errorFlag is then set, as after
// a failed read.
void ReportRefusal(const ToxLoadResult& result) {
  if (result.outcome == ToxLoad::IoFailed) {
    CheckIo();
    return;
  }
  IoChecks.errorFlag = true;
  ShowMessage(ToxRefusalText(result));
}

// The file's curves take slots first.. on; the slots after them are
// cleared, as after any binary read.
void StoreCurves(int first, std::vector<Curve>& curves) {
  int slot = first;
  for (Curve& curve : curves) CurveAt(slot++) = std::move(curve);
  for (; slot <= MaxCurves; ++slot) CurveAt(slot) = Curve{};
  Curves.count = static_cast<int16_t>(first - 1 + static_cast<int>(curves.size()));
}

// Curves 1..count of the table, record after record, written in one go;
// false after a failure, whose code is pending.
bool WriteTable(RecordFile& file, const CurveTable& table) {
  const int count = std::clamp<int>(table.count, 0, MaxCurves);
  std::vector<uint8_t> images(ToxRecordSize * count);
  for (int i = 0; i < count; ++i) {
    const ToxRecordImage image = EncodeToxRecord(table.curves[i]);
    std::copy(image.begin(), image.end(), images.begin() + ToxRecordSize * i);
  }
  return WriteRecords(file, images.data(), count);
}

}  // namespace

std::string ToxRefusalText(const ToxLoadResult& result) {
  switch (result.outcome) {
    case ToxLoad::TooManyCurves: return RangeText("Nombre de courbes", 1, MaxCurves);
    case ToxLoad::BadConcentration: return IoErrorText(IoInvalidNumber);
    // The count itself is not kept (the record holds it cut to 0..50).
    case ToxLoad::BadPointCount:
      return RangeText("Points de la courbe " + std::to_string(result.badRecord), 0, MaxPoints);
    case ToxLoad::Loaded:
    case ToxLoad::IoFailed: break;
  }
  return std::string();
}

ToxLoadResult LoadToxFile(const std::string& name, int room, std::vector<Curve>& curves) {
  ToxLoadResult result;
  curves.clear();
  int64_t bytes = 0;
  if (!FileSize(name, bytes)) return Failed(result);
  // An empty file counts as a file of older records, with none.
  result.old = bytes % static_cast<int64_t>(OldToxRecordSize) == 0;
  RecordFile file;
  // For reading only: a write-protected file reads.
  if (!OpenRecordFileForReading(file, name, result.old ? OldToxRecordSize : ToxRecordSize)) {
    return Failed(result);
  }
  result.records = RecordFileRecords(file);
  if (result.records < 0) {
    result = Failed(result);
  } else if (result.records > room) {
    result.outcome = ToxLoad::TooManyCurves;
  } else {
    result = ReadAllRecords(file, result, curves);
  }
  if (result.outcome != ToxLoad::Loaded) {
    CloseAfterFailure(file);  // a failure not yet reported stays pending
    curves.clear();
    return result;
  }
  if (!CloseRecordFile(file)) return Failed(result);
  return result;
}

bool SaveToxFile(const std::string& name, const CurveTable& table) {
  RecordFile file;
  if (!CreateRecordReplacement(file, name, ToxRecordSize)) return false;
  const bool written = WriteTable(file, table);
  // After a failed write the close removes the new contents.
  const bool closed = CloseRecordFile(file);
  return written && closed;
}

void ReadToxFile(int first, bool& cancelled) {
  std::string name;
  if (!SelectFileToRead(first, name, cancelled)) return;
  const int kept = first - 1;
  std::vector<Curve> curves;
  const ToxLoadResult result = LoadToxFile(name, MaxCurves - kept, curves);
  if (result.outcome != ToxLoad::Loaded) {
    ReportRefusal(result);
    return;
  }
  const int total = kept + static_cast<int>(curves.size());
  if (total < 1) {
    // An empty file read with "Lit": it holds no curve.
    IoChecks.errorFlag = true;
    Curves.count = 0;
    CheckRange("Nombre de courbes", static_cast<int16_t>(total), 1, MaxCurves);
    return;
  }
  StoreCurves(first, curves);
  CheckIo();  // nothing pending: clears IoChecks.errorFlag
}

void WriteToxFile() {
  std::string name = DataLocation.defaultFileName;
  RecordFile file;
  do {
    if (!AskSaveName(name)) return;
    CreateRecordReplacement(file, name, ToxRecordSize);
    CheckIo();
  } while (IoChecks.errorFlag);
  DataLocation.defaultFileName = name;
  WriteTable(file, Curves);
  CheckIo();
  if (IoChecks.errorFlag) {
    CloseAfterFailure(file);  // removes the new contents: the old file stays
    return;
  }
  CloseRecordFile(file);  // puts the new contents in place
  CheckIo();
}

}  // namespace cl50
