#pragma once
// Numbers of the CSV and JSON outputs: the shortest text that reads back to
// the same double (std::to_chars), so that nothing is lost between the
// engine and a script; the fields of CSV rows in either style (csv, csv2);
// and the JSON layout that `fit` and `compare` share.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cl50 {

// "" for a value that is not a finite number (an empty CSV field).
std::string ShortestNumber(double value);
// The same added at the end of `out`, with `decimalMark` for the point.
void AppendShortestNumber(std::string& out, double value, char decimalMark = '.');

// How a CSV output writes its fields: "," between them and a decimal point
// (csv), or ";" and a decimal comma (csv2), as French spreadsheets and R's
// read.csv2 read them.
struct CsvStyle {
  char separator = ',';
  char decimalMark = '.';
};
constexpr CsvStyle CommaCsv{',', '.'};
constexpr CsvStyle SemicolonCsv{';', ','};

// The fields of CSV rows, added at the end of `text` as they come, each
// followed by the separator; EndRow puts the line end in place of the last
// one. Rows are written straight into the output, without a string per
// field.
struct CsvFields {
  std::string& text;
  CsvStyle style;

  // The shortest text that reads back to the same double; empty when the
  // value is not a finite number.
  CsvFields& Number(double value);
  CsvFields& Count(long long value);
  CsvFields& Bool(bool value);             // true, false
  CsvFields& Word(std::string_view word);  // a keyword, as it is: ok, probit
  CsvFields& Text(std::string_view utf8);  // quoted when it must be
  CsvFields& Empty(int count = 1);
  // Fields written before in this style, each with its separator: a part
  // that several rows share.
  CsvFields& Written(std::string_view fields);
  void EndRow();
};

// The header line of the comma-separated `names`, in `style`.
std::string CsvHeaderLine(std::string_view names, CsvStyle style);
// A JSON number: the shortest text, "null" for a value that is not a
// finite number.
std::string JsonNumber(double value);
// "true" or "false".
std::string JsonBool(bool value);
// "name": value, the value already written as JSON.
std::string JsonField(const char* name, const std::string& value);
// A JSON string of UTF-8 text, quotes and control characters escaped (DEL
// and the C1 controls too, as \u00XX).
std::string JsonString(std::string_view utf8);

// A record of named values on one line: {"a": 1, "b": 2}.
struct JsonRecord {
  std::string text;
  JsonRecord& Add(const char* name, const std::string& value);
  std::string Close() const;
};

// Items (already JSON) on one line, in brackets: [1, 2].
std::string JsonArray(const std::vector<std::string>& items);
// Numbers on one line, in brackets.
std::string JsonNumbers(std::span<const double> values);
// Items one per line at `indent`, the closing bracket two columns left of
// it; "[]" when there are none.
std::string JsonList(const std::vector<std::string>& items, const std::string& indent);

}  // namespace cl50
