// The single-curve analysis against R: estimates, covariance, goodness of
// fit, deviance, AIC, Fieller's and profile-likelihood limits for the three
// models, and the average of the models
// (tests/fixtures/dose_response_reference.txt, made by
// scripts/reference/dose_response_reference.R), and the behaviours around
// them: g >= 1, one partial mortality, invalid options, ignored points.
#include "engine/dose_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/model_average.h"
#include "engine/profile_limits.h"
#include "tests/engine/reference_fixture.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "dose_response_reference.txt";

// The percentages of the lcx lines that follow the first limits line.
std::vector<double> PercentsOf(const std::vector<FixtureLine>& lines, size_t begin, size_t end) {
  std::vector<double> percents;
  size_t i = begin;
  while (i < end && lines[i].key != "limits") ++i;
  for (++i; i < end && lines[i].key == "lcx"; ++i) percents.push_back(lines[i].Number(0));
  return percents;
}

// Agreement with R, relative (with an absolute floor of 1e-10 near 0).
constexpr double Relative = 1e-9;

void ExpectProfileSide(LimitBound bound, double value, const std::string& expected) {
  if (expected == "none") {
    EXPECT_EQ(bound, LimitBound::NotBounded);
    return;
  }
  ASSERT_EQ(bound, LimitBound::Bounded);
  ExpectAgrees("profile limit", value, std::strtod(expected.c_str(), nullptr), Relative);
}

// Checks the "analysis" block of lines begin..end against the engine, run
// again for every level and threshold of the block.
void CheckAnalysis(const FixtureSet& set, size_t begin, size_t end) {
  const std::string label = set.name + " " + set.lines[begin].words[0];
  const std::vector<DoseGroup> points = PointsOf(set.lines);
  DoseResponseOptions options;
  options.model = ModelNamed(set.lines[begin].words[0]);
  options.control = ControlOf(set);
  options.percents = PercentsOf(set.lines, begin, end);
  DoseResponseResult r = AnalyseDoseResponse(points, options);
  ASSERT_EQ(r.outcome, FitOutcome::Ok) << label;
  size_t lethal = 0, profiled = 0;
  ProfileLimitsResult profile;
  for (size_t i = begin + 1; i < end; ++i) {
    const FixtureLine& line = set.lines[i];
    SCOPED_TRACE(label + ": " + line.key);
    const std::vector<double> v = line.Numbers();
    if (line.key == "estimate") {
      ASSERT_EQ(r.parameters, static_cast<int>(v.size()));
      ExpectAgrees("intercept", r.intercept, v[0], Relative);
      ExpectAgrees("slope", r.slope, v[1], Relative);
      if (v.size() == 3) ExpectAgrees("natural mortality", r.naturalMortality, v[2], Relative);
    } else if (line.key == "cov") {
      const int k = r.parameters;
      for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
          ExpectAgrees("covariance", r.covariance[a * 3 + b], v[a * k + b], Relative,
                       1e-10 * std::fabs(v[0]));
    } else if (line.key == "loglik") {
      ExpectAgrees("log-likelihood", r.logLikelihood, v[0], Relative);
    } else if (line.key == "pearson") {
      ExpectAgrees("chi-square", r.fit.chiSquare, v[0], Relative);
      EXPECT_EQ(r.fit.df, static_cast<int>(v[1]));
      ExpectAgrees("p", r.fit.pValue, v[2], Relative, 0);
      ExpectAgrees("heterogeneity", r.fit.heterogeneity, v[3], Relative);
    } else if (line.key == "deviance") {
      ExpectAgrees("deviance", r.deviance.chiSquare, v[0], Relative);
      EXPECT_EQ(r.deviance.df, static_cast<int>(v[1]));
      ExpectAgrees("deviance p", r.deviance.pValue, v[2], Relative, 0);
      ExpectAgrees("deviance / df", r.deviance.heterogeneity, v[3], Relative);
      double sum = 0;
      for (const GroupFit& g : r.groups) sum += g.deviance;
      EXPECT_EQ(sum, r.deviance.chiSquare);
    } else if (line.key == "aic") {
      ExpectAgrees("AIC", r.aic, v[0], Relative);
    } else if (line.key == "fitted") {
      const size_t offset = r.mortalityEstimated ? 1 : 0;
      ASSERT_EQ(r.groups.size(), v.size() + offset);
      for (size_t j = 0; j < v.size(); ++j)
        ExpectAgrees("fitted", r.groups[j + offset].fitted, v[j], Relative);
    } else if (line.key == "limits") {
      options.level = v[0];
      options.heterogeneityThreshold = v[1];
      r = AnalyseDoseResponse(points, options);
      ASSERT_EQ(r.outcome, FitOutcome::Ok);
      EXPECT_EQ(r.basis.heterogeneityApplied, v[2] == 1);
      ExpectAgrees("quantile", r.basis.quantile, v[3], 1e-12);
      ExpectAgrees("g", r.g, v[4], Relative);
      lethal = profiled = 0;
      profile = ProfileLimits(points, options, options.percents);
      ASSERT_EQ(profile.outcome, FitOutcome::Ok);
    } else if (line.key == "lcx") {
      ASSERT_LT(lethal, r.lethal.size());
      const LethalConcentration& lc = r.lethal[lethal++];
      EXPECT_EQ(lc.percent, v[0]);
      ExpectAgrees("log CLx", lc.logConcentration, v[1], Relative);
      ExpectAgrees("log CLx error", lc.standardError, v[2], Relative);
      ASSERT_EQ(lc.hasLimits, line.words[3] != "none");
      if (lc.hasLimits) {
        ExpectAgrees("Fieller limit", lc.lowerLog, v[3], Relative);
        ExpectAgrees("Fieller limit", lc.upperLog, v[4], Relative);
      }
    } else if (line.key == "profile") {
      ASSERT_LT(profiled, profile.limits.size());
      const ProfileLimit& limit = profile.limits[profiled++];
      EXPECT_EQ(limit.percent, v[0]);
      EXPECT_EQ(limit.logConcentration, r.lethal[profiled - 1].logConcentration);
      ExpectProfileSide(limit.lowerBound, limit.lowerLog, line.words[1]);
      ExpectProfileSide(limit.upperBound, limit.upperLog, line.words[2]);
    }
  }
}

// Checks an "average" block against the average of the three models.
void CheckAverage(const FixtureSet& set, size_t begin, size_t end) {
  DoseResponseOptions options;
  options.control = ControlOf(set);
  options.level = set.lines[begin].Number(0);
  options.percents.clear();
  for (size_t i = begin + 1; i < end; ++i)
    if (set.lines[i].key == "averaged") options.percents.push_back(set.lines[i].Number(0));
  const ModelAverageResult a = ModelAverage(PointsOf(set.lines), options);
  ASSERT_EQ(a.outcome, FitOutcome::Ok) << set.name;
  size_t lethal = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    const FixtureLine& line = set.lines[i];
    SCOPED_TRACE(set.name + " average: " + line.key);
    const std::vector<double> v = line.Numbers();
    if (line.key == "weights") {
      for (size_t m = 0; m < 3; ++m) {
        ExpectAgrees("AIC", a.models[m].aic, v[m], Relative);
        ExpectAgrees("AIC delta", a.models[m].delta, v[3 + m], Relative);
        ExpectAgrees("Akaike weight", a.models[m].weight, v[6 + m], Relative);
      }
    } else if (line.key == "averaged") {
      ASSERT_LT(lethal, a.lethal.size());
      const AveragedConcentration& c = a.lethal[lethal++];
      EXPECT_EQ(c.percent, v[0]);
      ExpectAgrees("averaged log CLx", c.logConcentration, v[1], Relative);
      ExpectAgrees("averaged log CLx error", c.standardError, v[2], Relative);
      ExpectAgrees("averaged limit", c.lowerLog, v[3], Relative);
      ExpectAgrees("averaged limit", c.upperLog, v[4], Relative);
    }
  }
  EXPECT_EQ(lethal, a.lethal.size());
}

class DoseResponseAgainstR : public testing::TestWithParam<std::string> {};

TEST_P(DoseResponseAgainstR, ThreeModelsTheirLimitsAndTheirAverage) {
  const FixtureSet set = FixtureNamed(Fixture, GetParam());
  std::vector<size_t> starts;
  for (size_t i = 0; i < set.lines.size(); ++i)
    if (set.lines[i].key == "analysis" || set.lines[i].key == "average") starts.push_back(i);
  starts.push_back(set.lines.size());
  ASSERT_EQ(starts.size(), 6u);
  for (size_t b = 0; b + 1 < starts.size(); ++b) {
    if (set.lines[starts[b]].key == "analysis") {
      CheckAnalysis(set, starts[b], starts[b + 1]);
    } else {
      CheckAverage(set, starts[b], starts[b + 1]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, DoseResponseAgainstR, testing::ValuesIn(SetNames(Fixture)),
                         NameOfSet);

// Sigma = 1/b and its standard error against R's delta method
// (tests/fixtures/sigma_reference.txt, made by
// scripts/reference/sigma_reference.R): with and without natural mortality,
// the heterogeneity factor applied and not.
class SigmaAgainstR : public testing::TestWithParam<std::string> {};

TEST_P(SigmaAgainstR, StandardErrorIsTheDeltaMethods) {
  const FixtureSet set = FixtureNamed("sigma_reference.txt", GetParam());
  DoseResponseOptions options;
  if (const FixtureLine* control = set.Find("control"))
    options.control = {static_cast<int>(control->Number(0)), static_cast<int>(control->Number(1))};
  int checked = 0;
  for (const FixtureLine& line : set.lines) {
    if (line.key != "sigma") continue;
    options.heterogeneityThreshold = line.Number(0);
    const DoseResponseResult r = AnalyseDoseResponse(PointsOf(set.lines), options);
    ASSERT_EQ(r.outcome, FitOutcome::Ok) << set.name;
    EXPECT_EQ(r.basis.heterogeneityApplied, line.Number(1) == 1) << set.name;
    ExpectAgrees("sigma", r.sigma, line.Number(2));
    ExpectAgrees("sigma error", r.sigmaError, line.Number(3));
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(Sets, SigmaAgainstR, testing::ValuesIn(SetNames("sigma_reference.txt")),
                         NameOfSet);

std::vector<DoseGroup> PointsNamed(const std::string& name) {
  return PointsOf(FixtureNamed(Fixture, name).lines);
}

// Fewer than two partial mortalities give the estimate with a warning.
TEST(PartialMortalities, FewerThanTwoAreFlagged) {
  const DoseResponseResult one = AnalyseDoseResponse(PointsNamed("one_partial_mortality"), {});
  ASSERT_EQ(one.outcome, FitOutcome::Ok);
  EXPECT_TRUE(one.fewPartialMortalities);
  const DoseResponseResult many = AnalyseDoseResponse(PointsNamed("bliss_beetles_cs2"), {});
  ASSERT_EQ(many.outcome, FitOutcome::Ok);
  EXPECT_FALSE(many.fewPartialMortalities);
  // One animal per group: no mortality can be partial, and none is missed.
  std::vector<DoseGroup> single;
  const int dead[] = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
  for (int i = 0; i < 12; ++i) single.push_back({std::pow(2.0, i), 1, dead[i]});
  const DoseResponseResult binary = AnalyseDoseResponse(single, {});
  ASSERT_EQ(binary.outcome, FitOutcome::Ok);
  EXPECT_FALSE(binary.fewPartialMortalities);
  // Two animals in one of them make a partial mortality possible again.
  single[5].total = 2;
  EXPECT_TRUE(AnalyseDoseResponse(single, {}).fewPartialMortalities);
}

// With g >= 1 no finite limits exist: the estimates and their errors stay,
// the limits are marked absent at every x.
TEST(SlopeNotSignificant, NoFiniteLimits) {
  const DoseResponseResult r = AnalyseDoseResponse(PointsNamed("slope_not_significant"), {});
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  EXPECT_GE(r.g, 1);
  ASSERT_EQ(r.lethal.size(), 3u);
  for (const LethalConcentration& lc : r.lethal) {
    EXPECT_FALSE(lc.hasLimits);
    EXPECT_TRUE(std::isfinite(lc.logConcentration));
    EXPECT_GT(lc.standardError, 0);
  }
}

// A CLx taken from a result afterwards is the one the analysis gives when
// asked for it, with natural mortality and heterogeneity too.
TEST(LethalConcentrationAt, IsTheAnalysisOwnAtEveryPercent) {
  DoseResponseOptions asked;
  asked.percents = {0.5, 10, 50, 72.5, 99.9};
  asked.heterogeneityThreshold = 1;  // heterogeneity applied
  asked.control = {40, 4};
  const std::vector<DoseGroup> groups = PointsNamed("bliss_beetles_cs2");
  const DoseResponseResult full = AnalyseDoseResponse(groups, asked);
  DoseResponseOptions fewer = asked;
  fewer.percents = {50};
  const DoseResponseResult one = AnalyseDoseResponse(groups, fewer);
  ASSERT_EQ(one.outcome, FitOutcome::Ok);
  ASSERT_TRUE(one.mortalityEstimated && one.basis.heterogeneityApplied);
  for (const LethalConcentration& lc : full.lethal) {
    const LethalConcentration at = LethalConcentrationAt(one, lc.percent, groups);
    EXPECT_EQ(at.logConcentration, lc.logConcentration) << lc.percent;
    EXPECT_EQ(at.standardError, lc.standardError) << lc.percent;
    EXPECT_EQ(at.hasLimits, lc.hasLimits) << lc.percent;
    EXPECT_EQ(at.lowerLog, lc.lowerLog) << lc.percent;
    EXPECT_EQ(at.upper, lc.upper) << lc.percent;
  }
}

struct BadOptions {
  const char* name;
  DoseResponseOptions options;
};

DoseResponseOptions With(void (*change)(DoseResponseOptions&)) {
  DoseResponseOptions options;
  change(options);
  return options;
}

class InvalidOptions : public testing::TestWithParam<BadOptions> {};

TEST_P(InvalidOptions, AreRefusedWithoutAFit) {
  const DoseResponseResult r = AnalyseDoseResponse(PointsNamed("bliss_beetles_cs2"), GetParam().options);
  EXPECT_EQ(r.outcome, FitOutcome::InvalidOptions);
  EXPECT_TRUE(r.lethal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidOptions,
    testing::Values(BadOptions{"LevelZero", With([](DoseResponseOptions& o) { o.level = 0; })},
                    BadOptions{"LevelOne", With([](DoseResponseOptions& o) { o.level = 1; })},
                    BadOptions{"ThresholdNegative",
                               With([](DoseResponseOptions& o) { o.heterogeneityThreshold = -0.01; })},
                    BadOptions{"PercentZero", With([](DoseResponseOptions& o) { o.percents = {0, 50}; })},
                    BadOptions{"PercentHundred", With([](DoseResponseOptions& o) { o.percents = {100}; })},
                    BadOptions{"ControlDeathsAboveAnimals",
                               With([](DoseResponseOptions& o) { o.control = {10, 11}; })}),
    [](const testing::TestParamInfo<BadOptions>& info) { return std::string(info.param.name); });

// Points without animals are left out silently, other unusable points are
// counted; neither changes the fit, and the groups name the points given.
TEST(UnusablePoints, AreLeftOutAndCounted) {
  const std::vector<DoseGroup> clean = PointsNamed("collett_budworm_male");
  std::vector<DoseGroup> mixed = clean;
  mixed.insert(mixed.begin() + 1, {3, 0, 0});
  mixed.insert(mixed.begin() + 3, {-1, 20, 3});
  mixed.push_back({64, 20, 25});
  const DoseResponseResult a = AnalyseDoseResponse(clean, {}), b = AnalyseDoseResponse(mixed, {});
  ASSERT_EQ(b.outcome, FitOutcome::Ok);
  EXPECT_EQ(b.ignoredGroups, 2);
  EXPECT_EQ(a.ignoredGroups, 0);
  EXPECT_EQ(b.logLc50, a.logLc50);
  EXPECT_EQ(b.sigma, a.sigma);
  ASSERT_EQ(b.groups.size(), clean.size());
  EXPECT_EQ(b.groups[1].index, 2);
  EXPECT_EQ(b.groups[2].index, 4);
}

// The control comes first among the groups when natural mortality is
// estimated, and counts in the chi-square's groups.
TEST(NaturalMortality, ControlIsAGroupOfTheFit) {
  DoseResponseOptions options;
  options.control = {15, 3};
  const DoseResponseResult r = AnalyseDoseResponse(PointsNamed("sas_natural_response"), options);
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  ASSERT_TRUE(r.mortalityEstimated);
  EXPECT_EQ(r.groups.front().index, -1);
  EXPECT_EQ(r.groups.front().fitted, r.naturalMortality);
  EXPECT_EQ(r.fit.df, 12 - 3);
}

// With as many groups as parameters nothing is left to test the fit with:
// p and h are NaN, heterogeneity is never applied, limits use the normal
// quantile.
TEST(GoodnessOfFit, NoDegreesOfFreedomLeft) {
  const std::vector<DoseGroup> points = {{1, 10, 2}, {4, 10, 7}};
  const DoseResponseResult r = AnalyseDoseResponse(points, {});
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  EXPECT_EQ(r.fit.df, 0);
  EXPECT_TRUE(std::isnan(r.fit.pValue));
  EXPECT_TRUE(std::isnan(r.fit.heterogeneity));
  EXPECT_FALSE(r.basis.heterogeneityApplied);
  EXPECT_NEAR(r.basis.quantile, 1.959963984540054, 1e-15);
}

// The profile limits of a curve: finite, on their sides of the estimate
// and within the search; the average: finite, weights summing to 1.
void ExpectProfileAndAverageInOrder(std::span<const DoseGroup> points,
                                    const DoseResponseOptions& options) {
  const ProfileLimitsResult p = ProfileLimits(points, options, options.percents);
  ASSERT_EQ(p.outcome, FitOutcome::Ok);
  for (const ProfileLimit& l : p.limits) {
    ASSERT_TRUE(std::isfinite(l.logConcentration));
    if (l.lowerBound == LimitBound::Bounded) {
      EXPECT_LT(l.lowerLog, l.logConcentration);
      EXPECT_GE(l.lowerLog, p.searchLowerLog);
    }
    if (l.upperBound == LimitBound::Bounded) {
      EXPECT_GT(l.upperLog, l.logConcentration);
      EXPECT_LE(l.upperLog, p.searchUpperLog);
    }
  }
  const ModelAverageResult a = ModelAverage(points, options);
  if (a.outcome != FitOutcome::Ok) return;  // another model may find no maximum
  double sum = 0;
  for (const WeightedModel& m : a.models) sum += m.weight;
  EXPECT_NEAR(sum, 1, 1e-12);
  for (const AveragedConcentration& c : a.lethal) {
    EXPECT_TRUE(std::isfinite(c.standardError));
    EXPECT_LE(c.lowerLog, c.upperLog);
  }
}

// Seeded random curves of every shape, controls and the three models: whatever
// the outcome, an estimate is always made of finite numbers with ordered
// limits (Fieller's, the profile's, the average's), and no input crashes the
// analyses.
TEST(AnyCurve, EstimatesAreFiniteAndLimitsOrdered) {
  std::mt19937 random(20261222);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int estimates = 0;
  for (int curve = 0; curve < 3000; ++curve) {
    std::vector<DoseGroup> points(integer(0, 12));
    const double first = uniform(-12, 12), spacing = uniform(0, 2);
    for (size_t i = 0; i < points.size(); ++i) {
      const int total = integer(1, 3) == 1 ? 1 : integer(1, 200);
      points[i] = {std::pow(10.0, first + spacing * static_cast<double>(i)), total, integer(0, total)};
    }
    DoseResponseOptions options;
    options.model = AveragedModels[integer(0, 2)];
    options.level = uniform(0.5, 0.999);
    options.heterogeneityThreshold = uniform(0, 1);
    options.percents = {uniform(0.1, 99.9), 50};
    if (integer(0, 2) == 0) {
      const int total = integer(1, 100);
      options.control = {total, integer(0, total)};
    }
    const DoseResponseResult r = AnalyseDoseResponse(points, options);
    if (r.outcome != FitOutcome::Ok) continue;
    ++estimates;
    SCOPED_TRACE(curve);
    EXPECT_TRUE(std::isfinite(r.intercept) && std::isfinite(r.slope) && std::isfinite(r.logLc50));
    EXPECT_TRUE(std::isfinite(r.logLikelihood) && std::isfinite(r.fit.chiSquare));
    EXPECT_TRUE(std::isfinite(r.deviance.chiSquare) && std::isfinite(r.aic));
    for (double v : r.covariance) EXPECT_TRUE(std::isfinite(v));
    for (const LethalConcentration& lc : r.lethal) {
      if (lc.hasLimits) {
        EXPECT_LE(lc.lowerLog, lc.upperLog);
      }
    }
    if (r.mortalityEstimated) {
      EXPECT_TRUE(r.naturalMortality > 0 && r.naturalMortality < 1);
    }
    ExpectProfileAndAverageInOrder(points, options);
  }
  EXPECT_GT(estimates, 1000);
}

}  // namespace
}  // namespace cl50
