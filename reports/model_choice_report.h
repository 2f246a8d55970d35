#pragma once
// The part of the report "Limites de confiance" for the average of the
// three models (engine/model_average): the method and the curve's counts,
// the table "Choix du modèle" (each model's AIC, its difference to the
// least, Akaike's weight, Pearson's and the deviance's p, then its CL50
// with its limits, Fieller's or the profile likelihood's), and the
// averaged CLx with their limits (reports/lethal_tables). An average that
// cannot be made says why: the engine's sentence for the first model
// without an estimate, and its name.
#include <span>
#include <string>
#include <vector>

#include "engine/dose_groups.h"
#include "engine/limits_analysis.h"
#include "reports/limits_layout.h"

namespace cl50 {

// `pointOnward` when the estimate without a model follows.
void AddModelChoice(std::vector<std::string>& out, const ReportLayout& l,
                    std::span<const DoseGroup> groups, const LimitsSettings& settings,
                    const CurveLimits& limits, bool pointOnward);

}  // namespace cl50
