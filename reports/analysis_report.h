#pragma once
// The whole document of `cl50 report` (reports/report_document.h) from the
// analyses of its curves and, when asked, their comparison: the head
// (reports/report_header.h), a summary of every curve's CL50, each curve's
// part (reports/curve_section.h), the comparison
// (reports/comparison_section.h), and the references the parts cite.
#include <vector>

#include "engine/curve_comparison.h"
#include "reports/curve_section.h"
#include "reports/report_document.h"
#include "reports/report_header.h"
#include "reports/report_language.h"

namespace cl50 {

// The comparison of the report's curves as CompareCurves made it.
struct ReportedComparison {
  std::vector<ComparedCurve> curves;  // one per curve of the report, in its order
  ComparisonOptions options;
  CurveComparison result;
};

struct AnalysisReport {
  ReportLanguage language = ReportLanguage::French;
  ReportProvenance provenance;
  ReportSettings settings;
  std::vector<ReportedCurve> curves;
  const ReportedComparison* comparison = nullptr;  // none: not asked
};

ReportDocument MakeReportDocument(const AnalysisReport& report);

}  // namespace cl50
