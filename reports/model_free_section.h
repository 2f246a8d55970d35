#pragma once
// The estimate without a model in a curve's part of `cl50 report`: the
// trimmed Spearman–Kärber estimate (its trim and smoothing, log CL50 and
// CL50 with the standard error and limits, the groups observed, smoothed,
// corrected for the control and trimmed) or the binomial interval (its
// ends, their geometric mean, its confidence), or why there is none.
#include "reports/curve_section.h"
#include "reports/report_document.h"
#include "reports/report_language.h"

namespace cl50 {

// `headed`: under a heading of its own, after the model's results.
void AddModelFreeResults(ReportDocument& document, ReportLanguage language,
                         const ReportedCurve& curve, bool headed);

}  // namespace cl50
