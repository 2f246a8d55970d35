#include "engine/limits_analysis.h"

namespace cl50 {

ToleranceModel ModelOfMethod(LimitsMethod method) {
  switch (method) {
    case LimitsMethod::Logit: return ToleranceModel::Logit;
    case LimitsMethod::Cloglog: return ToleranceModel::Cloglog;
    case LimitsMethod::Probit:
    case LimitsMethod::SpearmanKarber:
    case LimitsMethod::ModelAverage: break;
  }
  return ToleranceModel::Probit;
}

LimitsSettings MakeLimitsSettings(LimitsMethod method, const DoseResponseOptions& model,
                                  std::optional<double> trim, LimitsKind limits) {
  LimitsSettings settings;
  settings.method = method;
  settings.limits = limits;
  settings.model = model;
  settings.model.model = ModelOfMethod(method);
  if (model.control.total > 0) settings.withoutModel.control = model.control;
  settings.withoutModel.confidence = model.level;
  settings.withoutModel.trim = trim;
  return settings;
}

int BestModelIndex(const ModelAverageResult& average) {
  if (average.outcome != FitOutcome::Ok) return 0;
  int best = 0;
  for (int m = 1; m < static_cast<int>(average.models.size()); ++m)
    if (average.models[m].aic < average.models[best].aic) best = m;
  return best;
}

namespace {

// The average, and the fit that stands for it (see CurveLimits::fit).
void AnalyseAverage(std::span<const DoseGroup> groups, const LimitsSettings& settings,
                    CurveLimits& limits) {
  limits.hasAverage = true;
  limits.average = ModelAverage(groups, settings.model);
  const ModelAverageResult& average = limits.average;
  const int shown = average.failedModel >= 0 ? average.failedModel : BestModelIndex(average);
  limits.fit = average.models[shown].fit;
  limits.fit.outcome = average.outcome;
  if (average.outcome != FitOutcome::Ok || settings.limits != LimitsKind::Profile) return;
  DoseResponseOptions each = settings.model;
  for (size_t m = 0; m < AveragedModels.size(); ++m) {
    each.model = AveragedModels[m];
    limits.modelProfiles[m] = ProfileLimits(groups, each, settings.model.percents);
  }
}

}  // namespace

CurveLimits AnalyseCurveLimits(std::span<const DoseGroup> groups, const LimitsSettings& settings) {
  CurveLimits limits;
  if (settings.method == LimitsMethod::SpearmanKarber) {
    limits.hasEstimateWithoutModel = true;
  } else {
    limits.hasFit = true;
    if (settings.method == LimitsMethod::ModelAverage) {
      AnalyseAverage(groups, settings, limits);
    } else if (settings.limits == LimitsKind::Profile) {
      limits.hasProfile = true;
      limits.profile = ProfileLimits(groups, settings.model, settings.model.percents);
      limits.fit = limits.profile.fit;
    } else {
      limits.fit = AnalyseDoseResponse(groups, settings.model);
    }
    const FitOutcome outcome = limits.fit.outcome;
    limits.hasEstimateWithoutModel =
        outcome != FitOutcome::InvalidOptions &&
        (outcome != FitOutcome::Ok || limits.fit.fewPartialMortalities);
  }
  if (limits.hasEstimateWithoutModel)
    limits.withoutModel = EstimateWithoutModel(groups, settings.withoutModel);
  return limits;
}

bool Analysed(const CurveLimits& limits, const LimitsSettings& settings) {
  if (settings.method == LimitsMethod::SpearmanKarber) return HasLc50(limits.withoutModel);
  return limits.fit.outcome == FitOutcome::Ok;
}

}  // namespace cl50
