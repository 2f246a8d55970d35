#pragma once
// What "Limites" computes for one curve, whichever method is chosen: the
// probit, logit or complementary log-log analysis of the dose-response
// engine, with Fieller's or the profile-likelihood limits; the average of
// the three models; the estimate that needs no model (the trimmed
// Spearman–Kärber estimate or the binomial interval), or a model's and that
// one when the model has too little to stand on. The full-screen report,
// the graph's band and the command line decide by this one function.
#include <array>
#include <optional>
#include <span>

#include "engine/dose_groups.h"
#include "engine/dose_response.h"
#include "engine/model_average.h"
#include "engine/profile_limits.h"
#include "engine/spearman_karber.h"

namespace cl50 {

enum class LimitsMethod { Probit, Logit, SpearmanKarber, Cloglog, ModelAverage };

// The limits of a model's CLx: Fieller's (engine/dose_response) or those of
// the profile likelihood (engine/profile_limits). The average's own limits
// are always its weighted ones; with Profile the models' CLx in it have
// their profile limits.
enum class LimitsKind { Fieller, Profile };

struct LimitsSettings {
  LimitsMethod method = LimitsMethod::Probit;
  LimitsKind limits = LimitsKind::Fieller;
  DoseResponseOptions model;           // the model's options (the averaged models' too)
  SpearmanKarberOptions withoutModel;  // the trim, the control, the level
};

// The model a method fits: its own, the probit for the Spearman–Kärber
// method and the average (whose models are all three).
ToleranceModel ModelOfMethod(LimitsMethod method);

// The settings of a run: the model's options (the model that of `method`),
// and for the estimate without a model the same control group (when it has
// animals) and level, with the trim A as a fraction (empty: automatic).
LimitsSettings MakeLimitsSettings(LimitsMethod method, const DoseResponseOptions& model,
                                  std::optional<double> trim,
                                  LimitsKind limits = LimitsKind::Fieller);

struct CurveLimits {
  // The model's analysis; for the average, that of its model of least AIC
  // (of the first without estimate when the average has none, its outcome
  // the average's). Not computed for the Spearman–Kärber method.
  DoseResponseResult fit;
  bool hasFit = false;
  // With profile limits and a single model: those of `fit`'s CLx (its fit
  // is `fit`).
  bool hasProfile = false;
  ProfileLimitsResult profile;
  // With the average: the three models and their average, and with profile
  // limits each model's, in the order of AveragedModels.
  bool hasAverage = false;
  ModelAverageResult average;
  std::array<ProfileLimitsResult, 3> modelProfiles;
  bool hasEstimateWithoutModel = false;
  ModelFreeEstimate withoutModel;
};

// The place in `average.models` of the model of least AIC (the first of
// equals); 0 when the average has no estimate.
int BestModelIndex(const ModelAverageResult& average);

// With the Spearman–Kärber method, the estimate without a model alone. With
// a model or the average, its analysis, and the estimate without a model
// too when it gives no estimate or rests on fewer than two groups with a
// partial mortality (its limits are then unreliable) — but not for options
// the model refuses.
CurveLimits AnalyseCurveLimits(std::span<const DoseGroup> groups, const LimitsSettings& settings);

// Whether the curve was analysed by the method asked: the model (or the
// average) gave its estimate, or the Spearman–Kärber method its LC50.
bool Analysed(const CurveLimits& limits, const LimitsSettings& settings);

}  // namespace cl50
