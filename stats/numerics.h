#pragma once
// The normal distribution by a five-term polynomial, the mortality of a fitted
// curve, and elementary functions that return fixed substitutes instead of
// failing outside their domain or range.

constexpr double ExpLimit = 700;
constexpr double HugeReal = 1.7E308;
// Ten's natural logarithm to 15 digits, as the results are expected to carry it.
constexpr double Ln10 = 2.30258509299405;

// Density and both tail areas of the standard normal distribution at x.
struct NormalValues {
  double density;
  double lower;  // P(Z <= x)
  double upper;  // P(Z > x)
};

NormalValues NormalDistribution(double x);

// What FittedMortality needs of a fitted curve.
struct FitParameters {
  double logLc50;
  double sigma;
};

// Mortality (0..1) the fitted curve predicts at a concentration.
double FittedMortality(double concentration, const FitParameters& params);

double SafeExp(double x);    // 1.7E308 above 700, 0 below -700
double SafeLn(double x);     // -1.7E308 for x <= 0
double SafePow10(double x);  // SafeExp(Ln10 * x)
double SafeLog10(double x);  // SafeLn(x) / Ln10
