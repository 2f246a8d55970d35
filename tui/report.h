#pragma once
// The one report every listing is built in, line by line, and the full-screen
// viewer that shows it: scrolling, printing (I), appending to a text file (S),
// Esc to leave. Also the margin and rules that centre a listing's table in 80
// columns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/text_encoding.h"

namespace cl50 {

constexpr int ReportMaxLines = 2000;
constexpr int ReportLineWidth = 80;
constexpr int ReportPageLines = 23;  // screen rows 2 to 24

// One line in storage of its own, taken when the line is added.
struct ReportLine {
  uint8_t length;
  char bytes[ReportLineWidth];
};

struct ReportBuffer {
  int16_t count = 0;
  std::unique_ptr<ReportLine> lines[ReportMaxLines];  // lines[0] is line 1
  // A line that only the printer and the saved file get, before line 1,
  // whole (CP850): the provenance of the reports of the analyses; empty for
  // the listings, which print and save as they show.
  std::string heading;

  bool operator==(const ReportBuffer&) const = default;
};

// The report of the run; owns its lines until the viewer closes.
extern ReportBuffer Report;

constexpr const char* ReportDefaultFileName = "EXEMPLE.OUT";

struct ReportSaveSettings {
  // Name proposed by the save prompt: the last one typed there (CP850).
  std::string fileName = ReportDefaultFileName;

  bool operator==(const ReportSaveSettings&) const = default;
};

extern ReportSaveSettings ReportSaving;

// Empties the report and puts the save name back as at start-up.
void ResetReport();

// Empties the report (its lines are released).
void ReportClear();
// Adds the text, cut to 80 characters, as the new last line; when the report
// is full or no storage can be had, the line is dropped without a word.
void ReportAddLine(const std::string& text);
// Appends `part` to a listing line and cuts the line to the report's 80
// columns: a table too wide loses its right-hand part, never its alignment.
void AppendToLine(std::string& line, std::string_view part);
// The same for a column of a table: a value wider than its column (a
// number that widens its field) is kept apart from the column before by
// one blank, so that two values never run together.
void AppendColumn(std::string& line, std::string_view part);
// AppendColumn(line, PadLeft(part, width)): the blanks that right-align
// `part` in its column go straight into the line.
void AppendPaddedColumn(std::string& line, std::string_view part, int width);
// Sets the heading of the report (see ReportBuffer), until it is cleared.
void ReportSetHeading(const std::string& cp850);
// Text of line k (1-based) as stored; empty outside 1..count.
std::string ReportLineText(int k);

// What centres a table of `width` columns (cut to 80) in a listing: a margin
// of (80 - width) div 2 blanks that begins each of its lines, and the rules,
// the margin then `width` single (196) or double (205) rule characters.
struct ListingRules {
  std::string margin;
  std::string rule;
  std::string doubleRule;
};

ListingRules MakeListingRules(int width);

// The viewer: runs until Esc, then releases every line and clears the screen.
// "S" saves in the encoding of TextFiles (model/text_file_settings.h).
void ReportShow(const std::string& title);

// The viewer's steps, usable by themselves.
// Draws lines first .. first + 22 on rows 2 to 24.
void ReportDrawPage(int first);
// Reads one key and returns it, a letter a-z turned to upper case; an
// extended key moves `first`.
KeyEvent ReportHandleKey(int& first);
// Sends the heading (when there is one) and every line, each with CR LF,
// to the printer channel; a key read between two lines that is Esc stops
// it. A channel that fails shows a message.
void ReportPrint();
// Row 25 while a print job runs: " Impression en cours...  Pressez <Esc>
// pour arrêter ", shown at once.
void ShowPrintingLine();
// Asks for a file name and appends the heading (when there is one) and every
// line, each with CR LF, to that file, the lines in `encoding` (the report
// holds CP850).
void ReportSave(TextEncoding encoding);

}  // namespace cl50
