// The comparison of curves against R (tests/fixtures/curve_comparison_reference.txt,
// made by scripts/reference/curve_comparison_reference.R): separate, parallel
// and common lines, the likelihood-ratio tests, relative potencies and LC50
// ratios, for two to five curves, probit, logit and cloglog, with heterogeneity
// applied and not; and natural mortality in the joint fits.
#include "engine/curve_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/reference_fixture.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "curve_comparison_reference.txt";

// A set's curves: the points after each "curve" line, and its control.
struct FixtureCurve {
  std::vector<DoseGroup> points;
  ControlGroup control;
};

std::vector<FixtureCurve> CurvesOf(const FixtureSet& set) {
  std::vector<FixtureCurve> curves;
  for (size_t i = 0; i < set.lines.size(); ++i) {
    const FixtureLine& line = set.lines[i];
    if (line.key == "comparison") break;
    if (line.key == "curve") curves.push_back({PointsOf(set.lines, i + 1, "curve"), {}});
    if (line.key == "control")
      curves.back().control = {static_cast<int>(line.Number(0)), static_cast<int>(line.Number(1))};
  }
  return curves;
}

void CheckComparison(const FixtureSet& set, size_t begin, const std::vector<FixtureCurve>& points) {
  const std::string label = set.name + " " + set.lines[begin].words[0];
  std::vector<ComparedCurve> curves;
  for (const FixtureCurve& p : points) curves.push_back({p.points, p.control});
  ComparisonOptions options;
  options.model = ModelNamed(set.lines[begin].words[0]);
  CurveComparison c = CompareCurves(curves, options);
  ASSERT_EQ(c.outcome, FitOutcome::Ok) << label;
  const int m = static_cast<int>(curves.size());
  double rSlopeVariance = 0, rParallelHeterogeneity = 0;  // R's, for the common slope
  for (size_t i = begin + 1; i < set.lines.size() && set.lines[i].key != "comparison"; ++i) {
    const FixtureLine& line = set.lines[i];
    SCOPED_TRACE(label + ": " + line.key);
    const std::vector<double> v = line.Numbers();
    if (line.key == "separate") {
      const DoseResponseResult& r = c.separate.at(static_cast<size_t>(v[0]) - 1);
      ExpectAgrees("separate line", r.intercept, v[1]);
      ExpectAgrees("separate line", r.slope, v[2]);
      ExpectAgrees("log-likelihood", r.logLikelihood, v[3]);
      ASSERT_EQ(r.mortalityEstimated, v.size() > 4);
      if (r.mortalityEstimated) ExpectAgrees("natural mortality", r.naturalMortality, v[4]);
    } else if (line.key == "separate_loglik") {
      ExpectAgrees("log-likelihood", c.separateLogLikelihood, v[0]);
    } else if (line.key == "separate_pearson" || line.key == "parallel_pearson") {
      const GoodnessOfFit& fit = line.key == "separate_pearson" ? c.separateFit : c.parallelFit;
      ExpectAgrees("chi-square", fit.chiSquare, v[0]);
      EXPECT_EQ(fit.df, static_cast<int>(v[1]));
      if (line.key == "parallel_pearson") rParallelHeterogeneity = v[3];
      ExpectAgrees("p", fit.pValue, v[2], 1e-8, 0);
    } else if (line.key == "parallel_estimate") {
      ASSERT_EQ(c.parallelEstimate.size(), v.size());
      for (size_t j = 0; j < v.size(); ++j) ExpectAgrees("parallel lines", c.parallelEstimate[j], v[j]);
    } else if (line.key == "parallel_cov") {
      ASSERT_EQ(c.parallelCovariance.size(), v.size());
      rSlopeVariance = v[m * (c.parallelEstimate.size() + 1)];
      const double largest = *std::max_element(v.begin(), v.end());
      for (size_t j = 0; j < v.size(); ++j)
        ExpectAgrees("parallel covariance", c.parallelCovariance[j], v[j], 1e-8, 1e-10 * largest);
    } else if (line.key == "parallel_loglik") {
      ExpectAgrees("log-likelihood", c.parallelLogLikelihood, v[0]);
    } else if (line.key == "common_estimate") {
      ASSERT_EQ(c.commonEstimate.size(), v.size());
      for (size_t j = 0; j < v.size(); ++j) ExpectAgrees("common line", c.commonEstimate[j], v[j]);
    } else if (line.key == "common_loglik") {
      ExpectAgrees("log-likelihood", c.commonLogLikelihood, v[0]);
    } else if (line.key == "test") {
      const std::string name = line.words[0];
      const LikelihoodRatioTest& t = name == "parallelism" ? c.parallelism
                                     : name == "equality"  ? c.equality
                                                           : c.overall;
      ExpectAgrees("likelihood-ratio chi-square", t.chiSquare, line.Number(1));
      EXPECT_EQ(t.df, static_cast<int>(line.Number(2)));
      ExpectAgrees("likelihood-ratio p", t.pValue, line.Number(3), 1e-8, 0);
    } else if (line.key == "limits") {
      options.level = v[0];
      options.heterogeneityThreshold = v[1];
      c = CompareCurves(curves, options);
      ASSERT_EQ(c.outcome, FitOutcome::Ok);
      ASSERT_EQ(static_cast<int>(c.potencies.size()), m - 1);
      EXPECT_EQ(c.parallelismRejected, c.parallelism.pValue < v[1]);
    } else if (line.key == "potency_limits") {
      EXPECT_EQ(c.potencyBasis.heterogeneityApplied, v[0] == 1);
      ExpectAgrees("quantile", c.potencyBasis.quantile, v[1], 1e-12);
      if (m > 1) ExpectAgrees("g", c.potencies[0].logPotency.g, v[2]);
      // The common slope's error on the same basis as the potencies.
      const double scale = v[0] == 1 ? rParallelHeterogeneity : 1;
      ExpectAgrees("common slope error", c.commonSlopeError, std::sqrt(rSlopeVariance * scale));
    } else if (line.key == "potency") {
      const RatioEstimate& p = c.potencies.at(static_cast<size_t>(v[0]) - 2).logPotency;
      ExpectAgrees("log potency", p.value, v[1]);
      ExpectAgrees("log potency error", p.standardError, v[2]);
      ASSERT_EQ(p.hasLimits, line.words[3] != "none");
      if (p.hasLimits) {
        ExpectAgrees("potency limit", p.lower, v[3]);
        ExpectAgrees("potency limit", p.upper, v[4]);
      }
    } else if (line.key == "ratio_limits") {
      EXPECT_EQ(c.ratioBasis.heterogeneityApplied, v[0] == 1);
      ExpectAgrees("quantile", c.ratioBasis.quantile, v[1], 1e-12);
    } else if (line.key == "ratio") {
      const Lc50Ratio& r = c.ratios.at(static_cast<size_t>(v[0]) - 2);
      ExpectAgrees("log LC50 ratio", r.logRatio, v[1]);
      ExpectAgrees("log LC50 ratio error", r.standardError, v[2]);
      ExpectAgrees("LC50 ratio limit", r.lowerLog, v[3]);
      ExpectAgrees("LC50 ratio limit", r.upperLog, v[4]);
      EXPECT_EQ(r.excludesOne, v[3] > 0 || v[4] < 0);
    }
  }
}

class ComparisonAgainstR : public testing::TestWithParam<std::string> {};

TEST_P(ComparisonAgainstR, ThreeFitsTestsPotenciesRatios) {
  const FixtureSet set = FixtureNamed(Fixture, GetParam());
  const auto curves = CurvesOf(set);
  ASSERT_GE(curves.size(), 2u);
  int comparisons = 0;
  for (size_t i = 0; i < set.lines.size(); ++i)
    if (set.lines[i].key == "comparison") CheckComparison(set, i, curves), ++comparisons;
  EXPECT_EQ(comparisons, 3);
}

INSTANTIATE_TEST_SUITE_P(Sets, ComparisonAgainstR, testing::ValuesIn(SetNames(Fixture)), NameOfSet);

// The maxima of the joint fits when the curves have their own natural
// mortality, where the likelihood has several maxima
// (tests/fixtures/comparison_maxima_reference.txt, made by
// scripts/reference/comparison_maxima_reference.R from many starts of R's
// optim): curves 1, 3 and 6 of examples/EXEMPLES.TOX with a control of 2
// dead in 20, and seeded random triplets of curves each with its own
// control. The comparison finds R's maxima, in their order.
constexpr const char* MaximaFixture = "comparison_maxima_reference.txt";

void CheckMaxima(const FixtureSet& set, size_t begin, const std::vector<FixtureCurve>& points) {
  const std::string label = set.name + " " + set.lines[begin].words[0];
  std::vector<ComparedCurve> curves;
  for (const FixtureCurve& p : points) curves.push_back({p.points, p.control});
  ComparisonOptions options;
  options.model = ModelNamed(set.lines[begin].words[0]);
  const CurveComparison c = CompareCurves(curves, options);
  ASSERT_EQ(c.outcome, FitOutcome::Ok) << label;
  EXPECT_GE(c.separateLogLikelihood, c.parallelLogLikelihood) << label;
  EXPECT_GE(c.parallelLogLikelihood, c.commonLogLikelihood) << label;
  for (size_t i = begin + 1; i < set.lines.size() && set.lines[i].key != "comparison"; ++i) {
    const FixtureLine& line = set.lines[i];
    SCOPED_TRACE(label + ": " + line.key);
    const std::vector<double> v = line.Numbers();
    if (line.key == "separate") {
      ExpectAgrees("log-likelihood", c.separate.at(static_cast<size_t>(v[0]) - 1).logLikelihood, v[1]);
    } else if (line.key == "separate_loglik") {
      ExpectAgrees("log-likelihood", c.separateLogLikelihood, v[0]);
    } else if (line.key == "parallel_loglik") {
      ExpectAgrees("log-likelihood", c.parallelLogLikelihood, v[0]);
    } else if (line.key == "common_loglik") {
      ExpectAgrees("log-likelihood", c.commonLogLikelihood, v[0]);
    } else if (line.key == "parallel_estimate" || line.key == "common_estimate") {
      const std::vector<double>& mine =
          line.key == "parallel_estimate" ? c.parallelEstimate : c.commonEstimate;
      ASSERT_EQ(mine.size(), v.size());
      for (size_t j = 0; j < v.size(); ++j) ExpectAgrees("joint estimate", mine[j], v[j]);
    } else if (line.key == "parallelism") {
      ExpectAgrees("likelihood-ratio chi-square", c.parallelism.chiSquare, v[0]);
    }
  }
}

class ComparisonMaximaAgainstR : public testing::TestWithParam<std::string> {};

TEST_P(ComparisonMaximaAgainstR, TheHighestMaximaInTheirOrder) {
  const FixtureSet set = FixtureNamed(MaximaFixture, GetParam());
  const auto curves = CurvesOf(set);
  ASSERT_EQ(curves.size(), 3u);
  for (size_t i = 0; i < set.lines.size(); ++i)
    if (set.lines[i].key == "comparison") CheckMaxima(set, i, curves);
}

INSTANTIATE_TEST_SUITE_P(Sets, ComparisonMaximaAgainstR, testing::ValuesIn(SetNames(MaximaFixture)),
                         NameOfSet);

// The example the other maximum came from: from the information-weighted
// mean slope alone the parallel fit stops at -53.3025 (slope 17.79); the
// maximum is -44.3819 (slope 26.511), a parallelism chi-square of 29.74.
TEST(ComparisonMaxima, ExamplesCurvesOneThreeSixWithTheirControls) {
  const std::vector<FixtureCurve> curves = CurvesOf(FixtureNamed(MaximaFixture, "exemples_1_3_6"));
  std::vector<ComparedCurve> compared;
  for (const FixtureCurve& p : curves) compared.push_back({p.points, {20, 2}});
  const CurveComparison c = CompareCurves(compared, {});
  ASSERT_EQ(c.outcome, FitOutcome::Ok);
  EXPECT_NEAR(c.parallelLogLikelihood, -44.3819, 5e-5);
  EXPECT_NEAR(c.commonSlope, 26.511, 5e-4);
  EXPECT_NEAR(c.parallelism.chiSquare, 29.74, 5e-3);
}

// Selenium type 1 with its control (3 of 151 dead: natural mortality).
const std::vector<DoseGroup> Selenium = {
    {100, 146, 40}, {200, 116, 31}, {300, 159, 85}, {400, 150, 102}, {500, 140, 112}};
const ControlGroup SeleniumControl = {151, 3};

std::vector<DoseGroup> Scaled(std::vector<DoseGroup> groups, double factor) {
  for (DoseGroup& g : groups) g.concentration *= factor;
  return groups;
}

// A curve against a copy of itself ten times as concentrated: the lines are
// exactly parallel and a tenth as potent, whatever the model and with the
// natural mortality estimated in every fit.
TEST(ComparisonOfCopies, TenfoldCopyIsATenthAsPotent) {
  const std::vector<DoseGroup> copy = Scaled(Selenium, 10);
  const ComparedCurve curves[] = {{Selenium, SeleniumControl}, {copy, SeleniumControl}};
  for (ToleranceModel model :
       {ToleranceModel::Probit, ToleranceModel::Logit, ToleranceModel::Cloglog}) {
    ComparisonOptions options;
    options.model = model;
    const CurveComparison c = CompareCurves(curves, options);
    ASSERT_EQ(c.outcome, FitOutcome::Ok);
    const DoseResponseResult& alone = c.separate[0];
    ASSERT_TRUE(alone.mortalityEstimated);
    EXPECT_NEAR(c.parallelism.chiSquare, 0, 1e-9);
    EXPECT_NEAR(c.parallelLogLikelihood, c.separateLogLikelihood, 1e-10);
    EXPECT_GT(c.equality.chiSquare, 100);
    // a_1..a_2, b, c_1, c_2
    ASSERT_EQ(c.parallelEstimate.size(), 5u);
    EXPECT_NEAR(c.parallelEstimate[2], alone.slope, 1e-10 * std::fabs(alone.slope));
    EXPECT_NEAR(c.parallelEstimate[3], alone.naturalMortality, 1e-12);
    EXPECT_NEAR(c.parallelEstimate[4], alone.naturalMortality, 1e-12);
    EXPECT_NEAR(c.potencies[0].logPotency.value, -1, 1e-12);
    EXPECT_TRUE(c.potencies[0].excludesOne);
    EXPECT_NEAR(c.ratios[0].logRatio, -1, 1e-12);
    // Both curves carry the same information: the ratio's limits are symmetric.
    EXPECT_NEAR(c.ratios[0].upperLog + c.ratios[0].lowerLog, -2, 1e-12);
    EXPECT_NEAR(c.ratios[0].standardError, std::sqrt(2.0) * alone.logLc50Error /
                    std::sqrt(alone.basis.varianceScale) * std::sqrt(c.ratioBasis.varianceScale),
                1e-12);
  }
}

// A curve that cannot be fitted alone ends the comparison with its outcome.
TEST(ComparisonFailures, NamesTheCurveWithoutEstimate) {
  const std::vector<DoseGroup> separated = {{1, 10, 0}, {2, 10, 0}, {4, 10, 10}};
  const ComparedCurve curves[] = {{Selenium, {}}, {Selenium, {}}, {separated, {}}};
  const CurveComparison c = CompareCurves(curves, {});
  EXPECT_EQ(c.outcome, FitOutcome::Separated);
  EXPECT_EQ(c.failedFit, ComparedFit::Separate);
  EXPECT_EQ(c.failedCurve, 2);
  EXPECT_TRUE(c.potencies.empty());
}

// A steep curve against a flat one with natural mortality: parallel lines
// would send the flat curve's line off to a mortality of 0 everywhere, its
// deaths all natural, and no maximum exists at a finite estimate. The
// comparison says which fit found none.
TEST(ComparisonFailures, AJointFitWithoutAMaximumIsNamed) {
  const std::vector<DoseGroup> steep = {{1, 14, 0},  {2.15443, 11, 5}, {4.64159, 13, 8}, {10, 15, 13},
                                        {21.5443, 13, 13}, {46.4159, 20, 20}, {100, 10, 10}};
  const std::vector<DoseGroup> flat = {{1, 12, 2}, {3.16228, 12, 2}, {10, 18, 4}, {31.6228, 17, 6},
                                       {100, 10, 2}};
  const ComparedCurve curves[] = {{steep, {}}, {flat, {22, 4}}};
  const CurveComparison c = CompareCurves(curves, {});
  EXPECT_EQ(c.separate.size(), 2u);
  EXPECT_EQ(c.outcome, FitOutcome::Overflow);  // the information turns singular on the way
  EXPECT_EQ(c.failedFit, ComparedFit::Parallel);
  EXPECT_EQ(c.failedCurve, -1);
  EXPECT_TRUE(c.potencies.empty());
  EXPECT_TRUE(c.ratios.empty());
}

TEST(ComparisonFailures, NeedsTwoCurvesAndValidOptions) {
  const ComparedCurve one[] = {{Selenium, {}}};
  EXPECT_EQ(CompareCurves(one, {}).outcome, FitOutcome::InvalidOptions);
  const ComparedCurve two[] = {{Selenium, {}}, {Selenium, {}}};
  ComparisonOptions options;
  options.level = 1;
  EXPECT_EQ(CompareCurves(two, options).outcome, FitOutcome::InvalidOptions);
}

}  // namespace
}  // namespace cl50
