// The single-curve analysis with natural mortality reaches the highest
// maximum of its likelihood, where that likelihood has several (the deaths
// at the low concentrations explained by the line, or by a larger natural
// mortality under a steeper line): against R
// (tests/fixtures/natural_mortality_maxima_reference.txt, made by
// scripts/reference/natural_mortality_maxima_reference.R from many starts of
// R's optim) on a curve whose fit once stopped below, on a constructed curve
// whose supremum lies at an infinite slope, on the published curves with a
// control that has deaths and on seeded random curves with their controls,
// by the probit, the logit and the complementary log-log; and the views
// built on that analysis (profile limits, the comparison of curves) agree
// with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/binomial_lines.h"
#include "engine/curve_comparison.h"
#include "engine/dose_response.h"
#include "engine/profile_limits.h"
#include "tests/engine/reference_fixture.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "natural_mortality_maxima_reference.txt";
constexpr double Relative = 1e-9;

DoseResponseResult AnalysisOf(const FixtureSet& set, const std::string& model) {
  DoseResponseOptions options;
  options.model = ModelNamed(model);
  options.control = ControlOf(set);
  options.percents = {50};
  return AnalyseDoseResponse(PointsOf(set.lines), options);
}

class NaturalMortalityMaximaAgainstR : public testing::TestWithParam<std::string> {};

// "maximum": R's highest point is a regular maximum, which the analysis
// reaches. "beyond": R's highest point is none (the likelihood climbs
// towards an infinite slope); the analysis then gives no maximum below it.
TEST_P(NaturalMortalityMaximaAgainstR, TheHighestMaximumOfEachModel) {
  const FixtureSet set = FixtureNamed(Fixture, GetParam());
  int models = 0;
  for (const FixtureLine& line : set.lines) {
    if (line.key != "maximum" && line.key != "beyond") continue;
    ++models;
    SCOPED_TRACE(set.name + " " + line.words[0]);
    const DoseResponseResult r = AnalysisOf(set, line.words[0]);
    const std::vector<double> v = line.Numbers(1);
    if (line.key == "beyond") {
      if (r.outcome == FitOutcome::Ok) {
        EXPECT_GE(r.logLikelihood, v[0] - Relative * std::fabs(v[0]));
      }
      continue;
    }
    ASSERT_EQ(r.outcome, FitOutcome::Ok);
    ASSERT_TRUE(r.mortalityEstimated);
    ExpectAgrees("log-likelihood", r.logLikelihood, v[0], Relative);
    ExpectAgrees("intercept", r.intercept, v[1], Relative);
    ExpectAgrees("slope", r.slope, v[2], Relative);
    ExpectAgrees("natural mortality", r.naturalMortality, v[3], Relative);
    ExpectAgrees("log CL50", r.logLc50, v[4], Relative);
  }
  EXPECT_GT(models, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, NaturalMortalityMaximaAgainstR, testing::ValuesIn(SetNames(Fixture)),
                         NameOfSet);

// The curve the fault was seen on: from the control's mortality (6 dead in
// 36) the probit fit stops at -17.7625 (slope 1.22, c 0.19, log CL50 3.20);
// the maximum is -16.7530 (slope 5.81, c 0.35, log CL50 3.46).
const std::vector<DoseGroup> Example = {{142.53541089516023, 41, 12}, {330.81968517069492, 41, 18},
                                        {767.82087629393357, 41, 19}, {1782.0853005424708, 41, 17},
                                        {4136.1574248129664, 41, 36}};
const ControlGroup ExampleControl = {36, 6};

// The lower maximum itself, climbed to from next to it.
LineFit LowerMaximumOfExample() {
  std::vector<LineGroup> groups = {{0, ExampleControl.total, ExampleControl.killed, ControlLine, 2}};
  AppendLineGroups(Example, 0, 2, groups);
  const double start[] = {-3.9, 1.22, 0.19};
  return FitLines({ToleranceModel::Probit, groups, OneLine, 3}, start);
}

TEST(NaturalMortalityMaxima, TheExampleReachesItsHighestMaximum) {
  DoseResponseOptions options;
  options.control = ExampleControl;
  const DoseResponseResult r = AnalyseDoseResponse(Example, options);
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  EXPECT_NEAR(r.logLikelihood, -16.7530, 5e-5);
  EXPECT_NEAR(r.slope, 5.81, 5e-3);
  EXPECT_NEAR(r.naturalMortality, 0.35, 5e-3);
  const LineFit lower = LowerMaximumOfExample();
  ASSERT_EQ(lower.outcome, FitOutcome::Ok);
  EXPECT_NEAR(lower.logLikelihood, -17.7625, 5e-5);
  EXPECT_LT(lower.logLikelihood, r.logLikelihood - 1);
}

// The profile limits start from the analysis and measure the profile down
// from its maximum: they belong to the highest one. The lower maximum lies
// within 2 (l^ - l) = 2.02 < 3.84 of it, so that its log CL50 is inside the
// 95 % profile limits of log CL50 (without the heterogeneity factor), as
// the estimate is.
TEST(NaturalMortalityMaxima, ProfileLimitsBelongToTheHighestMaximum) {
  DoseResponseOptions options;
  options.control = ExampleControl;
  options.heterogeneityThreshold = 0;
  const DoseResponseResult fit = AnalyseDoseResponse(Example, options);
  const double percents[] = {50};
  const ProfileLimitsResult p = ProfileLimits(Example, options, percents);
  ASSERT_EQ(p.outcome, FitOutcome::Ok);
  EXPECT_EQ(p.fit.logLikelihood, fit.logLikelihood);
  ASSERT_EQ(p.limits.size(), 1u);
  const ProfileLimit& l = p.limits[0];
  EXPECT_EQ(l.logConcentration, fit.logLc50);
  ASSERT_EQ(l.lowerBound, LimitBound::Bounded);
  ASSERT_EQ(l.upperBound, LimitBound::Bounded);
  const LineFit lower = LowerMaximumOfExample();
  const double lowerLogLc50 = -lower.theta[0] / lower.theta[1];
  ASSERT_LT(2 * (fit.logLikelihood - lower.logLikelihood), p.criterion);
  EXPECT_LT(l.lowerLog, lowerLogLc50);
  EXPECT_LT(lowerLogLc50, fit.logLc50);
  EXPECT_LT(fit.logLc50, l.upperLog);
}

// The comparison fits each curve alone by the same analysis: with this
// curve's own fit at its highest maximum the three fits come in order and
// the comparison is made (it stopped with lower_maximum while the curve's
// fit stayed below).
TEST(NaturalMortalityMaxima, TheComparisonTakesTheCurvesOwnMaximum) {
  const std::vector<DoseGroup> second = {{3.6097330775234004, 48, 29}, {5.713824325785092, 48, 47},
                                         {9.0443774441994904, 48, 48}, {14.316289526788157, 48, 48}};
  const std::vector<DoseGroup> third = {{1.4529940154289287, 16, 3}, {3.9901096688086395, 16, 2},
                                        {10.957357704202426, 16, 5}, {30.090322778945744, 16, 5},
                                        {82.631921799348262, 16, 13}, {226.91795466651479, 16, 16},
                                        {623.14607997463497, 16, 16}, {1711.2398071735986, 16, 16}};
  const ComparedCurve curves[] = {{Example, ExampleControl}, {second, {26, 6}}, {third, {29, 4}}};
  const CurveComparison c = CompareCurves(curves, {});
  ASSERT_EQ(c.outcome, FitOutcome::Ok);
  double sum = 0;
  for (size_t j = 0; j < 3; ++j) {
    DoseResponseOptions options;
    options.control = curves[j].control;
    options.percents = {50};
    const DoseResponseResult alone = AnalyseDoseResponse(curves[j].groups, options);
    EXPECT_EQ(c.separate[j].logLikelihood, alone.logLikelihood);
    EXPECT_EQ(c.separate[j].slope, alone.slope);
    EXPECT_EQ(c.separate[j].naturalMortality, alone.naturalMortality);
    sum += alone.logLikelihood;
  }
  EXPECT_NEAR(c.separate[0].logLikelihood, -16.752976853188031, 1e-9 * 16.753);
  EXPECT_EQ(c.separateLogLikelihood, sum);
  EXPECT_GE(c.separateLogLikelihood, c.parallelLogLikelihood);
  EXPECT_GE(c.parallelLogLikelihood, c.commonLogLikelihood);
  EXPECT_GE(c.parallelism.chiSquare, 0);
}

// Where the likelihood climbs above the regular maximum towards an infinite
// slope (the deaths at the lowest concentration natural, a step to 100 %),
// that maximum is not the highest: the analysis says it found none, as it
// does when its own start runs there, rather than give the lower one; the
// complementary log-log's maximum lies above that supremum and is given.
TEST(NaturalMortalityMaxima, NoMaximumBelowASupremumAtAnInfiniteSlope) {
  const FixtureSet set = FixtureNamed(Fixture, "supremum_at_an_infinite_slope");
  const DoseResponseResult probit = AnalysisOf(set, "probit");
  EXPECT_EQ(probit.outcome, FitOutcome::NoConvergence);
  const double supremum = set.Find("beyond")->Number(1);
  EXPECT_GE(probit.logLikelihood, supremum - 1e-6);
  EXPECT_GT(std::fabs(probit.slope), 20);
  EXPECT_EQ(AnalysisOf(set, "cloglog").outcome, FitOutcome::Ok);
}

}  // namespace
}  // namespace cl50
