#include "engine/dose_response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace cl50 {

namespace {

// The starting sigma is 0.34 over the slope of mortality on log10 c.
constexpr double InitialSigmaNumerator = 0.34;
// The logistic distribution's standard deviation, pi / sqrt(3): a probit
// line times this is close to the logit line.
constexpr double LogisticScale = 1.8137993642342178;
// The complementary log-log line with a probit line's median and its slope
// there: the median is at z = log(log 2), where the density is log(2) / 2
// against the normal's 1 / sqrt(2 pi).
constexpr double GompertzMedian = -0.36651292058166435;
constexpr double GompertzScale = 1.1511040990721626;
// A fitted line that moves by less than this (in units of F^-1) over the
// whole range of concentrations is flat: no concentration kills 50 %.
constexpr double FlatRise = 1e-9;

// What the rounding of a fit leaves in a log concentration, per unit of the
// largest tested log concentration (at least 1): a few hundred units in the
// last place, far below the 40-bit precision at which concentrations are
// kept (about 1e-12).
constexpr double RoundingNoise = 1e-13;
constexpr double Ln10Exact = 2.302585092994045684;

// The usable groups as the core takes them, with their positions.
struct CurveData {
  std::vector<LineGroup> groups;
  std::vector<int> positions;
  int ignored = 0;
};

// Without `positions`, data.positions stays empty (a line alone needs none).
CurveData DataOf(std::span<const DoseGroup> groups, int mortality, bool positions = true) {
  CurveData data;
  data.groups.reserve(groups.size() + 1);
  data.ignored = AppendLineGroups(groups, 0, mortality, data.groups);
  if (!positions) return data;
  data.positions.reserve(groups.size() + 1);
  for (size_t i = 0; i < groups.size(); ++i)
    if (IsUsableGroup(groups[i])) data.positions.push_back(static_cast<int>(i));
  return data;
}

// Whether two groups have the same mortality, by exact products (in 64
// bits: groups of more than 46340 animals overflow an int's).
bool SameMortality(const LineGroup& a, const LineGroup& b) {
  return std::int64_t{a.killed} * b.total == std::int64_t{b.killed} * a.total;
}

// Why no maximum-likelihood line exists for the treated groups, or Ok.
// Deaths and survivors must overlap on the x axis (Albert and Anderson's
// condition): otherwise a steeper line always fits better.
FitOutcome ExistenceOf(const std::vector<LineGroup>& groups) {
  if (groups.empty()) return FitOutcome::TooFewConcentrations;
  const auto [low, high] = std::minmax_element(
      groups.begin(), groups.end(), [](const LineGroup& a, const LineGroup& b) { return a.x < b.x; });
  if (low->x == high->x) return FitOutcome::TooFewConcentrations;
  const LineGroup& first = groups.front();
  bool sameMortality = true;
  double minDead = HUGE_VAL, maxDead = -HUGE_VAL, minAlive = HUGE_VAL, maxAlive = -HUGE_VAL;
  for (const LineGroup& g : groups) {
    sameMortality = sameMortality && SameMortality(g, first);
    if (g.killed > 0) minDead = std::min(minDead, g.x), maxDead = std::max(maxDead, g.x);
    if (g.killed < g.total) minAlive = std::min(minAlive, g.x), maxAlive = std::max(maxAlive, g.x);
  }
  if (sameMortality) return FitOutcome::NoMortalityChange;
  if (maxAlive <= minDead || maxDead <= minAlive) return FitOutcome::Separated;
  return FitOutcome::Ok;
}

// The classic start of the fit: least squares of mortality on x over the
// points with 5..95 % mortality (exact integer tests: 1 of 20 and 19 of 20
// take part).
bool BandLine(const std::vector<LineGroup>& groups, StartLine& line) {
  int n = 0;
  double sx = 0, sp = 0, sxx = 0, sxp = 0;
  const LineGroup* first = nullptr;
  bool oneConcentration = true, oneMortality = true;
  for (const LineGroup& g : groups) {
    const std::int64_t killed = g.killed, total = g.total;
    if (20 * killed < total || 20 * killed > 19 * total) continue;
    if (first == nullptr) first = &g;
    oneConcentration = oneConcentration && g.x == first->x;
    oneMortality = oneMortality && SameMortality(g, *first);
    const double p = static_cast<double>(g.killed) / g.total;
    ++n;
    sx += g.x, sp += p, sxx += g.x * g.x, sxp += g.x * p;
  }
  if (n < 2 || oneConcentration || oneMortality) return false;
  const double m = (sxp - sx * sp / n) / (sxx - sx * sx / n);
  const double c0 = (sp - m * sx) / n;
  if (!std::isfinite(m) || m == 0 || !std::isfinite(c0)) return false;
  // log LC50 = (0.5 - c0) / m and sigma = 0.34 / m, as a probit line.
  line.slope = m / InitialSigmaNumerator;
  line.intercept = (c0 - 0.5) / InitialSigmaNumerator;
  line.fromBand = true;
  return true;
}

// Least squares of F^-1 of the empirical mortality (k + 1/2) / (n + 1) on x,
// corrected for a natural mortality c0 by Abbott's formula.
StartLine FallbackLine(std::span<const LineGroup> groups, ToleranceModel model, double c0) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const LineGroup& g : groups) {
    const double floor = 0.5 / (g.total + 1.0);
    const double p = (g.killed + 0.5) / (g.total + 1.0);
    const double y = ToleranceQuantile(model, std::clamp((p - c0) / (1 - c0), floor, 1 - floor));
    sx += g.x, sy += y, sxx += g.x * g.x, sxy += g.x * y;
  }
  const double n = static_cast<double>(groups.size());
  const double spread = sxx - sx * sx / n;
  StartLine line;
  line.slope = spread > 0 ? (sxy - sx * sy / n) / spread : 0;
  line.intercept = (sy - line.slope * sx) / n;
  return line;
}

bool IsValidOptions(const DoseResponseOptions& options) {
  const ControlGroup& control = options.control;
  if (!(options.level > 0 && options.level < 1)) return false;
  if (!(options.heterogeneityThreshold >= 0 && options.heterogeneityThreshold <= 1)) return false;
  if (control.total < 0 || control.killed < 0 || control.killed > control.total) return false;
  for (double x : options.percents)
    if (!(x > 0 && x < 100)) return false;
  return true;
}

double At(const std::array<double, 9>& v, int i, int j) { return v[i * 3 + j]; }

void FillLethal(DoseResponseResult& r, const DoseResponseOptions& options,
                std::span<const DoseGroup> groups) {
  for (double percent : options.percents) r.lethal.push_back(LethalConcentrationAt(r, percent, groups));
}

// Whether a fitted slope is zero for every purpose: over the whole range of
// concentrations the line moves by less than FlatRise.
bool IsFlat(std::span<const LineGroup> groups, double slope) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const LineGroup& g : groups)
    if (g.line != ControlLine) low = std::min(low, g.x), high = std::max(high, g.x);
  return std::fabs(slope) * (high - low) < FlatRise;
}

// The classic start when it can be drawn, else the fallback.
StartLine StartOf(const std::vector<LineGroup>& groups, ToleranceModel model) {
  StartLine line;
  if (BandLine(groups, line)) {
    if (model == ToleranceModel::Logit) line.intercept *= LogisticScale, line.slope *= LogisticScale;
    if (model == ToleranceModel::Cloglog) {
      line.intercept = GompertzMedian + GompertzScale * line.intercept;
      line.slope *= GompertzScale;
    }
    return line;
  }
  return FallbackLine(groups, model, 0);
}

}  // namespace

bool IsUsableGroup(const DoseGroup& group) {
  return group.concentration > 0 && std::isfinite(group.concentration) && group.total > 0 &&
         group.killed >= 0 && group.killed <= group.total;
}

GroupCounts UsableGroupCounts(std::span<const DoseGroup> groups) {
  GroupCounts counts;
  for (const DoseGroup& g : groups)
    if (IsUsableGroup(g)) ++counts.groups, counts.animals += g.total;
  return counts;
}

int AppendLineGroups(std::span<const DoseGroup> groups, int line, int mortality,
                     std::vector<LineGroup>& out) {
  int ignored = 0;
  for (const DoseGroup& g : groups) {
    if (IsUsableGroup(g)) {
      out.push_back({std::log10(g.concentration), g.total, g.killed, line, mortality});
    } else if (g.total != 0) {
      // A point without animals is left out on purpose; it is not counted.
      ++ignored;
    }
  }
  return ignored;
}

double LogConcentrationOf(double z, double intercept, double slope,
                          std::span<const DoseGroup> groups) {
  const double value = (z - intercept) / slope;
  if (!std::isfinite(value)) return value;
  double low = HUGE_VAL, high = 0;
  for (const DoseGroup& g : groups)
    if (IsUsableGroup(g)) low = std::min(low, g.concentration), high = std::max(high, g.concentration);
  if (!(low <= high)) return value;
  // The rounding of a fit grows with the log concentrations it works on.
  const double scale = std::max({1.0, std::fabs(std::log10(low)), std::fabs(std::log10(high))});
  const double noise = RoundingNoise * scale;
  if (std::fabs(value) <= noise) return 0;
  // Only a concentration within a factor 10^(2 noise) of 10^value can be
  // that close in log: its log is taken only then.
  const double near = std::pow(10.0, value), spread = 2 * noise * Ln10Exact * near;
  for (const DoseGroup& g : groups) {
    if (!IsUsableGroup(g) || !(std::fabs(g.concentration - near) <= spread)) continue;
    const double x = std::log10(g.concentration);
    if (std::fabs(value - x) <= noise) return x;
  }
  return value;
}

StartLine StartingLine(std::span<const DoseGroup> groups, ToleranceModel model) {
  return StartOf(DataOf(groups, NoMortality, false).groups, model);
}

namespace {

LineFit FitLineOf(const CurveData& data, ToleranceModel model, const StartLine& start,
                  const NewtonSettings& settings) {
  const double theta[2] = {start.intercept, start.slope};
  LineFit fit;
  fit.theta.assign(theta, theta + 2);
  fit.outcome = ExistenceOf(data.groups);
  if (fit.outcome != FitOutcome::Ok) return fit;
  fit = FitLines({model, data.groups, OneLine, 2}, theta, settings);
  if (fit.outcome == FitOutcome::Ok && IsFlat(data.groups, fit.theta[1]))
    fit.outcome = FitOutcome::FlatLine;
  return fit;
}

// --- the highest maximum with natural mortality ----------------------------------
//
// With natural mortality the likelihood is not concave and can have several
// maxima: the deaths at the low concentrations explained by the line, or by
// a larger c under a steeper line. Newton's iterations climb to the maximum
// of the basin they start in, so that the fit from the control's mortality
// can stop below the highest one.

// A slope this many standard errors from 0, or more (the errors inflated by
// the heterogeneity chi-square / df where it is above 1), is pinned down by
// the data: the likelihood falls away steeply around the maximum found.
// (On tens of thousands of seeded random curves with their controls, every
// fit that stopped below the highest maximum with its slope farther out
// than this had the group at the low end of its line dying more often than
// the control, the other sign of doubt.)
constexpr double SureSlopeErrors = 3.5;
// Log-likelihoods closer than this (relative) are one maximum, as the
// comparison of curves judges its maxima.
constexpr double SameMaximum = 1e-9;
// A maximum whose estimates' correlations leave a determinant below this is
// not determined in every direction (a ridge towards an infinite slope, flat
// to ten digits).
constexpr double RidgeDeterminant = 1e-8;
// A steep start rises by this much (in units of F^-1) over one spacing of
// the concentrations.
constexpr double SteepRise = 3;

bool Reached(const LineFit& fit) { return fit.outcome == FitOutcome::Ok && !fit.covariance.empty(); }

// A regular maximum of (a, b, c): reached, its slope not flat, and its
// covariance determined in every direction.
bool IsRegular(const LineFit& fit, std::span<const LineGroup> groups) {
  if (!Reached(fit) || IsFlat(groups, fit.theta[1])) return false;
  const std::vector<double>& v = fit.covariance;
  double error[3];
  for (int i = 0; i < 3; ++i) {
    error[i] = std::sqrt(v[i * 4]);
    if (!(error[i] > 0) || !std::isfinite(error[i])) return false;
  }
  auto r = [&](int i, int j) { return v[i * 3 + j] / (error[i] * error[j]); };
  const double determinant = 1 - r(0, 1) * r(0, 1) - r(0, 2) * r(0, 2) - r(1, 2) * r(1, 2) +
                             2 * r(0, 1) * r(0, 2) * r(1, 2);
  return determinant > RidgeDeterminant;
}

// Whether the fit from the analysis's start may stop below the highest
// maximum (the control first among the groups): it reached none; or its
// slope lies within SureSlopeErrors of 0; or the groups at the low end of
// its line (the lowest concentration when the slope is positive) died more
// often than the control, so that their deaths may be natural ones under a
// steeper line as well as the line's.
bool InDoubt(std::span<const LineGroup> groups, const LineFit& fit) {
  if (!Reached(fit)) return true;
  const int df = static_cast<int>(groups.size()) - 3;
  const double h = df > 0 ? PearsonChiSquare(groups, fit.mortality) / df : 1;
  const double b = fit.theta[1];
  if (!(b * b >= SureSlopeErrors * SureSlopeErrors * fit.covariance[4] * std::max(1.0, h)))
    return true;
  const std::span<const LineGroup> treated = groups.subspan(1);
  double end = treated.front().x;
  for (const LineGroup& g : treated) end = b > 0 ? std::min(end, g.x) : std::max(end, g.x);
  std::int64_t killed = 0, total = 0;
  for (const LineGroup& g : treated)
    if (g.x == end) killed += g.killed, total += g.total;
  const LineGroup& control = groups.front();
  return killed * control.total > std::int64_t{control.killed} * total;
}

// The log-likelihood at theta = (a, b, c) without the binomial coefficients,
// for comparing where fits ended; -inf where it is not finite.
double LogLikelihoodAt(const LineModel& model, std::span<const double> theta) {
  const double c = theta[2];
  if (!(c > 0 && c < 1)) return -HUGE_VAL;
  double sum = 0;
  for (const LineGroup& g : model.groups) {
    sum += g.line == ControlLine
               ? ControlGroupTerms(g.total, g.killed, c).logLikelihood
               : TreatedGroupTerms(model.tolerance, theta[0] + theta[1] * g.x, g.total, g.killed,
                                   true, c)
                     .logLikelihood;
  }
  return std::isfinite(sum) ? sum : -HUGE_VAL;
}

// k log p + (n - k) log(1 - p), a part with k = 0 or k = n taken as 0.
double BinomialTerm(double killed, double total, double p) {
  double sum = 0;
  if (killed > 0) sum += killed * std::log(p);
  if (killed < total) sum += (total - killed) * std::log1p(-p);
  return sum;
}

// The same log-likelihood from a fit's mortalities, the groups in order.
double LogLikelihoodOf(std::span<const LineGroup> groups, const std::vector<GroupMortality>& mortality) {
  double sum = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    const LineGroup& g = groups[i];
    if (g.killed > 0) sum += g.killed * std::log(mortality[i].dies);
    if (g.killed < g.total) sum += (g.total - g.killed) * std::log(mortality[i].survives);
  }
  return std::isfinite(sum) ? sum : -HUGE_VAL;
}

// The highest limit of the log-likelihood (without the binomial
// coefficients) as the slope runs to +inf or -inf, in closed form. The line
// becomes a step at some concentration: the groups before it die with P =
// c, c then their mortality pooled with the control's; the groups at it
// with their own mortality (or c, when that is lower); the groups after it
// with P = 1, so that they must all be dead (else the limit is -inf). Each
// value is a limit along finite parameters: no maximum below the highest is
// the highest maximum.
double StepSupremum(std::span<const LineGroup> groups) {
  const LineGroup& control = groups.front();
  std::vector<LineGroup> treated(groups.begin() + 1, groups.end());
  auto byX = [](const LineGroup& a, const LineGroup& b) { return a.x < b.x; };
  if (!std::is_sorted(treated.begin(), treated.end(), byX))
    std::sort(treated.begin(), treated.end(), byX);
  const int m = static_cast<int>(treated.size());
  double best = -HUGE_VAL;
  for (const bool rising : {true, false}) {
    auto at = [&](int i) -> const LineGroup& { return treated[rising ? i : m - 1 - i]; };
    int last = -1;  // the last group, from this end, that is not all dead
    for (int i = 0; i < m; ++i)
      if (at(i).killed < at(i).total) last = i;
    double killed = control.killed, total = control.total;
    for (int i = 0; i <= m;) {
      // The groups [i, j) at one concentration (none when i = m).
      int j = i;
      double k = 0, n = 0;
      for (; j < m && at(j).x == at(i).x; ++j) k += at(j).killed, n += at(j).total;
      if (j > last) {
        const double c = killed / total;
        const double step = n > 0 ? BinomialTerm(k, n, std::max(c, k / n)) : 0;
        best = std::max(best, BinomialTerm(killed, total, c) + step);
      }
      if (i == m) break;
      killed += k, total += n, i = j;
    }
  }
  return std::isfinite(best) ? best : -HUGE_VAL;
}

// 1, 2, ..., 16, 20, 25, 31, ...: the numbers of groups tried as a plateau.
int NextPlateau(int j) { return j < 16 ? j + 1 : j * 5 / 4; }

// The further starts (a, b, c), from the treated groups and the control:
// - each end of the curve as a plateau of natural mortality, for j = 1, 2,
//   ... groups at that end leaving two or more: c is their mortality pooled
//   with the control's, the line the least squares of F^-1 of the other
//   groups' mortalities corrected for c by Abbott's formula; and at the low
//   end also a steep line through the plateau's edge, its median at the
//   first group above the plateau, rising by SteepRise to the next group;
// - c at 5/12, 7/12, 9/12 and 11/12 of the way from the control's smoothed
//   mortality to the highest treated mortality, each with the corrected line
//   of all the groups.
std::vector<std::array<double, 3>> FurtherStarts(std::vector<LineGroup> treated,
                                                 const LineGroup& control, ToleranceModel model) {
  std::sort(treated.begin(), treated.end(),
            [](const LineGroup& a, const LineGroup& b) { return a.x < b.x; });
  std::vector<std::array<double, 3>> starts;
  const int m = static_cast<int>(treated.size());
  const std::span<const LineGroup> all(treated);
  const double z50 = ToleranceQuantile(model, 0.5);
  for (const bool low : {true, false}) {
    // The groups from that end: the i-th of them.
    auto from = [&](int i) -> const LineGroup& { return treated[low ? i : m - 1 - i]; };
    double killed = control.killed, total = control.total;
    int pooled = 0;
    for (int j = 1; j <= m - 2; j = NextPlateau(j)) {
      for (; pooled < j; ++pooled) killed += from(pooled).killed, total += from(pooled).total;
      // A plateau ends between two concentrations.
      if (from(j - 1).x == from(j).x) continue;
      const double c = (killed + 0.5) / (total + 1);
      const StartLine line = FallbackLine(low ? all.subspan(j) : all.first(m - j), model, c);
      starts.push_back({line.intercept, line.slope, c});
      if (!low) continue;
      const double edge = treated[j].x, spacing = treated[j + 1].x - edge;
      if (!(spacing > 0)) continue;
      const double slope = SteepRise / spacing;
      starts.push_back({z50 - slope * edge, slope, c});
    }
  }
  const double lowest = (control.killed + 0.5) / (control.total + 1.0);
  double highest = 0;
  for (const LineGroup& g : treated) highest = std::max(highest, static_cast<double>(g.killed) / g.total);
  for (const double share : {5.0 / 12, 7.0 / 12, 9.0 / 12, 11.0 / 12}) {
    const double c = lowest + (highest - lowest) * share;
    const StartLine line = FallbackLine(all, model, c);
    starts.push_back({line.intercept, line.slope, c});
  }
  return starts;
}

// The highest regular maximum of the curve with natural mortality (the
// control first among the groups), from `first`, the fit from the
// analysis's own start. When that fit is in doubt, or lies below the
// likelihood's limit towards an infinite slope, the further starts are
// fitted and the highest regular maximum is kept; `first` is kept unless
// another lies higher (beyond SameMaximum). A fit that ends above the best
// maximum without reaching one (the first fit among them) goes on once
// from where it stopped. Where a fit still ends above every regular maximum
// found, or the limit towards an infinite slope does, none of them is the
// highest: the answer is the fit that ended highest, without a maximum, as
// the first one is when it runs there itself; a first fit that reached no
// regular maximum is kept as it is unless one lies above where it ended and
// above that limit.
LineFit HighestMortalityMaximum(const LineModel& model, LineFit first,
                                const NewtonSettings& settings) {
  const std::span<const LineGroup> groups = model.groups;
  auto above = [](double a, double b) { return a > b + SameMaximum * (1 + std::fabs(b)); };
  const bool firstRegular = IsRegular(first, groups);
  const double firstValue = firstRegular ? LogLikelihoodOf(groups, first.mortality)
                                         : LogLikelihoodAt(model, first.theta);
  const double step = StepSupremum(groups);
  if (firstRegular && !above(step, firstValue) && !InDoubt(groups, first)) return first;
  LineFit regular, other;  // the best regular maximum, the highest other end
  double regularValue = -HUGE_VAL, otherValue = firstRegular ? -HUGE_VAL : firstValue;
  if (firstRegular) regular = first, regularValue = firstValue;
  std::vector<std::array<double, 3>> starts =
      FurtherStarts({groups.begin() + 1, groups.end()}, groups.front(), model.tolerance);
  // A first fit that stopped short goes on from where it stopped.
  if (!firstRegular && first.theta.size() == 3)
    starts.insert(starts.begin(), {first.theta[0], first.theta[1], first.theta[2]});
  for (const auto& start : starts) {
    LineFit fit = FitLines(model, start, settings);
    double value = LogLikelihoodAt(model, fit.theta);
    if (!IsRegular(fit, groups) && above(value, regularValue) && above(value, otherValue)) {
      fit = FitLines(model, fit.theta, settings);
      value = LogLikelihoodAt(model, fit.theta);
    }
    if (IsRegular(fit, groups)) {
      if (above(value, regularValue)) regular = std::move(fit), regularValue = value;
    } else if (value > otherValue) {
      other = std::move(fit), otherValue = value;
    }
  }
  if (regularValue > -HUGE_VAL && !above(std::max(otherValue, step), regularValue)) return regular;
  if (!firstRegular) return first;
  // No regular maximum is the highest: the fit that ended highest (a flat
  // line there is the analysis's flat line).
  LineFit answer = otherValue > regularValue ? std::move(other) : std::move(regular);
  if (answer.outcome != FitOutcome::Ok || !IsFlat(groups, answer.theta[1]))
    answer.outcome = FitOutcome::NoConvergence;
  return answer;
}

}  // namespace

LineFit FitDoseLine(std::span<const DoseGroup> groups, ToleranceModel model,
                    const StartLine& start, const NewtonSettings& settings) {
  return FitLineOf(DataOf(groups, NoMortality, false), model, start, settings);
}

LineFit FitDoseLineFromStartingLine(std::span<const DoseGroup> groups, ToleranceModel model,
                                    const NewtonSettings& settings) {
  const CurveData data = DataOf(groups, NoMortality, false);
  return FitLineOf(data, model, StartOf(data.groups, model), settings);
}

LethalConcentration LethalConcentrationAt(const DoseResponseResult& r, double percent,
                                          std::span<const DoseGroup> groups) {
  const auto& v = r.usedCovariance;
  const double z = ToleranceQuantile(r.model, percent / 100);
  const RatioEstimate e =
      EstimateRatio(z - r.intercept, r.slope, At(v, 0, 0), -At(v, 0, 1), At(v, 1, 1), r.basis.quantile);
  LethalConcentration lc;
  lc.percent = percent;
  lc.logConcentration = LogConcentrationOf(z, r.intercept, r.slope, groups);
  lc.concentration = std::pow(10.0, lc.logConcentration);
  lc.standardError = e.standardError;
  lc.hasLimits = e.hasLimits;
  if (e.hasLimits) {
    lc.lowerLog = e.lower, lc.upperLog = e.upper;
    lc.lower = std::pow(10.0, e.lower), lc.upper = std::pow(10.0, e.upper);
  }
  return lc;
}

DoseResponseResult AnalyseDoseResponse(std::span<const DoseGroup> groups,
                                       const DoseResponseOptions& options) {
  DoseResponseResult r;
  r.model = options.model;
  if (!IsValidOptions(options)) {
    r.outcome = FitOutcome::InvalidOptions;
    return r;
  }
  const ControlGroup& control = options.control;
  r.mortalityEstimated = control.total > 0 && control.killed > 0;
  r.parameters = r.mortalityEstimated ? 3 : 2;
  CurveData data = DataOf(groups, r.mortalityEstimated ? 2 : NoMortality);
  r.ignoredGroups = data.ignored;
  r.outcome = ExistenceOf(data.groups);
  if (r.outcome != FitOutcome::Ok) return r;
  // Only groups of two animals or more can die in part: a design of one
  // animal per group has no partial mortality to miss.
  int partial = 0;
  bool divisible = false;
  for (const LineGroup& g : data.groups) {
    partial += g.killed > 0 && g.killed < g.total;
    divisible = divisible || g.total > 1;
  }
  r.fewPartialMortalities = divisible && partial < 2;

  std::vector<double> start;
  if (r.mortalityEstimated) {
    const double c0 = (control.killed + 0.5) / (control.total + 1.0);
    const StartLine line = FallbackLine(data.groups, options.model, c0);
    start = {line.intercept, line.slope, c0};
    data.groups.insert(data.groups.begin(), {0, control.total, control.killed, ControlLine, 2});
    data.positions.insert(data.positions.begin(), -1);
  } else {
    const StartLine line = StartOf(data.groups, options.model);
    start = {line.intercept, line.slope};
  }
  const LineModel model{options.model, data.groups, OneLine, r.parameters};
  LineFit fit = FitLines(model, start, options.newton);
  if (r.mortalityEstimated) fit = HighestMortalityMaximum(model, std::move(fit), options.newton);
  r.iterations = fit.iterations;
  r.intercept = fit.theta[0];
  r.slope = fit.theta[1];
  if (r.mortalityEstimated) r.naturalMortality = fit.theta[2];
  r.logLikelihood = fit.logLikelihood;
  r.outcome = fit.outcome;
  if (r.outcome != FitOutcome::Ok) return r;
  if (IsFlat(data.groups, r.slope)) {
    r.outcome = FitOutcome::FlatLine;
    return r;
  }
  const std::vector<double>& v = fit.covariance;
  if (v.empty()) {
    r.outcome = FitOutcome::Overflow;
    return r;
  }
  const int k = r.parameters;
  double chiSquare = 0, deviance = 0;
  r.groups.reserve(data.groups.size());
  for (size_t i = 0; i < data.groups.size(); ++i) {
    const LineGroup& g = data.groups[i];
    const GroupMortality& m = fit.mortality[i];
    const double term = PearsonTerm(g, m), devianceTerm = DevianceTerm(g, m);
    chiSquare += term;
    deviance += devianceTerm;
    r.groups.push_back(
        {data.positions[i], static_cast<double>(g.killed) / g.total, m.dies, term, devianceTerm});
  }
  const int df = static_cast<int>(data.groups.size()) - k;
  r.fit = TestGoodnessOfFit(chiSquare, df);
  r.deviance = TestGoodnessOfFit(deviance, df);
  r.aic = -2 * r.logLikelihood + 2 * k;
  r.basis = BasisOfLimits(r.fit, options.level, options.heterogeneityThreshold);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      r.covariance[i * 3 + j] = v[i * k + j];
      r.usedCovariance[i * 3 + j] = v[i * k + j] * r.basis.varianceScale;
    }
  const auto& used = r.usedCovariance;
  r.g = r.basis.quantile * r.basis.quantile * At(used, 1, 1) / (r.slope * r.slope);
  r.interceptError = std::sqrt(At(used, 0, 0));
  r.slopeError = std::sqrt(At(used, 1, 1));
  if (r.mortalityEstimated) r.mortalityError = std::sqrt(At(used, 2, 2));
  r.sigma = 1 / r.slope;
  r.sigmaError = r.slopeError / (r.slope * r.slope);
  const double z50 = ToleranceQuantile(r.model, 0.5);
  const RatioEstimate median = EstimateRatio(z50 - r.intercept, r.slope, At(used, 0, 0),
                                             -At(used, 0, 1), At(used, 1, 1), r.basis.quantile);
  r.logLc50 = LogConcentrationOf(z50, r.intercept, r.slope, groups);
  r.logLc50Error = median.standardError;
  FillLethal(r, options, groups);
  if (!std::isfinite(r.logLc50) || !std::isfinite(r.sigma) || !std::isfinite(chiSquare))
    r.outcome = FitOutcome::Overflow;
  return r;
}

}  // namespace cl50
