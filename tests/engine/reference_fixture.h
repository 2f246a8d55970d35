#pragma once
// Reads the reference fixtures that the R scripts of scripts/reference/ make:
// blocks from "set NAME" to "end", each line a key and its words. Also the
// comparison against those numbers: relative, with an absolute floor near 0,
// and a record of the largest relative difference per quantity, printed at
// the end of the run when CL50_AGREEMENT is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dose_response.h"

namespace cl50 {

struct FixtureLine {
  std::string key;
  std::vector<std::string> words;

  double Number(size_t i) const { return std::strtod(words.at(i).c_str(), nullptr); }
  std::vector<double> Numbers(size_t from = 0) const {
    std::vector<double> values;
    for (size_t i = from; i < words.size(); ++i) values.push_back(Number(i));
    return values;
  }
};

struct FixtureSet {
  std::string name;
  std::vector<FixtureLine> lines;

  // The first line with this key, or nullptr.
  const FixtureLine* Find(const std::string& key) const {
    for (const FixtureLine& line : lines)
      if (line.key == key) return &line;
    return nullptr;
  }
  std::string Text(const std::string& key) const {
    const FixtureLine* line = Find(key);
    return line == nullptr || line->words.empty() ? std::string() : line->words[0];
  }
};

inline std::vector<FixtureSet> ReadFixture(const std::string& file) {
  std::ifstream in(std::string(CL50_SOURCE_DIR "/tests/fixtures/") + file);
  std::vector<FixtureSet> sets;
  FixtureSet set;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    FixtureLine line;
    if (!(fields >> line.key) || line.key[0] == '#') continue;
    if (line.key == "source") {  // free text, kept whole
      std::string rest;
      std::getline(fields, rest);
      line.words.push_back(rest);
    } else {
      for (std::string word; fields >> word;) line.words.push_back(word);
    }
    if (line.key == "set") {
      set = FixtureSet{line.words.at(0), {}};
    } else if (line.key == "end") {
      sets.push_back(set);
    } else {
      set.lines.push_back(line);
    }
  }
  return sets;
}

inline std::vector<std::string> SetNames(const std::string& file) {
  std::vector<std::string> names;
  for (const FixtureSet& set : ReadFixture(file)) names.push_back(set.name);
  return names;
}

// A test name made of a set's name.
inline std::string NameOfSet(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

inline FixtureSet FixtureNamed(const std::string& file, const std::string& name) {
  for (FixtureSet& set : ReadFixture(file))
    if (set.name == name) return set;
  ADD_FAILURE() << "no set " << name << " in " << file;
  return {};
}

// The points of the lines from `begin` up to the next line with key `stop`.
inline std::vector<DoseGroup> PointsOf(const std::vector<FixtureLine>& lines, size_t begin = 0,
                                       const std::string& stop = "") {
  std::vector<DoseGroup> points;
  for (size_t i = begin; i < lines.size() && lines[i].key != stop; ++i)
    if (lines[i].key == "point")
      points.push_back({lines[i].Number(0), static_cast<int>(lines[i].Number(1)),
                        static_cast<int>(lines[i].Number(2))});
  return points;
}

// The set's control (its first "control" line), or none.
inline ControlGroup ControlOf(const FixtureSet& set) {
  const FixtureLine* line = set.Find("control");
  if (line == nullptr) return {};
  return {static_cast<int>(line->Number(0)), static_cast<int>(line->Number(1))};
}

inline ToleranceModel ModelNamed(const std::string& name) {
  if (name == "cloglog") return ToleranceModel::Cloglog;
  return name == "logit" ? ToleranceModel::Logit : ToleranceModel::Probit;
}

// The largest relative difference from R seen for each quantity, printed
// when the run ends.
struct AgreementRecord {
  std::map<std::string, double> largest;
  ~AgreementRecord() {
    if (std::getenv("CL50_AGREEMENT") == nullptr) return;
    for (const auto& [quantity, difference] : largest)
      std::cout << "agreement " << quantity << " " << difference << "\n";
  }
};

inline std::map<std::string, double>& Agreement() {
  static AgreementRecord record;
  return record.largest;
}

// Relative agreement to `relative`, or to `absolute` for values near 0.
inline void ExpectAgrees(const std::string& quantity, double actual, double expected,
                         double relative = 1e-8, double absolute = 1e-10) {
  const double difference = std::fabs(actual - expected);
  const double scale = std::max(std::fabs(expected), absolute / relative);
  double& largest = Agreement()[quantity];
  largest = std::max(largest, difference / scale);
  EXPECT_LE(difference, relative * scale)
      << quantity << ": " << actual << " against R's " << expected;
}

}  // namespace cl50
