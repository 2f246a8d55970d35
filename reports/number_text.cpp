#include "reports/number_text.h"

#include <charconv>
#include <cmath>

#include "model/csv_text.h"

namespace cl50 {

void AppendShortestNumber(std::string& out, double value, char decimalMark) {
  if (!std::isfinite(value)) return;
  char digits[32];
  char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  if (decimalMark != '.')
    for (char* c = digits; c != end; ++c)
      if (*c == '.') *c = decimalMark;
  out.append(digits, end);
}

std::string ShortestNumber(double value) {
  std::string text;
  AppendShortestNumber(text, value);
  return text;
}

CsvFields& CsvFields::Number(double value) {
  AppendShortestNumber(text, value, style.decimalMark);
  text += style.separator;
  return *this;
}

CsvFields& CsvFields::Count(long long value) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  text += style.separator;
  return *this;
}

CsvFields& CsvFields::Bool(bool value) { return Word(value ? "true" : "false"); }

CsvFields& CsvFields::Word(std::string_view word) {
  text += word;
  text += style.separator;
  return *this;
}

CsvFields& CsvFields::Text(std::string_view utf8) {
  AppendCsvFieldText(text, utf8, style.separator);
  text += style.separator;
  return *this;
}

CsvFields& CsvFields::Empty(int count) {
  text.append(static_cast<std::size_t>(count > 0 ? count : 0), style.separator);
  return *this;
}

CsvFields& CsvFields::Written(std::string_view fields) {
  text += fields;
  return *this;
}

void CsvFields::EndRow() {
  if (!text.empty() && text.back() == style.separator) text.pop_back();
  text += '\n';
}

std::string CsvHeaderLine(std::string_view names, CsvStyle style) {
  std::string line(names);
  for (char& c : line)
    if (c == ',') c = style.separator;
  return line + "\n";
}

std::string JsonNumber(double value) {
  return std::isfinite(value) ? ShortestNumber(value) : "null";
}

std::string JsonBool(bool value) { return value ? "true" : "false"; }

std::string JsonField(const char* name, const std::string& value) {
  return std::string("\"") + name + "\": " + value;
}

std::string JsonString(std::string_view utf8) {
  static const char Hex[] = "0123456789abcdef";
  std::string text = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // DEL and the C1 controls too, which a terminal would obey.
    if (c == 0x7F ||
        (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)) {
      const unsigned code = c == 0x7F ? 0x7F : static_cast<unsigned char>(utf8[++i]);
      text += "\\u00";
      text += Hex[code >> 4];
      text += Hex[code & 0x0F];
      continue;
    }
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      default:
        if (c < 0x20) {
          text += "\\u00";
          text += Hex[c >> 4];
          text += Hex[c & 0x0F];
        } else {
          text += static_cast<char>(c);
        }
    }
  }
  return text + "\"";
}

JsonRecord& JsonRecord::Add(const char* name, const std::string& value) {
  text += (text.empty() ? "{" : ", ") + JsonField(name, value);
  return *this;
}

std::string JsonRecord::Close() const { return text.empty() ? "{}" : text + "}"; }

std::string JsonArray(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i > 0 ? ", " : "") + items[i];
  return text + "]";
}

std::string JsonNumbers(std::span<const double> values) {
  std::vector<std::string> items;
  for (double v : values) items.push_back(JsonNumber(v));
  return JsonArray(items);
}

std::string JsonList(const std::vector<std::string>& items, const std::string& indent) {
  if (items.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i > 0 ? ",\n" : "\n") + indent + items[i];
  return text + "\n" + indent.substr(2) + "]";
}

}  // namespace cl50
