#include "reports/analysis_report.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "reports/comparison_section.h"
#include "reports/limits_layout.h"
#include "reports/report_fields.h"
#include "reports/report_number.h"

namespace cl50 {

namespace {

std::string Said(ReportLanguage language, Words key) { return std::string(Say(language, key)); }

// How the summary's CL50 was found.
std::string SourceText(ReportLanguage language, const ReportedCurve& curve, const MedianEstimate& m) {
  const CurveLimits& limits = *curve.limits;
  if (m.withoutModel)
    return Said(language,
                limits.withoutModel.binomial ? Words::BinomialShort : Words::MethodSpearmanKarber);
  if (limits.hasAverage) return Said(language, Words::AverageShort);
  const std::string model = ModelKeyword(limits.fit.model);
  return limits.hasProfile ? Fill(language, Words::ProfileShort, {model}) : model;
}

void AddSummary(ReportDocument& document, ReportLanguage language,
                const std::vector<ReportedCurve>& curves) {
  DocumentTable table;
  table.columns = {{Said(language, Words::Number), ColumnKind::Text},
                   {Said(language, Words::Curve), ColumnKind::Text},
                   {LethalName(language, "50")},
                   {Said(language, Words::LowerLimit)},
                   {Said(language, Words::UpperLimit)},
                   {Said(language, Words::UnitColumn), ColumnKind::Text},
                   {Said(language, Words::Estimate), ColumnKind::Text}};
  bool notAsked = false;
  for (std::size_t j = 0; j < curves.size(); ++j) {
    const ReportedCurve& curve = curves[j];
    std::vector<std::string> row = {std::to_string(j + 1), CurveTitleText(language, curve.title)};
    MedianEstimate m;
    if (MedianOf(curve, m)) {
      const LethalRow& r = m.row;
      notAsked = notAsked || !m.asked;
      row.push_back(std::isnan(r.concentration) ? "—" : DocumentNumber(r.concentration, language));
      row.push_back(m.asked ? LimitSideText(language, r, r.lower, true) : "—");
      row.push_back(m.asked ? LimitSideText(language, r, r.upper, true) : "—");
      row.push_back(Cp850ToUtf8(Trim(curve.unit)));
      row.push_back(SourceText(language, curve, m));
    } else {
      row.insert(row.end(), {"—", "—", "—", Cp850ToUtf8(Trim(curve.unit)),
                             Said(language, Words::NoEstimateCell)});
    }
    table.rows.push_back(row);
  }
  if (notAsked) table.notes.push_back(Said(language, Words::NotAskedNote));
  std::vector<LethalRow> rows;
  for (const ReportedCurve& curve : curves)
    if (MedianEstimate m; MedianOf(curve, m) && m.asked) rows.push_back(m.row);
  for (const std::string& note : LimitSideNotes(language, rows)) table.notes.push_back(note);
  AddHeading(document, 2, Said(language, Words::Summary));
  AddTable(document, table);
}

void AddReferences(ReportDocument& document, ReportLanguage language, const CitedWorks& cited) {
  // In the order of their authors.
  const std::pair<bool, Words> works[] = {
      {cited.buckland, Words::BucklandReference}, {cited.christensen, Words::ChristensenReference},
      {cited.finney, Words::FinneyReference},     {cited.hamilton, Words::HamiltonReference},
      {cited.venzon, Words::VenzonReference},     {cited.wheeler, Words::WheelerReference}};
  if (std::none_of(std::begin(works), std::end(works), [](const auto& w) { return w.first; }))
    return;
  AddHeading(document, 2, Said(language, Words::References));
  for (const auto& [citedWork, key] : works)
    if (citedWork) AddParagraph(document, Said(language, key));
}

}  // namespace

ReportDocument MakeReportDocument(const AnalysisReport& report) {
  ReportDocument document;
  const ReportLanguage language = report.language;
  AddReportHeader(document, language, report.provenance, report.settings);
  AddSummary(document, language, report.curves);
  CitedWorks cited;
  for (std::size_t j = 0; j < report.curves.size(); ++j)
    AddCurveSection(document, language, report.curves[j], static_cast<int>(j), cited);
  if (report.comparison != nullptr)
    AddComparisonSection(document, language, report.curves, report.comparison->curves,
                         report.comparison->options, report.comparison->result, cited);
  AddReferences(document, language, cited);
  return document;
}

}  // namespace cl50
