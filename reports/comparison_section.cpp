#include "reports/comparison_section.h"

#include <algorithm>
#include <cmath>

#include "reports/report_fields.h"
#include "reports/report_number.h"

namespace cl50 {

namespace {

struct Part {
  ReportDocument& document;
  ReportLanguage language;
  const ComparisonOptions& options;
  const CurveComparison& c;

  std::string Say(Words key) const { return std::string(cl50::Say(language, key)); }
  std::string Number(double value) const { return DocumentNumber(value, language); }
  std::string Percent(double fraction) const { return DocumentPercent(fraction, language); }
};

std::string CurveNumber(std::size_t j) { return std::to_string(j + 1); }

void AddMethod(Part& p, CitedWorks& cited) {
  AddParagraph(p.document, Fill(p.language, Words::ComparisonMethod,
                                {p.Say(ModelWords(p.options.model)), p.Percent(p.options.level),
                                 p.Percent(p.options.heterogeneityThreshold)}));
  cited.finney = true;
  cited.wheeler = true;
}

void AddCurves(Part& p, std::span<const ReportedCurve> curves, std::span<const ComparedCurve> compared) {
  DocumentTable table;
  table.columns = {{p.Say(Words::Number), ColumnKind::Text},
                   {p.Say(Words::Curve), ColumnKind::Text},
                   {p.Say(Words::Groups)},
                   {p.Say(Words::Animals)},
                   {p.Say(Words::Control), ColumnKind::Text}};
  for (std::size_t j = 0; j < curves.size() && j < compared.size(); ++j) {
    const ReportedCurve& curve = curves[j];
    const GroupCounts counts = UsableGroupCounts(compared[j].groups);
    table.rows.push_back({CurveNumber(j),
                          Fill(p.language, Words::FileAndCurve, {curve.file, std::to_string(curve.number)}) +
                              " – " + CurveTitleText(p.language, curve.title),
                          DocumentCount(counts.groups), DocumentCount(counts.animals),
                          ControlCountText(p.language, compared[j].control)});
  }
  AddHeading(p.document, 3, p.Say(Words::ComparedCurves));
  AddTable(p.document, table);
}

std::string StopText(const Part& p) {
  std::string fit;
  switch (p.c.failedFit) {
    case ComparedFit::Separate:
      fit = Fill(p.language, Words::ComparisonStopCurve, {CurveNumber(static_cast<std::size_t>(p.c.failedCurve))});
      break;
    case ComparedFit::Parallel: fit = p.Say(Words::ParallelFit); break;
    case ComparedFit::Common: fit = p.Say(Words::CommonFit); break;
    case ComparedFit::None: break;
  }
  const std::string sentence(OutcomeSentence(p.language, Describe(p.c.outcome)));
  return Fill(p.language, Words::ComparisonImpossible, {fit.empty() ? sentence : fit + " – " + sentence});
}

void AddSeparateLines(Part& p) {
  const CurveComparison& c = p.c;
  AddHeading(p.document, 3, p.Say(Words::SeparateLines));
  const bool mortality = std::any_of(c.separate.begin(), c.separate.end(),
                                     [](const DoseResponseResult& r) { return r.mortalityEstimated; });
  DocumentTable table;
  table.columns = {{p.Say(Words::Number), ColumnKind::Text},
                   {p.Say(Words::LogLc50)},
                   {p.Say(Words::StandardError)},
                   {p.Say(Words::Slope)},
                   {p.Say(Words::StandardError)}};
  if (mortality) table.columns.push_back({p.Say(Words::NaturalMortality)});
  for (std::size_t j = 0; j < c.separateLines.size(); ++j) {
    const SeparateLine& s = c.separateLines[j];
    std::vector<std::string> row = {CurveNumber(j), p.Number(s.logLc50), p.Number(s.logLc50Error),
                                    p.Number(s.slope), p.Number(s.slopeError)};
    if (mortality)
      row.push_back(c.separate[j].mortalityEstimated ? p.Number(c.separate[j].naturalMortality) : "—");
    table.rows.push_back(row);
  }
  table.notes.push_back(p.Say(Words::SeparateNote));
  AddTable(p.document, table);
  for (std::size_t j = 0; j < c.separate.size(); ++j)
    if (c.separate[j].fewPartialMortalities)
      AddWarning(p.document, Fill(p.language, Words::CurveFewPartial, {CurveNumber(j)}));
  AddFields(p.document, GoodnessFields(p.language, c.separateFit, nullptr, c.ratioBasis,
                                       p.options.heterogeneityThreshold));
}

void AddTests(Part& p) {
  const CurveComparison& c = p.c;
  AddHeading(p.document, 3, p.Say(Words::Tests));
  DocumentTable table;
  table.columns = {{p.Say(Words::Hypothesis), ColumnKind::Text},
                   {p.Say(Words::ChiSquare)},
                   {p.Say(Words::DegreesOfFreedom)},
                   {"p"}};
  const std::pair<Words, const LikelihoodRatioTest*> tests[] = {
      {Words::Parallelism, &c.parallelism},
      {Words::ParallelCoincident, &c.equality},
      {Words::Coincident, &c.overall}};
  for (const auto& [name, test] : tests)
    table.rows.push_back(
        {p.Say(name), p.Number(test->chiSquare), DocumentCount(test->df), p.Number(test->pValue)});
  AddTable(p.document, table);
  AddParagraph(p.document, Fill(p.language, c.parallelismRejected ? Words::ParallelismRejected
                                                                  : Words::ParallelismAccepted,
                                {p.Percent(p.options.heterogeneityThreshold)}));
}

void AddParallelLines(Part& p) {
  const CurveComparison& c = p.c;
  AddHeading(p.document, 3, p.Say(Words::ParallelLines));
  std::vector<DocumentField> fields = {
      {p.Say(Words::CommonSlope),
       Fill(p.language, Words::WithError, {p.Number(c.commonSlope), p.Number(c.commonSlopeError)})}};
  for (DocumentField& field :
       GoodnessFields(p.language, c.parallelFit, nullptr, c.potencyBasis, p.options.heterogeneityThreshold))
    fields.push_back(std::move(field));
  // Every potency shares g = q^2 V_bb / b^2.
  const double g = c.potencies.empty() ? 0 : c.potencies.front().logPotency.g;
  fields.push_back({"g", p.Number(g)});
  AddFields(p.document, fields);
  if (const std::string warning = SlopeSignificanceWarning(p.language, g); !warning.empty())
    AddWarning(p.document, warning);
}

std::string OneInside(const Part& p, bool excludesOne) { return p.Say(excludesOne ? Words::No : Words::Yes); }

DocumentTable RatioTable(const Part& p, Words value) {
  DocumentTable table;
  table.columns = {{p.Say(Words::Number), ColumnKind::Text},
                   {p.Say(value)},
                   {p.Say(Words::LowerLimit)},
                   {p.Say(Words::UpperLimit)},
                   {p.Say(Words::OneInside), ColumnKind::Text}};
  return table;
}

void AddPotencies(Part& p) {
  const CurveComparison& c = p.c;
  AddHeading(p.document, 3, p.Say(Words::Potency));
  if (c.parallelismRejected) AddWarning(p.document, p.Say(Words::PotencyWithoutMeaning));
  DocumentTable table = RatioTable(p, Words::PotencyColumn);
  const std::string undefined = p.Say(Words::UndefinedLimit);
  for (std::size_t j = 0; j < c.potencies.size(); ++j) {
    const RatioEstimate& e = c.potencies[j].logPotency;
    table.rows.push_back({CurveNumber(j + 1), p.Number(std::pow(10.0, e.value)),
                          e.hasLimits ? p.Number(std::pow(10.0, e.lower)) : undefined,
                          e.hasLimits ? p.Number(std::pow(10.0, e.upper)) : undefined,
                          e.hasLimits ? OneInside(p, c.potencies[j].excludesOne) : "—"});
  }
  table.notes.push_back(Fill(p.language, Words::PotencyNote, {p.Percent(p.options.level)}));
  AddTable(p.document, table);
}

void AddRatios(Part& p, CitedWorks& cited) {
  const CurveComparison& c = p.c;
  AddHeading(p.document, 3, p.Say(Words::Ratio));
  DocumentTable table = RatioTable(p, Words::RatioColumn);
  for (std::size_t j = 0; j < c.ratios.size(); ++j) {
    const Lc50Ratio& r = c.ratios[j];
    table.rows.push_back({CurveNumber(j + 1), p.Number(std::pow(10.0, r.logRatio)),
                          p.Number(std::pow(10.0, r.lowerLog)), p.Number(std::pow(10.0, r.upperLog)),
                          OneInside(p, r.excludesOne)});
  }
  table.notes.push_back(Fill(p.language, Words::RatioNote, {p.Percent(p.options.level)}));
  AddTable(p.document, table);
  cited.wheeler = true;
}

}  // namespace

void AddComparisonSection(ReportDocument& document, ReportLanguage language,
                          std::span<const ReportedCurve> curves,
                          std::span<const ComparedCurve> compared, const ComparisonOptions& options,
                          const CurveComparison& result, CitedWorks& cited) {
  Part p{document, language, options, result};
  AddHeading(document, 2, p.Say(Words::Comparison));
  AddMethod(p, cited);
  AddCurves(p, curves, compared);
  if (result.outcome != FitOutcome::Ok) {
    AddWarning(document, StopText(p));
  } else {
    AddSeparateLines(p);
    AddTests(p);
    AddParallelLines(p);
    AddPotencies(p);
    AddRatios(p, cited);
  }
  std::vector<int> all;
  for (std::size_t j = 0; j < curves.size(); ++j) all.push_back(static_cast<int>(j));
  const int number = static_cast<int>(document.figures.size()) + 1;
  AddFigure(document, {all, true},
            Fill(language, Words::ComparisonFigureCaption,
                 {std::to_string(number), p.Percent(options.level)}));
}

}  // namespace cl50
