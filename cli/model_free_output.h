#pragma once
// The estimate without a model (the trimmed Spearman–Kärber estimate or the
// binomial interval) in the CSV and JSON outputs of `cl50 fit`: its stable
// status names, its CSV fields and its JSON fields. The names are
// documented in the manual page.
#include <string>
#include <utility>
#include <vector>

#include "engine/spearman_karber.h"
#include "reports/number_text.h"

namespace cl50 {

// "spearman_karber" or "binomial".
const char* ModelFreeEstimateName(const ModelFreeEstimate& estimate);
// "tsk" or "binomial", the method of a CSV row.
const char* ModelFreeMethodName(const ModelFreeEstimate& estimate);
// The engine's outcome of the estimate: "ok", "never_reaches_half",
// "above_highest", ... with its sentence.
OutcomeText ModelFreeOutcome(const ModelFreeEstimate& estimate);

// The CSV fields from log_lc50 to upper_status (29 fields): log CL50 and
// its standard error, the level of the limits (the confidence of a binomial
// interval), then x = 50, CL50, its limits, log CL50, its standard error,
// the limits of the log and the state of each limit; empty where the
// estimate has no such number.
void AddModelFreeCsv(CsvFields& row, const ModelFreeEstimate& estimate);
// The trim used (a fraction), or an empty field when none was.
void AddModelFreeCsvTrim(CsvFields& row, const ModelFreeEstimate& estimate);

// The JSON fields of the estimate, name and value (status and message
// left to the caller).
std::vector<std::pair<std::string, std::string>> ModelFreeJsonFields(const ModelFreeEstimate& estimate);

}  // namespace cl50
