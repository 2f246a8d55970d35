#pragma once
// Why a limit has no number, said the same way everywhere: a limit is
// undefined when the slope is not significant (g >= 1: Fieller's limits
// are not a finite interval), and beyond the range when it exists but 10
// to its logarithm is not a positive double (above 1E+308 or below
// 1E-308; its logarithm, in the log columns, stays exact). The CSV and JSON
// outputs give the keyword, the text reports the cell and the note.
#include <string>
#include <vector>

#include "reports/limits_layout.h"
#include "reports/number_text.h"

namespace cl50 {

enum class LimitState { Ok, Undefined, BeyondRange };

// The state of a limit `value` (a concentration, a potency, a ratio) that
// exists when `defined`.
LimitState StateOfLimit(bool defined, double value);
// "ok", "undefined" or "beyond_range".
const char* LimitKeyword(LimitState state);
// The limit as a CSV field and as JSON: empty, null, unless it is Ok.
void AddCsvLimit(CsvFields& row, bool defined, double value);
std::string JsonLimit(bool defined, double value);
// The cell of a text report for a value that may lie beyond the range:
// the number, or ">1E+308" / "<1E-308" in its place.
std::string ReportLimit(const ReportLayout& l, double value);
// The notes under a table of such cells (CP850): one for those above the
// range, one for those below, when the values have any.
std::vector<std::string> BeyondRangeNotes(const std::vector<double>& values);

}  // namespace cl50
