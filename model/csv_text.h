#pragma once
// The text fields of the CSV files and outputs the program writes.
#include <string>
#include <string_view>

namespace cl50 {

// A field as it is written: UTF-8, quoted ("a ""b""") when it holds the
// separator, a quote, a line end or blanks at its ends, which reading would
// otherwise change.
std::string CsvFieldText(std::string_view utf8, char separator = ',');
// The same, added at the end of `out`.
void AppendCsvFieldText(std::string& out, std::string_view utf8, char separator = ',');

}  // namespace cl50
