#include "curves/dat_file.h"

#include <utility>

#include "curves/dropped_rows.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/file_results.h"
#include "platform/whole_file.h"
#include "tui/file_prompts.h"
#include "tui/io_checks.h"
#include "tui/screen.h"
#include "tui/selection_list.h"

namespace cl50 {

namespace {

// Files of older programs hold 3..50 points; a curve of fewer, which the
// table may hold, is written and read back as it is.
constexpr int MinFilePoints = 0;
constexpr int ConcentrationWidth = 13;
constexpr int ConcentrationDigits = 5;
// Ctrl-Z: the end of a text for its readers.
constexpr char EndOfTextByte = '\x1A';

DatLoadResult Outcome(DatLoad outcome, int16_t announced = 0, int64_t line = 0) {
  DatLoadResult result;
  result.outcome = outcome;
  result.announcedPoints = announced;
  result.line = line;
  return result;
}

// Tells the user why the file is refused; IoChecks.errorFlag is then set, as after
// a failed read.
void ReportRefusal(const DatLoadResult& result) {
  if (result.outcome == DatLoad::IoFailed) {
    CheckIo();
    return;
  }
  IoChecks.errorFlag = true;
  ShowMessage(DatRefusalText(result));
}

}  // namespace

namespace {

// The next number token exists: false when the text ends first (or a read
// failed: `failed`).
bool TokenFollows(TextInputFile& file, bool& failed) {
  failed = !SkipSeparators(file);
  return !failed && !AtEndOfText(file);
}

}  // namespace

DatLoadResult LoadDatCurve(TextInputFile& file, Curve& curve) {
  std::string title;
  std::string abscissaTitle;
  int16_t announced = 0;
  bool failed = false;
  if (!ReadTextLine(file, title, CurveTitleLength) ||
      !ReadTextLine(file, abscissaTitle, AbscissaTitleLength)) {
    return Outcome(DatLoad::IoFailed, 0, file.line);
  }
  if (!TokenFollows(file, failed)) {
    return Outcome(failed ? DatLoad::IoFailed : DatLoad::MissingPointCount, 0, file.line);
  }
  if (!ReadIntegerToken(file, announced)) return Outcome(DatLoad::IoFailed, 0, file.line);
  const int64_t countLine = file.line;
  if (!SkipTextLine(file)) return Outcome(DatLoad::IoFailed, 0, file.line);
  if (announced < MinFilePoints || announced > MaxPoints) {
    return Outcome(DatLoad::PointCountOutOfRange, announced, countLine);
  }
  // Numbers missing at the end of the text read as 0, which leaves their
  // points out; that is said, with the line where the text ends.
  PointRow rows[MaxPoints];
  int64_t lines[MaxPoints];
  int present = announced;
  // Before each number: the text ending there leaves row j incomplete.
  auto follows = [&](int j) {
    if (!TokenFollows(file, failed) && present == announced) present = j;
    return !failed;
  };
  for (int j = 0; j < announced; ++j) {
    if (!follows(j)) return Outcome(DatLoad::IoFailed, announced, file.line);
    lines[j] = file.line;  // the line of the point's concentration
    if (!ReadRealToken(file, rows[j].concentration) || !follows(j) ||
        !ReadIntegerToken(file, rows[j].total) || !follows(j) ||
        !ReadIntegerToken(file, rows[j].killed)) {
      return Outcome(DatLoad::IoFailed, announced, file.line);
    }
    if (!HasSixByteForm(rows[j].concentration)) {
      return Outcome(DatLoad::ConcentrationTooLarge, announced, file.line);
    }
  }
  if (!SkipSeparators(file)) return Outcome(DatLoad::IoFailed, announced, file.line);
  const int64_t endLine = file.line;
  const bool textAfter = !AtEndOfText(file);
  curve.title = std::move(title);
  curve.abscissaTitle = std::move(abscissaTitle);
  DatLoadResult result = Outcome(DatLoad::Loaded, announced);
  result.readPoints = present;
  result.dropped = SetCurvePoints(curve, rows, announced);
  if (result.dropped.count > 0) result.droppedLine = lines[result.dropped.firstRow - 1];
  AddDroppedRows(result.dropped, lines, result.problems);
  if (present < announced) {
    result.problems.notes.push_back(
        {endLine, "fin du texte au point "_cp + std::to_string(present + 1) + " des "_cp +
                      std::to_string(announced)});
  }
  if (textAfter) {
    result.problems.refusedRows.push_back(
        {endLine, announced == 1 ? "texte après le point annoncé"_cp
                                 : "texte après les "_cp + std::to_string(announced) +
                                       " points annoncés"_cp});
  }
  return result;
}

std::string DatRefusalText(const DatLoadResult& result) {
  switch (result.outcome) {
    case DatLoad::PointCountOutOfRange:
      return RangeText("Nombre de points", MinFilePoints, MaxPoints);
    case DatLoad::MissingPointCount: return "Nombre de points absent";
    case DatLoad::Loaded:
    case DatLoad::IoFailed:
    case DatLoad::ConcentrationTooLarge: break;
  }
  return IoErrorText(IoInvalidNumber);
}

DatLoadResult LoadDatFile(const std::string& name, Curve& curve) {
  TextInputFile file;
  if (!OpenTextInput(file, name)) return Outcome(DatLoad::IoFailed);
  Curve read = curve;
  const DatLoadResult result = LoadDatCurve(file, read);
  if (result.outcome != DatLoad::Loaded) {
    CloseAfterFailure(file);  // a failure not yet reported stays pending
    return result;
  }
  if (!CloseTextInput(file)) return Outcome(DatLoad::IoFailed, result.announcedPoints, 0);
  curve = std::move(read);
  return result;
}

std::string DatConcentrationText(double concentration) {
  // A value that is no number comes only from a damaged binary file; the
  // text shows it and reading it back is refused.
  return PadLeft(ScientificText(concentration, ConcentrationDigits), ConcentrationWidth);
}

std::string DatTitleText(const std::string& title) {
  std::string text = title;
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == EndOfTextByte) c = ' ';
  return text;
}

std::vector<std::string> DatFileLines(const Curve& curve) {
  std::vector<std::string> lines{DatTitleText(curve.title), DatTitleText(curve.abscissaTitle),
                                 std::to_string(curve.pointCount)};
  const int count = UsedPoints(curve);
  for (int i = 0; i < count; ++i) {
    const DosePoint& point = curve.points[i];
    lines.push_back(DatConcentrationText(point.concentration) + " " +
                    std::to_string(point.total) + " " + std::to_string(point.killed));
  }
  return lines;
}

bool SaveDatFile(const std::string& name, const Curve& curve) {
  return SaveTextLines(name, DatFileLines(curve));
}

void ReadDatFile(int first, bool& cancelled) {
  cancelled = false;
  if (first > 1 && Curves.count >= MaxCurves) {
    IoChecks.errorFlag = true;
    ShowMessage("Nombre maximal de courbes atteint");
    return;
  }
  TextInputFile file;
  OpenTextForReading(file, cancelled);
  if (cancelled) return;
  // The curve read takes the slot; its fit stays only when the points are
  // those the slot held.
  Curve read = CurveAt(first);
  const DatLoadResult result = LoadDatCurve(file, read);
  if (result.outcome != DatLoad::Loaded) {
    ReportRefusal(result);
    CloseAfterFailure(file);
    return;
  }
  CloseTextInput(file);
  CheckIo();
  if (IoChecks.errorFlag) return;
  CurveAt(first) = std::move(read);
  Curves.count = static_cast<int16_t>(first);
  ShowFileProblems(result.problems, DataLocation.defaultFileName);
}

void WriteDatFile() {
  int choice = 1;
  bool cancelled = false;
  if (Curves.count > 1) {
    ChooseCurve(Curves, choice, cancelled);
    if (cancelled) return;
  }
  TextOutputFile file;
  OpenTextForWriting(file, DataLocation.defaultFileName, cancelled);
  if (cancelled) return;
  if (!WriteCheckedLines(file, DatFileLines(CurveAt(choice)))) {
    CloseAfterFailure(file);
    return;
  }
  CloseTextOutput(file);  // puts the new contents in place
  CheckIo();
}

}  // namespace cl50
