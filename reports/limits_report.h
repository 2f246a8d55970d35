#pragma once
// The report "Limites de confiance" of one curve, as plain lines: what the
// "Limites" command shows in the viewer and what the command line prints.
// It is built from the analysis of the dose-response engine
// (engine/dose_response), never from the screen, and each line stands within
// 80 columns, in the listing style of "Estimation de CL50": the title
// centred, double rules, a margin that centres the tables.
//
// Per curve: the title; the model and the method of the limits; groups,
// animals and the control group if any; log CL50, sigma (probit), slope and
// the natural mortality if estimated, each with its standard error;
// chi-square, degrees of freedom, p; the deviance with its p and AIC; the
// heterogeneity factor and whether it was applied; g; the CLx with their
// limits (Fieller's, or the profile likelihood's under their caption), the
// log CLx with their standard errors and limits; then every group's
// observed and fitted mortality with its term of the chi-square. With the
// average of the models, the table "Choix du modèle" and the averaged CLx
// in their place (reports/model_choice_report). A curve without an
// estimate shows the fit's message in place of the numbers. The estimate
// without a model (reports/model_free_report) follows under its own heading
// when the analysis has one (engine/limits_analysis); with the
// Spearman–Kärber method it stands alone under the title.
#include <span>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "engine/dose_groups.h"
#include "engine/limits_analysis.h"

namespace cl50 {

// The lines (CP850) for the curve titled `title` whose points are `groups`,
// analysed into `limits` with `settings` (the same groups and settings that
// AnalyseCurveLimits was given), numbers written under `format`; the
// headings of the concentrations name `unit` (CP850, the curve's abscissa
// title) when it is not empty: "CLx (mg/l)", "CL50 (mg/l)".
std::vector<std::string> LimitsReportLines(const std::string& title,
                                           std::span<const DoseGroup> groups,
                                           const LimitsSettings& settings,
                                           const CurveLimits& limits,
                                           const NumberFormatSettings& format,
                                           const std::string& unit = std::string());

// The lines of the reports of a batch, one report after the other: the
// last one's, whose room the next one's lines take again.
struct ReportLineStore {
  std::vector<std::string> lines;
  std::vector<std::string> spare;
};

// The same lines in `store.lines`, in place of the last report's.
void FillLimitsReport(ReportLineStore& store, const std::string& title,
                      std::span<const DoseGroup> groups, const LimitsSettings& settings,
                      const CurveLimits& limits, const NumberFormatSettings& format,
                      const std::string& unit = std::string());

// The warning of a curve with fewer than two groups of partial mortality.
std::string FewPartialMortalitiesText();
// What the report says when g >= 1.
std::string UndefinedLimitsText();
// The caption of the tables whose limits are the profile likelihood's.
std::string ProfileCaption();

}  // namespace cl50
