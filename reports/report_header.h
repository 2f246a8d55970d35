#pragma once
// The head of `cl50 report`: its title, its author, the date and time it
// was made, the program's version with its commit, each input file with
// its size and SHA-256, the command line that made it, and the settings of
// the analysis.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits_analysis.h"
#include "reports/report_document.h"
#include "reports/report_language.h"

namespace cl50 {

struct InputFileRecord {
  std::string name;    // as typed (UTF-8)
  int64_t size = -1;   // bytes; below 0: the file could not be read
  std::string sha256;  // 64 hexadecimal digits
};

struct ReportProvenance {
  std::string title;   // empty: the default title of the language
  std::string author;  // may be empty
  std::string date;    // ISO 8601
  std::string version;
  std::string commandLine;
  std::vector<InputFileRecord> files;
};

// The settings the command line gave, as the report states them.
struct ReportSettings {
  LimitsSettings settings;  // the control: --control's, for curves without one
  std::vector<int> curves;  // --curve; empty: every curve
};

void AddReportHeader(ReportDocument& document, ReportLanguage language,
                     const ReportProvenance& provenance, const ReportSettings& settings);

}  // namespace cl50
