#include "calculs/parameter_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "curves/csv_file.h"
#include "curves/curve_files.h"
#include "model/csv_text.h"
#include "model/number_format.h"
#include "model/safe_math.h"
#include "platform/cp850.h"
#include "platform/text_files.h"
#include "calculs/parameter_table.h"
#include "tui/file_prompts.h"
#include "tui/form.h"
#include "tui/io_checks.h"
#include "tui/report.h"
#include "tui/screen.h"
#include "tui/selection_list.h"

namespace cl50 {

ParameterListingChoices ParameterListing;

namespace {

constexpr int TitleColumnWidth = 20;
constexpr int CellDigits = 7;
constexpr const char* ParameterFileName = "TOXICO.DAT";

constexpr ParameterColumn AllColumns[ParameterColumns] = {LogLc50Column, SigmaColumn, Lc50Column};

void AddHeader(const ListingRules& rules, int numberWidth) {
  ReportAddLine("");
  ReportAddLine(rules.doubleRule);
  std::string header = rules.margin + PadRight("Courbe", TitleColumnWidth);
  for (const char* name : {"log CL50", "E.type", "CL50"})
    AppendColumn(header, PadLeft(name, numberWidth));
  ReportAddLine(header);
  ReportAddLine(rules.rule);
}

// Log LC50 always; sigma and LC50 only when > 0, else nothing at all.
void AddCurveLines(const ListingRules& rules, const ParameterTable& table, const Curve* curves,
                   const NumberFormatSettings& format) {
  for (int i = 1; i <= table.curveCount; ++i) {
    std::string line = rules.margin;
    AppendToLine(line, PadRight(curves[i - 1].title, TitleColumnWidth));
    for (ParameterColumn c : AllColumns) {
      double value = ParameterValue(table, i, c);
      if (c == LogLc50Column || value > 0) AppendColumn(line, FormatReal(value, format));
    }
    ReportAddLine(line);
  }
}

std::string ValueOrBlanks(double value, const NumberFormatSettings& format) {
  return value > 0 ? FormatReal(value, format) : std::string(format.totalWidth, ' ');
}

void AddStatisticsLines(const ListingRules& rules, const ParameterTable& table,
                        const NumberFormatSettings& format) {
  ReportAddLine(rules.rule);
  std::string means = rules.margin + PadRight("Moyenne", TitleColumnWidth);
  std::string deviations = rules.margin + PadRight("Ecart-type", TitleColumnWidth);
  std::string variations = rules.margin + PadRight("Coef. var.", TitleColumnWidth);
  for (ParameterColumn c : AllColumns) {
    AppendColumn(means, FormatReal(ParameterMean(table, c), format));
    AppendColumn(deviations, ValueOrBlanks(ParameterStandardDeviation(table, c), format));
    AppendColumn(variations, ValueOrBlanks(ParameterVariation(table, c), format));
  }
  ReportAddLine(means);
  ReportAddLine(deviations);
  ReportAddLine(variations);
}

// False on Esc.
bool AskForMeans(int16_t count) {
  if (count <= 1) {
    ParameterListing.wantMeans = false;
    return true;
  }
  DrawFrame("", 5, 7, 10, 71, SingleLine, true);
  bool escaped;
  bool answer = AskYesNo(6, 16, "Voulez-vous les moyennes & écart-types ?"_cp, ParameterListing.wantMeans, escaped);
  if (escaped) return false;
  ParameterListing.wantMeans = answer;
  return true;
}

// The items of the parameter list, each 10 characters, in table column order.
const std::vector<std::string>& ParameterItems() {
  static const std::vector<std::string> items = {"log CL50  ", "Ecart-type", "CL50      "};
  return items;
}

// False on Esc; `marks` then says which parameters go to the file.
bool AskForParameters(std::vector<bool>& marks) {
  DrawFrame("", 5, 7, 15, 66, SingleLine, true);
  bool escaped;
  AskText(6, 21, "Titre de l'étude"_cp, false, StudyTitleLength, ParameterListing.studyTitle,
          escaped, StudyTitleLength);
  if (escaped) return false;
  marks.assign(ParameterItems().size(), true);
  ChooseSeveral(ParameterItems(), 10, 3, "Choix des paramètres à sauvegarder"_cp, marks, escaped);
  ClearWorkArea();
  return !escaped;
}

std::vector<FileColumn> MarkedColumns(const std::vector<bool>& marks, const ParameterTable& table) {
  std::vector<FileColumn> columns;
  for (ParameterColumn c : AllColumns) {
    if (!marks[c]) continue;
    FileColumn column{TrimRight(ParameterItems()[c]), {}};
    for (int i = 1; i <= table.curveCount; ++i)
      column.values.push_back(ParameterValue(table, i, c));
    columns.push_back(std::move(column));
  }
  return columns;
}

int LengthOf(const FileColumn& column) {
  return std::min<int>(static_cast<int>(column.values.size()), MaxColumnLength);
}

// One length when all columns have it, else each length and a blank.
std::string LengthsLine(const std::vector<FileColumn>& columns) {
  if (columns.empty()) return "0";
  bool same = std::all_of(columns.begin(), columns.end(), [&](const FileColumn& column) {
    return LengthOf(column) == LengthOf(columns.front());
  });
  if (same) return std::to_string(LengthOf(columns.front()));
  std::string line;
  for (const FileColumn& column : columns) line += std::to_string(LengthOf(column)) + " ";
  return line;
}

std::string ValuesLine(const std::vector<FileColumn>& columns, int j) {
  std::string line;
  for (const FileColumn& column : columns)
    line += j < LengthOf(column) ? ScientificCell(column.values[j]) + " "
                                 : std::string(ColumnCellWidth, ' ');
  return line;
}

}  // namespace

void ResetParameterListing() { ParameterListing = ParameterListingChoices{}; }

void BuildParameterListing(int16_t count, const Curve* curves, bool withMeans,
                           const NumberFormatSettings& format) {
  ParameterTable table = ComputeParameterTable(count, curves);
  const ListingRules rules = MakeListingRules(3 * format.totalWidth + 20);
  ReportClear();
  AddHeader(rules, format.totalWidth);
  AddCurveLines(rules, table, curves, format);
  if (withMeans) AddStatisticsLines(rules, table, format);
  ReportAddLine(rules.doubleRule);
}

void ShowParameterTable(int16_t count, const Curve* curves) {
  if (!AskForMeans(count)) return;
  BuildParameterListing(count, curves, ParameterListing.wantMeans, NumberFormat);
  ReportShow("Paramètres toxicologiques"_cp);
}

void SaveParameters(int16_t count, const Curve* curves) {
  std::vector<bool> marks;
  if (!AskForParameters(marks)) return;
  ParameterTable table = ComputeParameterTable(count, curves);
  std::vector<FileColumn> columns = MarkedColumns(marks, table);
  if (columns.empty()) return;
  // The parameter file is proposed each time and never becomes the default
  // name of data files.
  std::vector<std::string> titles;
  for (int i = 0; i < table.curveCount; ++i) titles.push_back(curves[i].title);
  WriteColumnFile(ParameterListing.studyTitle, columns, ParameterFileName, titles);
}

std::string ScientificCell(double x) {
  // Values come from fitted curves and are finite; anything else is written
  // as the nearest value the cell can hold instead of a text no reader takes.
  if (std::isnan(x)) x = 0;
  if (std::isinf(x)) x = x > 0 ? HugeReal : -HugeReal;
  return ScientificText(x, CellDigits);
}

std::vector<std::string> ColumnFileLines(const std::string& title,
                                         const std::vector<FileColumn>& columns) {
  std::vector<std::string> lines;
  lines.push_back(title.substr(0, StudyTitleLength));
  lines.push_back(std::to_string(columns.size()));
  for (const FileColumn& column : columns) lines.push_back(column.name.substr(0, ColumnNameLength));
  lines.push_back(LengthsLine(columns));
  int rows = 0;
  for (const FileColumn& column : columns) rows = std::max(rows, LengthOf(column));
  for (int j = 0; j < rows; ++j) lines.push_back(ValuesLine(columns, j));
  return lines;
}

std::vector<std::string> ParameterCsvLines(const std::string& title,
                                           const std::vector<FileColumn>& columns,
                                           const std::vector<std::string>& rowTitles) {
  std::string header = "étude,courbe";
  for (const FileColumn& column : columns) header += "," + CsvFieldText(Cp850ToUtf8(column.name));
  std::vector<std::string> lines = {header};
  int rows = 0;
  for (const FileColumn& column : columns) rows = std::max(rows, LengthOf(column));
  const std::string study = CsvFieldText(Cp850ToUtf8(title.substr(0, StudyTitleLength)));
  for (int j = 0; j < rows; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    std::string line = study + "," + CsvFieldText(k < rowTitles.size() ? Cp850ToUtf8(rowTitles[k]) : "");
    for (const FileColumn& column : columns) {
      line += ",";
      if (j >= LengthOf(column) || !std::isfinite(column.values[k])) continue;
      char digits[32];
      line.append(digits, std::to_chars(digits, digits + sizeof digits, column.values[k]).ptr);
    }
    lines.push_back(line);
  }
  return lines;
}

void WriteColumnFile(const std::string& title, const std::vector<FileColumn>& columns,
                     const std::string& proposedName, const std::vector<std::string>& rowTitles) {
  ClearWorkArea();
  TextOutputFile file;
  std::string name = proposedName;
  bool cancelled;
  OpenTextForWriting(file, name, cancelled);
  if (cancelled) return;
  const bool csv = DataFileKindOf(name) == DataFileKind::Csv;
  if (!WriteCheckedLines(file, csv ? ParameterCsvLines(title, columns, rowTitles)
                            : ColumnFileLines(title, columns))) {
    CloseAfterFailure(file);  // the old file stays as it was
    return;
  }
  CloseTextOutput(file);
  CheckIo();
}

}  // namespace cl50
