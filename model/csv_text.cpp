#include "model/csv_text.h"

namespace cl50 {

namespace {

bool BlankAt(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view utf8, char separator) {
  for (char c : utf8)
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  return !utf8.empty() && (BlankAt(utf8.front()) || BlankAt(utf8.back()));
}

}  // namespace

void AppendCsvFieldText(std::string& out, std::string_view utf8, char separator) {
  if (!NeedsQuotes(utf8, separator)) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvFieldText(std::string_view utf8, char separator) {
  std::string field;
  AppendCsvFieldText(field, utf8, separator);
  return field;
}

}  // namespace cl50
