#pragma once
// The analysis of one dose-mortality curve: maximum-likelihood fit of a
// probit, logit or complementary log-log line with or without natural
// mortality, the covariance of the estimates, Pearson's goodness of fit and
// the deviance, Akaike's criterion, and lethal concentrations CLx with
// delta-method standard errors and Fieller's limits.
//
// Conventions:
// - x = log10(concentration); every point is one group (no pooling).
// - P(x) = c + (1 - c) F(a + b x), F the standard normal distribution
//   (probit), the logistic one (logit) or 1 - exp(-e^z) (cloglog); for the
//   probit, sigma = 1/b.
// - c, the natural mortality, is 0 unless the control group has deaths;
//   then it is estimated with a and b, the control entering the likelihood
//   with P = c, and CLx are on the corrected scale: x % of the animals that
//   natural mortality spares, log CLx = (F^-1(x/100) - a) / b.
// - With natural mortality the likelihood can have several maxima (the
//   deaths at the low concentrations the line's, or natural ones under a
//   steeper line): the estimate is the highest regular maximum found from
//   the control's mortality and, when that first maximum is in doubt,
//   further starts. Where the likelihood climbs higher towards an infinite
//   slope (a step, natural deaths before it and all animals dead after it)
//   no maximum is the estimate: the analysis ends with NoConvergence.
// - The covariance is the inverse of the expected (Fisher) information at
//   the estimate, as a GLM reports it (the Newton iterations climb with the
//   observed information, whose inverse differs by some per cent).
// - Pearson's chi-square runs over the groups, the control included when c
//   is estimated; df = groups - parameters. The deviance runs over the same
//   groups with the same df: G^2 = 2 sum [k log(k / nP) + (n - k) log((n - k)
//   / n(1 - P))], a term with k = 0 or k = n without its 0 log 0.
// - AIC = -2 log L + 2 parameters, log L with the binomial coefficients and,
//   when c is estimated, the control's term: R's AIC of a binomial GLM.
// - Heterogeneity: when p < the threshold, the covariance is multiplied by
//   h = chi-square / df and limits use Student's t with df degrees of
//   freedom, otherwise the normal quantile.
#include <array>
#include <span>
#include <vector>

#include "engine/binomial_lines.h"
#include "engine/confidence.h"
#include "engine/dose_groups.h"
#include "engine/tolerance.h"

namespace cl50 {

// Points without animals (the user's way of leaving a concentration out)
// and points that are no valid group (a concentration that is not a
// positive number, deaths outside 0..total) take no part.
bool IsUsableGroup(const DoseGroup& group);

// The groups that take part in an analysis and their animals.
struct GroupCounts {
  int groups = 0;
  long animals = 0;
};
GroupCounts UsableGroupCounts(std::span<const DoseGroup> groups);

// Appends the usable groups as the maximum-likelihood core takes them, on
// the given line and natural-mortality parameter; returns how many points
// were left out, those without animals not counted.
int AppendLineGroups(std::span<const DoseGroup> groups, int line, int mortality,
                     std::vector<LineGroup>& out);

struct DoseResponseOptions {
  ToleranceModel model = ToleranceModel::Probit;
  double level = 0.95;                  // confidence level of the limits, in (0, 1)
  double heterogeneityThreshold = 0.05;  // in [0, 1]
  ControlGroup control;  // without deaths (or animals), c = 0
  std::vector<double> percents = {10, 50, 90};  // the x of CLx, in (0, 100)
  NewtonSettings newton;
};

struct LethalConcentration {
  double percent = 0;
  double logConcentration = 0;  // log10 CLx
  double concentration = 0;     // CLx; infinite beyond the double range, its log exact
  double standardError = 0;     // of log10 CLx
  bool hasLimits = false;       // false when g >= 1: the slope is not significant
  double lowerLog = 0, upperLog = 0;  // Fieller's limits of log10 CLx
  double lower = 0, upper = 0;        // and of CLx
};

struct GroupFit {
  int index = 0;      // position among the groups given; -1 for the control
  double observed = 0;
  double fitted = 0;  // P, natural mortality included
  double chiSquare = 0;  // the group's term of Pearson's chi-square
  double deviance = 0;   // and of the deviance
};

struct DoseResponseResult {
  FitOutcome outcome = FitOutcome::TooFewConcentrations;
  int iterations = 0;
  int ignoredGroups = 0;  // points given that take no part
  ToleranceModel model = ToleranceModel::Probit;
  double intercept = 0;   // a
  double slope = 0;       // b
  bool mortalityEstimated = false;
  double naturalMortality = 0;  // c
  int parameters = 2;           // 2, or 3 with c
  // The inverse expected information over (a, b[, c]), row by row, 3 x 3
  // with zeros for c when it is not estimated; `usedCovariance` is the one
  // the limits use (times h when heterogeneity is applied).
  std::array<double, 9> covariance{};
  std::array<double, 9> usedCovariance{};
  double logLikelihood = 0;
  GoodnessOfFit fit;       // Pearson's chi-square; heterogeneity is judged by it
  GoodnessOfFit deviance;  // G^2 in place of the chi-square, its p, and G^2 / df
  double aic = 0;
  LimitsBasis basis;
  double g = 0;  // q^2 V_bb / b^2 with the used covariance and quantile
  // Fewer than two groups with 0 < k < n, where a group has two animals or
  // more (one animal cannot die in part).
  bool fewPartialMortalities = false;
  // Standard errors from the used covariance.
  double interceptError = 0, slopeError = 0, mortalityError = 0;
  double logLc50 = 0, logLc50Error = 0;
  // 1/b and its delta-method error: the probit's standard deviation of the
  // tolerances (for the logit, the scale of the logistic distribution).
  double sigma = 0, sigmaError = 0;
  std::vector<LethalConcentration> lethal;  // one per percent asked
  std::vector<GroupFit> groups;             // the control first when c is estimated
};

DoseResponseResult AnalyseDoseResponse(std::span<const DoseGroup> groups,
                                       const DoseResponseOptions& options);

// The CLx at `percent` (in (0, 100)) of an analysis that gave its estimate,
// exactly as the analysis gives those it was asked for: its line, its used
// covariance and its quantile, so that a view can follow more percentages
// (a band) without another fit. `groups` are those the analysis was given.
LethalConcentration LethalConcentrationAt(const DoseResponseResult& result, double percent,
                                          std::span<const DoseGroup> groups);

// A starting line z = a + b x. The least-squares line of mortality on x
// through the points with 5..95 % mortality (b = slope / 0.34, log LC50 where
// it crosses 50 %) when it can be drawn; otherwise the least-squares line of
// the empirical F^-1((k + 1/2) / (n + 1)) over all points.
struct StartLine {
  double intercept = 0;
  double slope = 0;
  bool fromBand = false;
};

StartLine StartingLine(std::span<const DoseGroup> groups, ToleranceModel model);

// The line alone (no covariance, no limits), from any start, for callers
// that keep their own start and results: the same outcomes as the analysis
// when no estimate exists, and theta = (a, b).
LineFit FitDoseLine(std::span<const DoseGroup> groups, ToleranceModel model,
                    const StartLine& start, const NewtonSettings& settings = {});
// The same from StartingLine's start, the groups taken once.
LineFit FitDoseLineFromStartingLine(std::span<const DoseGroup> groups, ToleranceModel model,
                                    const NewtonSettings& settings = {});

// (z - a) / b: the log10 concentration at which the line z = a + b x
// reaches z. Some exact answers are only approached by the arithmetic, to
// within rounding: log CL50 is 0 for data symmetric about concentration 1,
// and a tested log concentration for data symmetric about that one. A
// result that close to 0 or to the log concentration of one of the groups
// is taken as that value, so that a zero is never listed as "-0.0000".
double LogConcentrationOf(double z, double intercept, double slope,
                          std::span<const DoseGroup> groups);

}  // namespace cl50
