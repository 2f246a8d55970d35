#pragma once
// The rows of the CSV that the command line writes, for the tests that read
// them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

namespace cl50 {

// The rows of a CSV text as field name -> text (fields may be quoted),
// fields parted by `separator` (";" for csv2).
inline std::vector<std::map<std::string, std::string>> CsvRows(const std::string& text,
                                                                char separator = ',') {
  auto split = [separator](const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"')
          fields.back() += line[++i];
        else
          quoted = !quoted;
      } else if (c == separator && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    return fields;
  };
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> header;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::vector<std::string> fields = split(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// csv2 (";" and a decimal comma) holds the fields of csv: each number with
// a comma in place of its point, every other text as it is (the version
// and the date among them, whatever they look like).
inline void ExpectCsv2HoldsTheFieldsOfCsv(const std::string& csv, const std::string& csv2) {
  const auto rows = CsvRows(csv), rows2 = CsvRows(csv2, ';');
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.size(), rows2.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), rows2[i].size()) << i;
    for (const auto& [name, value] : rows[i]) {
      double number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      const bool numeric = !value.empty() && error == std::errc() &&
                           end == value.data() + value.size() && name != "version";
      std::string expected = value;
      if (numeric) std::replace(expected.begin(), expected.end(), '.', ',');
      EXPECT_EQ(rows2[i].at(name), expected) << name << " in row " << i;
    }
  }
}

}  // namespace cl50
