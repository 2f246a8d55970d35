#pragma once
// The figures of `cl50 report`, one for each figure slot of its document,
// drawn from the analyses its tables come from (graph/report_figure.h): a
// curve's figure from its own analysis (its fitted curve and the band of its
// fiducial limits, or its points and its estimate without a model), the
// comparison's from the comparison's separate lines; probit scale, 0 % and
// 100 % on the edges, the texts in the report's language.
#include <span>
#include <vector>

#include "graph/report_figure.h"
#include "model/curve.h"
#include "reports/analysis_report.h"
#include "reports/report_document.h"

namespace cl50 {

// `data[j]` is the curve record of `report.curves[j]`.
std::vector<ReportFigure> MakeReportFigures(const ReportDocument& document, const AnalysisReport& report,
                                            std::span<const Curve* const> data);

// The size of a report's figure.
constexpr double ReportFigureWidthMm = 150;
constexpr double ReportFigureHeightMm = 105;

}  // namespace cl50
