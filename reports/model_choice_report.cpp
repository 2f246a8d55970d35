#include "reports/model_choice_report.h"

#include <algorithm>
#include <cmath>

#include "platform/cp850.h"
#include "reports/lethal_tables.h"
#include "reports/limit_status.h"
#include "reports/limits_report.h"
#include "tui/report.h"

namespace cl50 {

namespace {

// The column of the models' names: "cloglog".
constexpr int NameWidth = 7;

std::string NameCell(const std::string& cp850) { return PadRight(cp850, NameWidth); }

// A probability, or "non défini" without degrees of freedom.
std::string ProbabilityCell(const ReportLayout& l, double p) {
  return std::isnan(p) ? PadLeft("non défini"_cp, l.width) : ReportNumber(l, p);
}

// A heading of the table: the names' column, then `names` (CP850), each as
// wide as a number or as its name and a blank; the widths go to `widths`.
std::string Heading(const ReportLayout& l, const std::vector<std::string>& names,
                    std::vector<int>& widths) {
  std::string line = l.rules.margin + NameCell("Modèle"_cp);
  widths.clear();
  for (const std::string& name : names) {
    widths.push_back(std::max(l.width, static_cast<int>(name.size()) + 1));
    AppendColumn(line, PadLeft(name, widths.back()));
  }
  return line;
}

void AddCriteriaRows(std::vector<std::string>& out, const ReportLayout& l,
                     const ModelAverageResult& a) {
  std::vector<int> widths;
  out.push_back(Heading(l, {"AIC", "Delta AIC", "Poids", "p Khi-deux", "p Déviance"_cp}, widths));
  out.push_back(ReportLineOf(l, l.rules.rule));
  for (const WeightedModel& m : a.models) {
    std::string line = l.rules.margin + NameCell(ModelKeyword(m.model));
    const std::string cells[] = {ReportNumber(l, m.aic), ReportNumber(l, m.delta),
                                 ReportNumber(l, m.weight), ProbabilityCell(l, m.fit.fit.pValue),
                                 ProbabilityCell(l, m.fit.deviance.pValue)};
    for (std::size_t c = 0; c < std::size(cells); ++c)
      AppendPaddedColumn(line, cells[c], widths[c]);
    out.push_back(line);
  }
}

void AddMedianRows(std::vector<std::string>& out, const ReportLayout& l, const CurveLimits& limits,
                   bool profile) {
  std::vector<int> widths;
  out.push_back(Heading(l, {WithUnit(l, "CL50"), "Limite inf.", "Limite sup."}, widths));
  out.push_back(ReportLineOf(l, l.rules.rule));
  std::vector<LethalRow> rows;
  std::vector<double> cells;
  bool asked = true;
  for (std::size_t m = 0; m < limits.average.models.size(); ++m) {
    LethalRow r;
    asked = AveragedModelMedian(limits, m, profile, r) && asked;
    std::string line = l.rules.margin + NameCell(ModelKeyword(limits.average.models[m].model));
    AppendColumn(line, PadLeft(ReportLimit(l, r.concentration), widths[0]));
    cells.push_back(r.concentration);
    if (r.hasLimits) {
      std::size_t c = 1;
      for (const LimitSide* side : {&r.lower, &r.upper}) {
        AppendColumn(line, PadLeft(LimitCell(l, *side, true), widths[c++]));
        if (side->bound == LimitBound::Bounded) cells.push_back(side->value);
      }
    }
    out.push_back(line);
    rows.push_back(r);
  }
  out.push_back(ReportText(l, profile ? "Limites des CL50 : de vraisemblance (profil)"
                                      : "Limites des CL50 : fiducielles (Fieller)"));
  if (!asked) {
    out.push_back(ReportText(l, "Sans limites : la CL50 n'est pas parmi les CLx demandées"));
  } else if (std::any_of(rows.begin(), rows.end(),
                         [](const LethalRow& r) { return !r.hasLimits; })) {
    out.push_back(l.rules.margin + UndefinedLimitsText());
  }
  for (const std::string& note : BeyondRangeNotes(cells)) out.push_back(l.rules.margin + note);
  for (const std::string& note : LimitSideNotes(rows)) out.push_back(l.rules.margin + note);
}

// The models whose limits are widened by their heterogeneity.
void AddHeterogeneity(std::vector<std::string>& out, const ReportLayout& l,
                      const ModelAverageResult& a, double threshold) {
  std::string names;
  for (const WeightedModel& m : a.models)
    if (m.fit.basis.heterogeneityApplied)
      names += (names.empty() ? "" : ", ") + std::string(ModelKeyword(m.model));
  if (!names.empty())
    out.push_back(ReportText(l, "Hétérogénéité appliquée (p < ") + ReportPercent(threshold) +
                  ") : " + names);
}

void AddMethod(std::vector<std::string>& out, const ReportLayout& l,
               std::span<const DoseGroup> groups, const DoseResponseOptions& options,
               const CurveLimits& limits) {
  out.push_back(ReportText(l, "Moyenne des modèles probit, logit et cloglog (poids d'Akaike)"));
  out.push_back(l.rules.margin + "Limites à "_cp + ReportPercent(options.level) +
                " : log CLx ± "_cp + Trim(ReportNumber(l, limits.average.quantile)) +
                " × erreur type (Buckland)"_cp);
  out.push_back(ReportText(l, CovarianceText));
  out.push_back(
      ReportText(l, "Erreurs types de la moyenne : covariance sans facteur d'hétérogénéité"));
  AddAnalysedCounts(out, l, groups, options.control, limits.fit);
}

}  // namespace

void AddModelChoice(std::vector<std::string>& out, const ReportLayout& l,
                    std::span<const DoseGroup> groups, const LimitsSettings& settings,
                    const CurveLimits& limits, bool pointOnward) {
  const ModelAverageResult& a = limits.average;
  if (a.outcome != FitOutcome::Ok) {
    out.push_back(l.rules.margin + SentenceOf(a.outcome));
    if (a.failedModel >= 0)
      out.push_back(ReportText(l, "Pas de moyenne des modèles : le modèle ") +
                    ModelKeyword(a.models[a.failedModel].model) + " n'a pas d'estimation"_cp);
    out.push_back(ReportLineOf(l, l.rules.doubleRule));
    return;
  }
  AddMethod(out, l, groups, settings.model, limits);
  if (limits.fit.fewPartialMortalities) out.push_back(l.rules.margin + FewPartialMortalitiesText());
  if (pointOnward) out.push_back(ReportText(l, "Voir plus bas l'estimation sans modèle"));
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  out.push_back(ReportText(l, "Choix du modèle"));
  out.push_back(ReportLineOf(l, l.rules.rule));
  AddCriteriaRows(out, l, a);
  out.push_back(ReportLineOf(l, l.rules.rule));
  AddMedianRows(out, l, limits, settings.limits == LimitsKind::Profile);
  AddHeterogeneity(out, l, a, settings.model.heterogeneityThreshold);
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  out.push_back("");
  AddLethalTables(out, l, AverageRows(a), "Moyenne des modèles"_cp);
}

}  // namespace cl50
