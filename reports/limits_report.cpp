#include "reports/limits_report.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/cp850.h"
#include "reports/goodness_of_fit.h"
#include "reports/lethal_tables.h"
#include "reports/limits_layout.h"
#include "reports/model_choice_report.h"
#include "reports/model_free_report.h"
#include "tui/report.h"

namespace cl50 {

namespace {

void AddMethod(std::vector<std::string>& out, const ReportLayout& l,
               std::span<const DoseGroup> groups, const DoseResponseOptions& options,
               const DoseResponseResult& r, bool profile) {
  static const std::string likelihood = ", limites de vraisemblance à "_cp;
  static const std::string fiducial = ", limites fiducielles (Fieller) à "_cp;
  std::string line = ReportLineStart(l);
  line += ModelText(options.model);
  line += profile ? likelihood : fiducial;
  line += ReportPercent(options.level);
  out.push_back(std::move(line));
  out.push_back(ReportText(l, CovarianceText));
  AddAnalysedCounts(out, l, groups, options.control, r);
}

void AddEstimates(std::vector<std::string>& out, const ReportLayout& l,
                  const DoseResponseOptions& options, const DoseResponseResult& r) {
  AddEstimateHeading(out, l);
  AddEstimate(out, l, "Log CL50", r.logLc50, r.logLc50Error);
  if (options.model == ToleranceModel::Probit) AddEstimate(out, l, "Ecart-type", r.sigma, r.sigmaError);
  AddEstimate(out, l, "Pente", r.slope, r.slopeError);
  if (r.mortalityEstimated)
    AddEstimate(out, l, "Mortalité naturelle", r.naturalMortality, r.mortalityError);
}

void AddGroups(std::vector<std::string>& out, const ReportLayout& l, std::span<const DoseGroup> groups,
               const DoseResponseOptions& options, const DoseResponseResult& r) {
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  static const std::string number = "N°"_cp;
  std::string heading = ReportLineStart(l) + number;
  AppendPaddedColumn(heading, "log Conc.", l.width);
  AppendPaddedColumn(heading, "Animaux", ReportCountWidth);
  AppendPaddedColumn(heading, "Morts", ReportCountWidth);
  for (const char* name : {"p obs.", "p calc.", "Khi-deux"}) AppendPaddedColumn(heading, name, l.width);
  out.push_back(std::move(heading));
  out.push_back(ReportLineOf(l, l.rules.rule));
  for (const GroupFit& g : r.groups) {
    const bool control = g.index < 0;
    std::string line = ReportLineStart(l);
    if (control) {
      line += " T" + std::string(l.width, ' ');
      AppendCountColumn(line, l, options.control.total, ReportCountWidth);
      AppendCountColumn(line, l, options.control.killed, ReportCountWidth);
    } else {
      const DoseGroup& d = groups[g.index];
      if (g.index + 1 < 10) line += ' ';  // PadLeft(std::to_string(g.index + 1), 2)
      line += std::to_string(g.index + 1);
      AppendNumberColumn(line, l, std::log10(d.concentration));
      AppendCountColumn(line, l, d.total, ReportCountWidth);
      AppendCountColumn(line, l, d.killed, ReportCountWidth);
    }
    AppendNumberColumn(line, l, g.observed);
    AppendNumberColumn(line, l, g.fitted);
    AppendNumberColumn(line, l, g.chiSquare);
    out.push_back(std::move(line));
  }
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
}

}  // namespace

std::string FewPartialMortalitiesText() {
  return "Moins de deux mortalités partielles : limites peu fiables"_cp;
}

std::string UndefinedLimitsText() {
  // Code page 850 has no sign for "greater or equal".
  return "Limites non définies : pente non significative (g >= 1)"_cp;
}

std::string ProfileCaption() { return "Limites du profil de vraisemblance"_cp; }

namespace {

// The model's part of a curve's report, with the profile's limits when
// `profile` is given; `pointOnward` when the estimate without a model
// follows it.
void AddModelAnalysis(std::vector<std::string>& out, const ReportLayout& l,
                      std::span<const DoseGroup> groups, const DoseResponseOptions& options,
                      const DoseResponseResult& r, const ProfileLimitsResult* profile,
                      bool pointOnward) {
  if (r.outcome != FitOutcome::Ok) {
    out.push_back(ReportLineStart(l) + SentenceOf(r.outcome));
    out.push_back(ReportLineOf(l, l.rules.doubleRule));
    return;
  }
  AddMethod(out, l, groups, options, r, profile != nullptr);
  if (r.fewPartialMortalities) out.push_back(ReportLineStart(l) + FewPartialMortalitiesText());
  if (pointOnward) out.push_back(ReportText(l, "Voir plus bas l'estimation sans modèle"));
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  AddEstimates(out, l, options, r);
  out.push_back(ReportLineOf(l, l.rules.rule));
  const FitCriteria criteria{r.deviance, r.aic};
  AddGoodnessOfFit(out, l, r.fit, r.basis, options.heterogeneityThreshold, &criteria,
                   profile != nullptr);
  if (profile == nullptr) {
    AddSlopeSignificance(out, l, r.g);
  } else {
    // The profile's limits do not rest on g: it is given, its verdict is not.
    std::string line = ReportLabel(l, "g");
    AppendNumberColumn(line, l, r.g);
    out.push_back(std::move(line));
  }
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  out.push_back("");
  if (profile == nullptr) {
    AddLethalTables(out, l, FiellerRows(r));
  } else {
    AddLethalTables(out, l, ProfileRows(r, *profile), ProfileCaption());
  }
  out.push_back("");
  AddGroups(out, l, groups, options, r);
}

}  // namespace

namespace {

void AddLimitsReport(std::vector<std::string>& out, const ReportLayout& l, const std::string& title,
                     std::span<const DoseGroup> groups, const LimitsSettings& settings,
                     const CurveLimits& limits) {
  out.reserve(96);  // a model's report, without a copy of its lines
  AddReportHeading(out, l, title);
  if (limits.hasAverage) {
    AddModelChoice(out, l, groups, settings, limits, limits.hasEstimateWithoutModel);
  } else if (limits.hasFit) {
    AddModelAnalysis(out, l, groups, settings.model, limits.fit,
                     limits.hasProfile ? &limits.profile : nullptr, limits.hasEstimateWithoutModel);
  }
  if (limits.hasEstimateWithoutModel) {
    const bool afterFit = limits.hasFit && limits.fit.outcome == FitOutcome::Ok;
    AddEstimateWithoutModel(out, l, groups, settings.withoutModel, limits.withoutModel,
                            {.headed = limits.hasFit, .counted = afterFit});
  }
  EndReport(out);
}

}  // namespace

void FillLimitsReport(ReportLineStore& store, const std::string& title,
                      std::span<const DoseGroup> groups, const LimitsSettings& settings,
                      const CurveLimits& limits, const NumberFormatSettings& format,
                      const std::string& unit) {
  ReportLayout l = MakeReportLayout(format);
  l.unit = unit;
  // The lines with room of their own lend it to the new ones.
  for (std::string& line : store.lines)
    if (line.capacity() >= ReportLineWidth) store.spare.push_back(std::move(line));
  store.lines.clear();
  l.spareLines = &store.spare;
  AddLimitsReport(store.lines, l, title, groups, settings, limits);
}

std::vector<std::string> LimitsReportLines(const std::string& title,
                                           std::span<const DoseGroup> groups,
                                           const LimitsSettings& settings,
                                           const CurveLimits& limits,
                                           const NumberFormatSettings& format,
                                           const std::string& unit) {
  ReportLineStore store;
  FillLimitsReport(store, title, groups, settings, limits, format, unit);
  return std::move(store.lines);
}

}  // namespace cl50
