#include "tui/report.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/data_location.h"
#include "model/text_file_settings.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/host_names.h"
#include "platform/text_files.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "tui/file_prompts.h"
#include "tui/form.h"
#include "tui/io_checks.h"
#include "tui/screen.h"

namespace cl50 {

ReportBuffer Report;
ReportSaveSettings ReportSaving;

namespace {

constexpr uint8_t ViewerColour = 0x07;
constexpr uint8_t TitleColour = 0x1F;
constexpr uint8_t PageColour = 0x02;
constexpr uint8_t PrintingColour = 0x13;
constexpr char SingleRuleChar = '\xC4';
constexpr char DoubleRuleChar = '\xCD';
// The most lines below the first visible one: the last line stands on row 24.
constexpr int LinesBelowFirst = ReportPageLines - 1;

const std::string& ReportKeyHelp() {
  static const std::string help =
      std::string("\x18\x19") +
      "-ligne  PgUp PgDn-page  Home-début  End-fin  I-imprime  S-sauve    Esc-quitte"_cp;
  return help;
}

void ClearScreen() {
  SetOutputWindow(1, 1, 80, 25);
  SetTextColour(ViewerColour);
  ClearWindow();
}

void ReleaseLines() {
  for (auto& line : Report.lines) line.reset();
  Report.count = 0;
  Report.heading.clear();
}

void MoveFirstLine(uint8_t scan, int& first) {
  const int count = Report.count;
  switch (scan) {
    case ScanHome: first = 1; break;
    case ScanEnd: if (count > LinesBelowFirst) first = count - LinesBelowFirst; break;
    case ScanUp: if (first > 1) --first; break;
    case ScanDown: if (first < count - LinesBelowFirst) ++first; break;
    case ScanPgUp: first = first > ReportPageLines ? first - ReportPageLines : 1; break;
    case ScanPgDn:
      if (first < count - ReportPageLines - LinesBelowFirst)
        first += ReportPageLines;
      else if (count > ReportPageLines)
        first = count - LinesBelowFirst;
      break;
    default: break;
  }
}

// The stored bytes of line k (1-based), as they are shown, printed and saved.
std::string_view LineBytes(int k) {
  const ReportLine& line = *Report.lines[k - 1];
  return std::string_view(line.bytes, line.length);
}


bool SendText(std::string_view line) {
  return PrinterWrite(line) && PrinterWrite("\r\n") && PrinterFlush();
}

// The save prompt's default: the data directory with the name and extension
// of the name last typed.
std::string DefaultReportName() {
  // Never cut: a cut path names another file; the file layer refuses a path
  // that is too long and the prompt comes back.
  PathParts parts = SplitPath(ReportSaving.fileName);
  return DataLocation.directory + "/" + parts.name + parts.extension;
}

// A .TOX file holds curves: a listing added to it would make them
// unreadable, also when it holds none yet.
bool IsDataFileName(const std::string& name) {
  if (!EqualIgnoringCase(SplitPath(name).extension, ".TOX")) return false;
  IoChecks.errorFlag = true;
  ShowMessage("Fichier de données .TOX : rien n'y est ajouté"_cp);
  return true;
}

// Asks for the name and opens the file at its end (a file that holds text,
// platform/text_files.h); false on Esc.
bool OpenReportFile(TextOutputFile& file) {
  ReportSaving.fileName = DefaultReportName();
  while (true) {
    SetTextColour(TitleColour);
    MoveCursor(1, 25);
    ClearToEndOfLine();
    bool escaped;
    // File names keep the case they are typed in: host paths are case-sensitive.
    AskText(25, 1, "Nom du fichier", false, 60, ReportSaving.fileName, escaped);
    if (escaped) return false;
    if (!CheckSaveName(ReportSaving.fileName) || IsDataFileName(ReportSaving.fileName)) continue;
    AppendTextOutput(file, ReportSaving.fileName);
    CheckIo();
    if (!IoChecks.errorFlag) return true;
    CloseAfterFailure(file);
  }
}

}  // namespace

void ResetReport() {
  ReleaseLines();
  ReportSaving = ReportSaveSettings{};
}

void ReportClear() { ReleaseLines(); }

void ReportSetHeading(const std::string& cp850) { Report.heading = cp850; }

void ReportAddLine(const std::string& text) {
  if (Report.count >= ReportMaxLines) return;
  std::unique_ptr<ReportLine> line(new (std::nothrow) ReportLine);
  if (!line) return;
  line->length = static_cast<uint8_t>(std::min<size_t>(text.size(), ReportLineWidth));
  std::memcpy(line->bytes, text.data(), line->length);
  Report.lines[Report.count++] = std::move(line);
}

void AppendToLine(std::string& line, std::string_view part) {
  // Only what stays within the columns is copied.
  if (line.size() >= ReportLineWidth) {
    line.resize(ReportLineWidth);
    return;
  }
  line.append(part.substr(0, ReportLineWidth - line.size()));
}

void AppendColumn(std::string& line, std::string_view part) {
  if (!line.empty() && line.back() != ' ' && !part.empty() && part.front() != ' ') line += ' ';
  AppendToLine(line, part);
}

void AppendPaddedColumn(std::string& line, std::string_view part, int width) {
  // As PadLeft pads: at most 80 blanks, at most 80 characters in all.
  const std::size_t length = std::min<std::size_t>(part.size(), ReportLineWidth);
  if (width <= static_cast<int>(length)) {
    AppendColumn(line, part.substr(0, length));
    return;
  }
  const std::size_t blanks = std::min<std::size_t>(width - length, ReportLineWidth);
  const std::size_t total = std::min<std::size_t>(blanks + length, ReportLineWidth);
  // The column starts with a blank: none needs to part it from the one before.
  line.append(blanks, ' ');
  AppendToLine(line, part.substr(0, total - blanks));
}

std::string ReportLineText(int k) {
  if (k < 1 || k > Report.count) return std::string();
  return std::string(LineBytes(k));
}

ListingRules MakeListingRules(int width) {
  const int w = std::clamp(width, 0, ReportLineWidth);
  const std::string margin((ReportLineWidth - w) / 2, ' ');
  return {margin, margin + std::string(w, SingleRuleChar), margin + std::string(w, DoubleRuleChar)};
}

void ReportDrawPage(int first) {
  SetTextColour(PageColour);
  for (int row = 2; row <= ReportPageLines + 1; ++row) {
    MoveCursor(1, row);
    int k = first + row - 2;
    if (k <= Report.count) WriteText(LineBytes(k));
    ClearToEndOfLine();
  }
}

KeyEvent ReportHandleKey(int& first) {
  KeyEvent key = ReadKey();
  if (key.extended)
    MoveFirstLine(key.code, first);
  else if (key.code >= 'a' && key.code <= 'z')
    key.code = static_cast<uint8_t>(key.code - 'a' + 'A');
  return key;
}

void ReportShow(const std::string& title) {
  ClearScreen();
  SetTextColour(TitleColour);
  MoveCursor(1, 1);
  ClearToEndOfLine();
  WriteCentred(title.substr(0, ReportLineWidth), 1, TitleColour);
  ShowKeyHelp(ReportKeyHelp());
  int first = 1;
  KeyEvent key;
  do {
    ReportDrawPage(first);
    key = ReportHandleKey(first);
    if (key == CharacterKey('I') || key == CharacterKey('S')) {
      if (key == CharacterKey('I')) ReportPrint(); else ReportSave(TextFiles.encoding);
      ShowKeyHelp(ReportKeyHelp());
    }
  } while (key != KeyEsc);
  ReleaseLines();
  ClearScreen();
}

void ShowPrintingLine() {
  SetTextColour(TitleColour);
  MoveCursor(1, 25);
  ClearToEndOfLine();
  WriteCentred(" Impression en cours...  Pressez <Esc> pour arrêter "_cp, 25, PrintingColour);
  // Shown before the bytes go: a slow printer or command may take a while.
  ConsoleFlush();
}

void ReportPrint() {
  ShowPrintingLine();
  PrinterTakeError();  // a failure of an earlier job is not this one's
  bool sent = Report.heading.empty() || SendText(Report.heading);
  for (int k = 1; k <= Report.count && sent; ++k) {
    sent = SendText(LineBytes(k));
    if (sent && EscapeTyped()) break;
  }
  // Closing ends the job: a "|command" prints it now.
  PrinterClose();
  ShowPrinterFailure();
}

void ReportSave(TextEncoding encoding) {
  TextOutputFile file;
  if (!OpenReportFile(file)) return;
  for (int k = Report.heading.empty() ? 1 : 0; k <= Report.count; ++k) {
    WriteTextLine(file, EncodeText(k == 0 ? Report.heading : LineBytes(k), encoding));
    CheckIo();
    if (IoChecks.errorFlag) {
      CloseAfterFailure(file);
      return;
    }
  }
  CloseTextOutput(file);
  CheckIo();
}

}  // namespace cl50
