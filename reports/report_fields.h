#pragma once
// The pieces of `cl50 report` that several of its sections write alike: a
// curve's name, the heading of a concentration column with its unit, a
// control group, a limit that may be missing, and the goodness of fit with
// the heterogeneity rule.
#include <span>
#include <string>
#include <vector>

#include "engine/confidence.h"
#include "engine/dose_groups.h"
#include "engine/dose_response.h"
#include "reports/lethal_tables.h"
#include "reports/report_document.h"
#include "reports/report_language.h"

namespace cl50 {

// "probit (loi normale des tolérances)", "logit (...)": a model as the
// methods name it.
Words ModelWords(ToleranceModel model);

// A curve's title (CP850) as the report names it (UTF-8), "Sans titre"
// for none.
std::string CurveTitleText(ReportLanguage language, const std::string& title);

// "Concentration (mg/l)", or "Concentration" for a curve without a unit
// (CP850).
std::string ConcentrationHeading(ReportLanguage language, const std::string& unit);

// "CL50 (mg/l)", or "CL50" for a curve without a unit (CP850).
std::string LethalWithUnit(ReportLanguage language, const std::string& unit);

// "40 animaux, 2 morts"; "aucun" for a control without animals.
std::string ControlCountText(ReportLanguage language, const ControlGroup& control);

// One side of the limits of a CLx (reports/lethal_tables.h: Fieller's, the
// profile likelihood's or the average's), as a cell: its number, or why it
// has none: "non définie" (Fieller's when g >= 1), "non bornée", "non
// trouvée" (the profile's), "hors des nombres représentables" for a
// concentration beyond the doubles (its logarithm, `concentration` false,
// stays exact).
std::string LimitSideText(ReportLanguage language, const LethalRow& row, const LimitSide& side,
                          bool concentration);
// The notes under a table of such cells: what "non bornée" and "non
// trouvée" mean, when its rows have any.
std::vector<std::string> LimitSideNotes(ReportLanguage language, std::span<const LethalRow> rows);

// A probability, "non défini" without one (no degree of freedom).
std::string ProbabilityText(ReportLanguage language, double p);

// Pearson's chi-square with its df and p, the deviance when given, the
// heterogeneity factor and whether it was applied at `threshold`, the
// quantile of the limits.
std::vector<DocumentField> GoodnessFields(ReportLanguage language, const GoodnessOfFit& fit,
                                          const GoodnessOfFit* deviance, const LimitsBasis& basis,
                                          double threshold);

// g with the warning it calls for: none below GCloseToOne, "proche de 1"
// up to 1, "limites non définies" from 1 on; empty when none.
constexpr double GCloseToOne = 0.5;
std::string SlopeSignificanceWarning(ReportLanguage language, double g);

}  // namespace cl50
