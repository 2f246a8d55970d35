#include "reports/model_free_section.h"

#include <cmath>

#include "reports/report_fields.h"
#include "reports/report_number.h"

namespace cl50 {

namespace {

struct Part {
  ReportDocument& document;
  ReportLanguage language;
  const ReportedCurve& curve;

  std::string Say(Words key) const { return std::string(cl50::Say(language, key)); }
  std::string Number(double value) const { return DocumentNumber(value, language); }
  bool WithControl() const { return curve.settings->withoutModel.control.has_value(); }
};

// The refusals that leave the smoothed groups and the trim they would need.
bool RefusedOnTheCurve(SpearmanKarberStatus status) {
  return status == SpearmanKarberStatus::NeverReachesHalf ||
         status == SpearmanKarberStatus::NeverBelowHalf || status == SpearmanKarberStatus::TrimTooLarge ||
         status == SpearmanKarberStatus::TrimTooSmall;
}

void AddSpearmanKarberFields(Part& p, const SpearmanKarberResult& r) {
  std::vector<DocumentField> fields;
  // In the report's decimals, as `fit` gives it: 11,1111 %.
  const std::string trim =
      p.Number(100 * r.trim) + (p.language == ReportLanguage::French ? "\u00A0%" : "%");
  if (r.status == SpearmanKarberStatus::Ok)
    fields.push_back({p.Say(Words::Trim),
                      Fill(p.language, r.automaticTrim ? Words::TrimAutomaticValue : Words::TrimChosenValue,
                           {trim})});
  if (r.status == SpearmanKarberStatus::TrimTooSmall) fields.push_back({p.Say(Words::TrimNeeded), trim});
  fields.push_back(
      {p.Say(Words::Smoothing), p.Say(r.pooled ? Words::SmoothingPooled : Words::SmoothingNone)});
  if (p.WithControl()) fields.push_back({p.Say(Words::ControlMortality), p.Number(r.controlMortality)});
  AddFields(p.document, fields);
}

void AddSpearmanKarberEstimate(Part& p, const SpearmanKarberResult& r) {
  DocumentTable table;
  table.columns = {{p.Say(Words::Estimate), ColumnKind::Text},
                   {p.Say(Words::Value)},
                   {p.Say(Words::StandardError)},
                   {p.Say(Words::LowerLimit)},
                   {p.Say(Words::UpperLimit)}};
  const std::string undefined = p.Say(Words::UndefinedLimit);
  auto limit = [&](double v) { return r.limitsDefined ? p.Number(v) : undefined; };
  table.rows.push_back({p.Say(Words::LogLc50), p.Number(r.logLc50), p.Number(r.standardError),
                        limit(r.logLower), limit(r.logUpper)});
  table.rows.push_back({LethalWithUnit(p.language, p.curve.unit), p.Number(r.lc50), "",
                        limit(r.lower), limit(r.upper)});
  if (r.limitsDefined) {
    table.notes.push_back(Fill(p.language, Words::LabelValue,
                               {p.Say(Words::Quantile),
                                Fill(p.language, Words::QuantileNormal, {p.Number(r.quantile)})}));
  } else {
    table.notes.push_back(p.Say(Words::SpearmanKarberNoLimits));
  }
  AddTable(p.document, table);
}

void AddSpearmanKarberGroups(Part& p, const SpearmanKarberResult& r) {
  const bool trimmed = r.status == SpearmanKarberStatus::Ok;
  DocumentTable table;
  table.columns = {{ConcentrationHeading(p.language, p.curve.unit)},
                   {p.Say(Words::Animals)},
                   {p.Say(Words::Dead)},
                   {p.Say(Words::Observed)},
                   {p.Say(Words::Smoothed)}};
  if (p.WithControl()) table.columns.push_back({p.Say(Words::Corrected)});
  if (trimmed) table.columns.push_back({p.Say(Words::Trimmed)});
  for (std::size_t i = 0; i < r.groups.size(); ++i) {
    const SpearmanKarberGroup& g = r.groups[i];
    std::vector<std::string> row = {p.Number(g.concentration), DocumentCount(g.total),
                                    DocumentCount(g.killed), p.Number(g.observed), p.Number(g.smoothed)};
    if (p.WithControl()) row.push_back(p.Number(g.adjusted));
    const int k = static_cast<int>(i);
    if (trimmed)
      row.push_back(k > r.lowerGroup && k < r.upperGroup
                        ? p.Number((g.adjusted - r.trim) / (1 - 2 * r.trim))
                        : "");
    table.rows.push_back(row);
  }
  if (trimmed && !r.trimmedCurve.empty())
    table.notes.push_back(Fill(p.language, Words::TrimmedRange,
                               {p.Number(r.trimmedCurve.front().logConcentration),
                                p.Number(r.trimmedCurve.back().logConcentration)}));
  AddTable(p.document, table);
}

void AddSpearmanKarber(Part& p, const SpearmanKarberResult& r) {
  if (r.status != SpearmanKarberStatus::Ok) {
    AddWarning(p.document, Fill(p.language, Words::NoEstimateWarning,
                                {OutcomeSentence(p.language, Describe(r.status))}));
    if (!RefusedOnTheCurve(r.status)) return;
  }
  AddSpearmanKarberFields(p, r);
  if (r.status == SpearmanKarberStatus::Ok) AddSpearmanKarberEstimate(p, r);
  AddSpearmanKarberGroups(p, r);
}

std::string HalfPowers(const BinomialIntervalResult& b) {
  std::string formula = "1";
  if (!std::isnan(b.noneKilledConcentration)) formula += " − (1/2)^" + std::to_string(b.noneKilledTotal);
  if (!std::isnan(b.allKilledConcentration)) formula += " − (1/2)^" + std::to_string(b.allKilledTotal);
  return formula;
}

void AddBinomial(Part& p, const BinomialIntervalResult& b) {
  if (p.WithControl()) AddParagraph(p.document, p.Say(Words::ControlNotInInterval));
  if (b.status != BinomialStatus::Ok)
    AddWarning(p.document, std::string(OutcomeSentence(p.language, Describe(b.status))));
  const bool below = !std::isnan(b.noneKilledConcentration);
  const bool above = !std::isnan(b.allKilledConcentration);
  std::vector<DocumentField> fields;
  auto withAnimals = [&](double concentration, int animals) {
    return Fill(p.language, Words::WithAnimals,
                {p.Number(concentration), CountOf(p.language, animals, Words::AnimalOne, Words::AnimalMany)});
  };
  if (below)
    fields.push_back({p.Say(Words::HighestWithoutDeaths), withAnimals(b.noneKilledConcentration, b.noneKilledTotal)});
  if (above)
    fields.push_back({p.Say(Words::LowestAllDead), withAnimals(b.allKilledConcentration, b.allKilledTotal)});
  if (b.status == BinomialStatus::Ok) {
    fields.push_back({p.Say(Words::GeometricMean), p.Number(b.lc50)});
    fields.push_back({p.Say(Words::LogLc50), p.Number(b.logLc50)});
  }
  fields.push_back({p.Say(Words::Confidence), p.Number(b.confidence) + " = " + HalfPowers(b)});
  AddFields(p.document, fields);
  if (b.status == BinomialStatus::Ok) {
    AddParagraph(p.document, Fill(p.language, Words::BinomialBetween, {p.Number(b.lower), p.Number(b.upper)}));
  } else if (below) {
    AddParagraph(p.document, Fill(p.language, Words::BinomialAbove, {p.Number(b.lower)}));
  } else if (above) {
    AddParagraph(p.document, Fill(p.language, Words::BinomialBelow, {p.Number(b.upper)}));
  }
}

}  // namespace

void AddModelFreeResults(ReportDocument& document, ReportLanguage language,
                         const ReportedCurve& curve, bool headed) {
  Part p{document, language, curve};
  if (headed) AddHeading(document, 3, p.Say(Words::WithoutModel));
  const ModelFreeEstimate& e = curve.limits->withoutModel;
  if (e.binomial) {
    AddBinomial(p, e.interval);
  } else {
    AddSpearmanKarber(p, e.spearmanKarber);
  }
}

}  // namespace cl50
