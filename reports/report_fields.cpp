#include "reports/report_fields.h"

#include <cmath>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "reports/limit_status.h"
#include "reports/report_number.h"

namespace cl50 {

Words ModelWords(ToleranceModel model) {
  switch (model) {
    case ToleranceModel::Logit: return Words::LogitModel;
    case ToleranceModel::Cloglog: return Words::CloglogModel;
    case ToleranceModel::Probit: break;
  }
  return Words::ProbitModel;
}

std::string CurveTitleText(ReportLanguage language, const std::string& title) {
  const std::string name = Cp850ToUtf8(Trim(title));
  return name.empty() ? std::string(Say(language, Words::Untitled)) : name;
}

std::string ConcentrationHeading(ReportLanguage language, const std::string& unit) {
  const std::string name = Cp850ToUtf8(Trim(unit));
  if (name.empty()) return std::string(Say(language, Words::Concentration));
  return Fill(language, Words::ConcentrationIn, {name});
}

std::string LethalWithUnit(ReportLanguage language, const std::string& unit) {
  const std::string name = Cp850ToUtf8(Trim(unit));
  const std::string median = LethalName(language, "50");
  return name.empty() ? median : median + " (" + name + ")";
}

std::string ControlCountText(ReportLanguage language, const ControlGroup& control) {
  if (control.total <= 0) return std::string(Say(language, Words::None));
  return Fill(language, Words::Counts,
              {CountOf(language, control.total, Words::AnimalOne, Words::AnimalMany),
               CountOf(language, control.killed, Words::DeadOne, Words::DeadMany)});
}

std::string LimitSideText(ReportLanguage language, const LethalRow& row, const LimitSide& side,
                          bool concentration) {
  if (!row.hasLimits) return std::string(Say(language, Words::UndefinedLimit));
  switch (side.bound) {
    case LimitBound::NotBounded:
      return std::string(OutcomeSentence(language, Describe(LimitBound::NotBounded)));
    case LimitBound::NoConvergence: return std::string(Say(language, Words::NotFoundCell));
    case LimitBound::Bounded: break;
  }
  if (!concentration) return DocumentNumber(side.log, language);
  if (StateOfLimit(true, side.value) == LimitState::BeyondRange)
    return std::string(Say(language, Words::BeyondRange));
  return DocumentNumber(side.value, language);
}

std::vector<std::string> LimitSideNotes(ReportLanguage language, std::span<const LethalRow> rows) {
  std::vector<std::string> notes;
  if (AnySideOf(rows, LimitBound::NotBounded))
    notes.push_back(
        Fill(language, Words::NotBoundedNote, {DocumentDecimal(ProfileSearchDecades, language)}));
  if (AnySideOf(rows, LimitBound::NoConvergence))
    notes.push_back(Fill(language, Words::NotFoundNote,
                         {OutcomeSentence(language, Describe(LimitBound::NoConvergence))}));
  return notes;
}

std::string ProbabilityText(ReportLanguage language, double p) {
  return std::isnan(p) ? std::string(Say(language, Words::UndefinedValue))
                       : DocumentNumber(p, language);
}

namespace {

std::string TestText(ReportLanguage language, const GoodnessOfFit& fit) {
  const std::string value = DocumentNumber(fit.chiSquare, language);
  if (fit.df <= 0) return Fill(language, Words::TestWithoutDf, {value});
  return Fill(language, Words::TestWithDf,
              {value, DocumentCount(fit.df), DocumentNumber(fit.pValue, language)});
}

std::string HeterogeneityText(ReportLanguage language, const GoodnessOfFit& fit,
                              const LimitsBasis& basis, double threshold) {
  if (fit.df <= 0) return std::string(Say(language, Words::HeterogeneityUndefined));
  const std::string factor = DocumentNumber(fit.heterogeneity, language);
  const std::string percent = DocumentPercent(threshold, language);
  return Fill(language,
              basis.heterogeneityApplied ? Words::HeterogeneityApplied
                                         : Words::HeterogeneityNotApplied,
              {factor, percent});
}

std::string QuantileText(ReportLanguage language, const GoodnessOfFit& fit,
                         const LimitsBasis& basis) {
  const std::string quantile = DocumentNumber(basis.quantile, language);
  if (basis.heterogeneityApplied)
    return Fill(language, Words::QuantileStudent, {quantile, DocumentCount(fit.df)});
  return Fill(language, Words::QuantileNormal, {quantile});
}

}  // namespace

std::vector<DocumentField> GoodnessFields(ReportLanguage language, const GoodnessOfFit& fit,
                                          const GoodnessOfFit* deviance, const LimitsBasis& basis,
                                          double threshold) {
  std::vector<DocumentField> fields;
  fields.push_back({std::string(Say(language, Words::PearsonChiSquare)), TestText(language, fit)});
  if (deviance != nullptr)
    fields.push_back({std::string(Say(language, Words::Deviance)), TestText(language, *deviance)});
  fields.push_back({std::string(Say(language, Words::HeterogeneityFactor)),
                    HeterogeneityText(language, fit, basis, threshold)});
  fields.push_back(
      {std::string(Say(language, Words::Quantile)), QuantileText(language, fit, basis)});
  return fields;
}

std::string SlopeSignificanceWarning(ReportLanguage language, double g) {
  const std::string value = DocumentNumber(g, language);
  if (!(g < 1)) return Fill(language, Words::GUndefinedWarning, {value});
  if (g >= GCloseToOne) return Fill(language, Words::GCloseWarning, {value});
  return "";
}

}  // namespace cl50
