#pragma once
// The comparison of the curves in `cl50 report`, from the comparison that
// `cl50 compare` makes of them (engine/curve_comparison), with the tables
// of the report "Comparaison de courbes": the method with its references,
// the curves compared, each curve's own line with the goodness of fit of
// the separate lines, the three likelihood-ratio tests and the verdict on
// parallelism, the common slope of the parallel lines, the relative
// potencies and the LC50 ratios against the first curve, each with its
// limits and whether 1 lies within them; or why it could not be made. Then
// the figure of all the curves.
#include <span>
#include <string>

#include "engine/curve_comparison.h"
#include "reports/curve_section.h"
#include "reports/report_document.h"
#include "reports/report_language.h"

namespace cl50 {

// `curves` are the report's (ComparedCurve of each in `compared`, the
// curves and options CompareCurves was given).
void AddComparisonSection(ReportDocument& document, ReportLanguage language,
                          std::span<const ReportedCurve> curves,
                          std::span<const ComparedCurve> compared, const ComparisonOptions& options,
                          const CurveComparison& result, CitedWorks& cited);

}  // namespace cl50
