#include "reports/goodness_of_fit.h"

#include <utility>

#include "platform/cp850.h"
#include "reports/number_text.h"
#include "tui/report.h"

namespace cl50 {

namespace {

const char* const CsvNames[] = {"chi_square",  "df",          "p",       "heterogeneity",
                                "heterogeneity_applied", "variance_scale", "quantile"};

// "Déviance (G²) = 10.1198  6 ddl, p = 0.1197": its df are Pearson's.
void AddCriteria(std::vector<std::string>& out, const ReportLayout& l, const FitCriteria& c) {
  std::string line = ReportLabel(l, "Déviance (G²)");
  AppendNumberColumn(line, l, c.deviance.chiSquare);
  AppendToLine(line, c.deviance.df > 0 ? "  " + std::to_string(c.deviance.df) +
                                             " ddl, p = " + Trim(ReportNumber(l, c.deviance.pValue))
                                       : "  aucun degré de liberté"_cp);
  out.push_back(std::move(line));
  line = ReportLabel(l, "AIC");
  AppendNumberColumn(line, l, c.aic);
  out.push_back(std::move(line));
}

const char* LimitsRuleText(const LimitsBasis& basis, bool profileLimits) {
  if (profileLimits)
    return basis.heterogeneityApplied
               ? "Limites : 2 (lmax - l) / facteur = Quantile², loi de Student"
               : "Limites : 2 (lmax - l) = Quantile², loi normale";
  return basis.heterogeneityApplied
             ? "Limites : covariance multipliée par le facteur, loi de Student"
             : "Limites : covariance telle quelle, loi normale";
}

}  // namespace

void AddGoodnessOfFit(std::vector<std::string>& out, const ReportLayout& l,
                      const GoodnessOfFit& fit, const LimitsBasis& basis, double threshold,
                      const FitCriteria* criteria, bool profileLimits) {
  const bool tested = fit.df > 0;
  std::string line = ReportLabel(l, "Khi-deux");
  AppendNumberColumn(line, l, fit.chiSquare);
  out.push_back(std::move(line));
  line = ReportLabel(l, "ddl");
  AppendCountColumn(line, l, fit.df, l.width);
  out.push_back(std::move(line));
  line = ReportLabel(l, "p");
  if (tested) {
    AppendNumberColumn(line, l, fit.pValue);
  } else {
    AppendToLine(line, "non défini (aucun degré de liberté)"_cp);
  }
  out.push_back(std::move(line));
  if (criteria != nullptr) AddCriteria(out, l, *criteria);
  line = ReportLabel(l, "Facteur d'hétérogénéité");
  if (tested) {
    AppendNumberColumn(line, l, fit.heterogeneity);
    const std::string percent = ReportPercent(threshold);
    // Converted once: every curve's report says one of them.
    static const std::string applied = "  appliqué (p < "_cp, notApplied = "  non appliqué (p >= "_cp;
    AppendToLine(line, (basis.heterogeneityApplied ? applied : notApplied) + percent + ")");
  } else {
    AppendToLine(line, "non défini, non appliqué"_cp);
  }
  out.push_back(std::move(line));
  line = ReportLineStart(l);
  AppendUtf8AsCp850(line, LimitsRuleText(basis, profileLimits));
  out.push_back(std::move(line));
  line = ReportLabel(l, "Quantile");
  AppendNumberColumn(line, l, basis.quantile);
  if (basis.heterogeneityApplied) AppendToLine(line, "  Student à "_cp + std::to_string(fit.df) + " ddl");
  out.push_back(std::move(line));
}

std::string GoodnessOfFitCsvHeader(std::string_view prefix) {
  std::string header;
  for (const char* name : CsvNames) header += std::string(prefix) + name + ",";
  return header;
}

void AddGoodnessOfFitCsv(CsvFields& row, const GoodnessOfFit& fit, const LimitsBasis& basis) {
  row.Number(fit.chiSquare)
      .Count(fit.df)
      .Number(fit.pValue)
      .Number(fit.heterogeneity)
      .Bool(basis.heterogeneityApplied)
      .Number(basis.varianceScale)
      .Number(basis.quantile);
}

static_assert(std::size(CsvNames) == GoodnessOfFitCsvColumns);

std::string GoodnessOfFitJson(const GoodnessOfFit& fit, const LimitsBasis& basis) {
  return JsonRecord()
      .Add("chi_square", JsonNumber(fit.chiSquare))
      .Add("df", std::to_string(fit.df))
      .Add("p", JsonNumber(fit.pValue))
      .Add("heterogeneity", JsonNumber(fit.heterogeneity))
      .Add("heterogeneity_applied", JsonBool(basis.heterogeneityApplied))
      .Add("variance_scale", JsonNumber(basis.varianceScale))
      .Add("quantile", JsonNumber(basis.quantile))
      .Close();
}

std::string DevianceJson(const GoodnessOfFit& deviance) {
  return JsonRecord()
      .Add("g2", JsonNumber(deviance.chiSquare))
      .Add("df", std::to_string(deviance.df))
      .Add("p", JsonNumber(deviance.pValue))
      .Close();
}

std::string DevianceCsvHeader() { return "deviance,deviance_p,"; }

void AddDevianceCsv(CsvFields& row, const GoodnessOfFit& deviance) {
  row.Number(deviance.chiSquare).Number(deviance.pValue);
}

}  // namespace cl50
