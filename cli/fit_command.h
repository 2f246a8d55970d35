#pragma once
// cl50 fit [OPTION]... FICHIER...: every chosen curve of every file analysed
// by the dose-response engine (engine/dose_response), reported as CSV rows or
// as JSON records.
#include <getopt.h>

#include <string_view>
#include <vector>

#include "cli/fit_output.h"

namespace cl50 {

int RunFitCommand(int argc, char** argv);

// The options of the analysis, which `cl50 report` shares: --method,
// --model, --trim, --lc, --level, --control, --heterogeneity and --curve,
// their getopt entries (without the table's end) and short letters.
std::vector<option> FitAnalysisLongOptions();
constexpr const char* FitAnalysisShortOptions = "m:l:L:C:H:c:";
bool IsFitAnalysisOption(int key);
// Reads the value of one of them into `options`; false after a refused
// value has been reported as a usage error of `command`.
bool HandleFitAnalysisOption(std::string_view command, FitOptions& options, int key,
                             const char* value);

}  // namespace cl50
