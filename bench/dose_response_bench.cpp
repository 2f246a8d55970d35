// A full analysis of a 50-point curve (fit, covariance, chi-square, three
// CLx with Fieller's limits) must take under 20 µs, with the complementary
// log-log within 1.5 times the probit's time; the average of the three
// models within 4 times the probit's analysis, the profile-likelihood
// limits of the three CLx within 20 times; comparing 10 curves of 10 points
// (separate, parallel and common fits, tests, potencies, ratios) under
// 200 µs. With natural mortality, an ordinary curve (its low concentrations
// dying no more often than its control) stays within 1.2 times the fit from
// the control's mortality alone; a five-point curve whose first maximum is
// in doubt, with its further starts, under 100 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/curve_comparison.h"
#include "engine/dose_response.h"
#include "engine/model_average.h"
#include "engine/profile_limits.h"
#include "engine/tolerance.h"

namespace cl50 {
namespace {

// `count` concentrations from 1 to 1000, 20 animals each, deaths following a
// probit line with this log LC50 and sigma 0.6, give or take one.
std::vector<DoseGroup> Curve(int count, double logLc50) {
  std::vector<DoseGroup> groups;
  for (int i = 0; i < count; ++i) {
    const double x = 3.0 * i / (count - 1);
    const double p = ToleranceAt(ToleranceModel::Probit, (x - logLc50) / 0.6).lower;
    const int killed = static_cast<int>(std::lround(20 * p)) + (i % 3) - 1;
    groups.push_back({std::pow(10.0, x), 20, std::clamp(killed, 0, 20)});
  }
  return groups;
}

void AnalyseFiftyPoints(benchmark::State& state, ToleranceModel model, ControlGroup control) {
  const std::vector<DoseGroup> groups = Curve(50, 1.5);
  DoseResponseOptions options;
  options.model = model;
  options.control = control;
  int iterations = 0;
  for (auto _ : state) {
    DoseResponseResult r = AnalyseDoseResponse(groups, options);
    iterations = r.iterations;
    benchmark::DoNotOptimize(r);
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK_CAPTURE(AnalyseFiftyPoints, Probit, ToleranceModel::Probit, ControlGroup{});
BENCHMARK_CAPTURE(AnalyseFiftyPoints, Logit, ToleranceModel::Logit, ControlGroup{});
BENCHMARK_CAPTURE(AnalyseFiftyPoints, Cloglog, ToleranceModel::Cloglog, ControlGroup{});
BENCHMARK_CAPTURE(AnalyseFiftyPoints, ProbitNaturalMortality, ToleranceModel::Probit,
                  ControlGroup{40, 3});
BENCHMARK_CAPTURE(AnalyseFiftyPoints, CloglogNaturalMortality, ToleranceModel::Cloglog,
                  ControlGroup{40, 3});

// A five-point curve whose low concentrations die more often than its
// control (12 of 41 against 6 of 36): the fit from the control's mortality
// is in doubt and the further starts are fitted; the highest maximum lies
// elsewhere (slope 5.81, c 0.35).
void AnalyseCurveInDoubt(benchmark::State& state, ToleranceModel model) {
  const std::vector<DoseGroup> groups = {{142.53541089516023, 41, 12}, {330.81968517069492, 41, 18},
                                         {767.82087629393357, 41, 19}, {1782.0853005424708, 41, 17},
                                         {4136.1574248129664, 41, 36}};
  DoseResponseOptions options;
  options.model = model;
  options.control = {36, 6};
  for (auto _ : state) {
    DoseResponseResult r = AnalyseDoseResponse(groups, options);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK_CAPTURE(AnalyseCurveInDoubt, Probit, ToleranceModel::Probit);
BENCHMARK_CAPTURE(AnalyseCurveInDoubt, Cloglog, ToleranceModel::Cloglog);

// The three models' analyses of the same curve and their Akaike-weighted
// CLx.
void AverageModelsOfFiftyPoints(benchmark::State& state) {
  const std::vector<DoseGroup> groups = Curve(50, 1.5);
  for (auto _ : state) {
    ModelAverageResult a = ModelAverage(groups, {});
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(AverageModelsOfFiftyPoints);

// The probit analysis and the profile-likelihood limits of its three CLx
// (10, 50 and 90 %), both sides of each.
void ProfileLimitsOfFiftyPoints(benchmark::State& state, ControlGroup control) {
  const std::vector<DoseGroup> groups = Curve(50, 1.5);
  DoseResponseOptions options;
  options.control = control;
  for (auto _ : state) {
    ProfileLimitsResult p = ProfileLimits(groups, options, options.percents);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK_CAPTURE(ProfileLimitsOfFiftyPoints, Probit, ControlGroup{});
BENCHMARK_CAPTURE(ProfileLimitsOfFiftyPoints, ProbitNaturalMortality, ControlGroup{40, 3});

// The probit line alone, from the classic start, with its log-likelihood,
// covariance and mortalities at the end (FitFiftyPoints in fit_bench is the
// estimate alone, as "Ajuste" needs it: under 10 µs).
void FitFiftyPointLine(benchmark::State& state) {
  const std::vector<DoseGroup> groups = Curve(50, 1.5);
  int iterations = 0;
  for (auto _ : state) {
    LineFit fit = FitDoseLineFromStartingLine(groups, ToleranceModel::Probit);
    iterations = fit.iterations;
    benchmark::DoNotOptimize(fit);
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(FitFiftyPointLine);

// Ten curves of ten points; with range(0) each has a control with deaths,
// so that every fit also estimates the curves' natural mortalities.
void CompareTenCurves(benchmark::State& state) {
  std::vector<std::vector<DoseGroup>> groups;
  for (int j = 0; j < 10; ++j) groups.push_back(Curve(10, 1 + 0.1 * j));
  const ControlGroup control = state.range(0) != 0 ? ControlGroup{50, 2} : ControlGroup{};
  std::vector<ComparedCurve> curves;
  for (const auto& g : groups) curves.push_back({g, control});
  for (auto _ : state) {
    CurveComparison c = CompareCurves(curves, {});
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(CompareTenCurves)->Arg(0)->Arg(1)->ArgName("naturalMortality");

}  // namespace
}  // namespace cl50
