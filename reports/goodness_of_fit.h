#pragma once
// Pearson's goodness of fit of an analysis and the heterogeneity rule its
// limits follow, in the three forms the reports give it: the lines of the
// text reports ("Limites de confiance", "Comparaison de courbes"), the CSV
// columns and the JSON object of `cl50 fit` and `cl50 compare`, the same
// in both. A single curve's analysis adds the deviance beside Pearson's
// chi-square (and Akaike's criterion in its report).
#include <string>
#include <string_view>
#include <vector>

#include "engine/confidence.h"
#include "reports/limits_layout.h"
#include "reports/number_text.h"

namespace cl50 {

// What a single curve's analysis adds to Pearson's chi-square: the
// deviance G^2 (chiSquare; its df are Pearson's) with its p, and AIC.
struct FitCriteria {
  GoodnessOfFit deviance;
  double aic = 0;
};

// Pearson's chi-square, its df and p, with `criteria` the deviance and AIC
// lines, the heterogeneity factor and whether it was applied at
// `threshold`, what the limits are made with (the covariance, or with
// `profileLimits` the profile likelihood) and the quantile.
void AddGoodnessOfFit(std::vector<std::string>& out, const ReportLayout& l,
                      const GoodnessOfFit& fit, const LimitsBasis& basis, double threshold,
                      const FitCriteria* criteria = nullptr, bool profileLimits = false);

// The CSV column names, each after `prefix` and followed by a comma:
// chi_square, df, p, heterogeneity, heterogeneity_applied, variance_scale
// (the factor the covariance of the limits is multiplied by: the
// heterogeneity when applied, else 1) and quantile.
std::string GoodnessOfFitCsvHeader(std::string_view prefix = "");
// Their fields (p and the heterogeneity empty without degrees of freedom).
void AddGoodnessOfFitCsv(CsvFields& row, const GoodnessOfFit& fit, const LimitsBasis& basis);
// Their number, for as many empty fields where there is no fit.
constexpr int GoodnessOfFitCsvColumns = 7;
// {"chi_square": ..., "df": ..., "p": ..., "heterogeneity": ...,
//  "heterogeneity_applied": ..., "variance_scale": ..., "quantile": ...}
std::string GoodnessOfFitJson(const GoodnessOfFit& fit, const LimitsBasis& basis);
// {"g2": ..., "df": ..., "p": ...}: the deviance of a single curve's fit,
// beside the object above (which stays the same in `fit` and `compare`).
std::string DevianceJson(const GoodnessOfFit& deviance);

// The deviance's CSV columns, deviance and deviance_p, each followed by a
// comma; their fields (p empty without degrees of freedom).
std::string DevianceCsvHeader();
void AddDevianceCsv(CsvFields& row, const GoodnessOfFit& deviance);
constexpr int DevianceCsvColumns = 2;

}  // namespace cl50
