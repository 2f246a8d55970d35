// libFuzzer target for the CSV reader: any bytes must give a refusal or
// curves within the record's limits, every refused row with a line of the
// file and a reason, and curves that, written back as CSV, read back the same;
// never a crash or a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "curves/csv_file.h"
#include "fuzz/fuzz_files.h"
#include "model/curve.h"
#include "platform/file_results.h"

namespace cl50 {

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

int64_t LineCount(const uint8_t* data, size_t size) {
  int64_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
  return lines;
}

// Within the record's limits: valid points in order, the control (a point
// at concentration 0) first and alone.
void CheckCurve(const Curve& curve) {
  Require(curve.title.size() <= CurveTitleLength);
  Require(curve.abscissaTitle.size() <= AbscissaTitleLength);
  Require(curve.pointCount >= 0 && curve.pointCount <= MaxPoints);
  for (int i = 0; i < curve.pointCount; ++i) {
    const DosePoint& p = curve.points[i];
    Require(i == 0 ? IsControlPoint(p) || IsValidPoint(p.concentration, p.total, p.killed)
                   : IsValidPoint(p.concentration, p.total, p.killed));
    if (i > 0) Require(curve.points[i - 1].concentration <= p.concentration);
  }
}

// Curves with one title stay apart too: the writer numbers them.
bool SameCurves(const std::vector<Curve>& a, const std::vector<Curve>& b) { return a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = FuzzPath("DATA.csv");
  WriteFuzzFile(input, data, size);
  const CsvLoadResult result = LoadCsvFile(input);
  if (result.outcome == CsvLoad::IoFailed) {
    // Only what the open refuses by its first bytes fails: a text in UTF-16
    // or UTF-32, or a file that still bears the mark of a save cut short.
    const int code = TakeIoResult();
    Require(code == IoUtf16Text || code == IoUtf32Text || code == IoInterruptedSave);
    return 0;
  }
  const int64_t lines = LineCount(data, size);
  int64_t previous = 0;
  for (const FileProblem& row : result.refusedRows) {
    Require(row.line > previous && row.line <= lines && !row.message.empty());
    previous = row.line;
  }
  if (result.outcome == CsvLoad::Refused) {
    Require(!result.refusal.message.empty());
    Require(result.curves.empty());
  } else {
    Require(!result.curves.empty());
  }
  for (const Curve& curve : result.curves) CheckCurve(curve);
  if (result.outcome == CsvLoad::Loaded) {
    static const std::string back = FuzzPath("BACK.csv");
    Require(SaveCsvFile(back, result.curves));
    const CsvLoadResult again = LoadCsvFile(back);
    Require(again.outcome == CsvLoad::Loaded && again.refusedRows.empty());
    Require(SameCurves(result.curves, again.curves));
  }
  TakeIoResult();  // each input starts with nothing pending
  return 0;
}

}  // namespace cl50
