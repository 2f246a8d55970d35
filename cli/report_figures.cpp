#include "cli/report_figures.h"

#include "cli/model_free_output.h"
#include "reports/limits_layout.h"
#include "reports/report_fields.h"
#include "reports/report_language.h"

namespace cl50 {

namespace {

// The legend of a curve without the model's estimate: its estimate without
// a model, when it has one, and which; with the Spearman–Kärber method, why
// there is none.
void SayEstimateWithoutModel(FigureSeries& series, const ReportedCurve& curve, ReportLanguage language) {
  const std::string title = CurveTitleText(language, curve.title);
  const ModelFreeEstimate& e = curve.limits->withoutModel;
  MedianEstimate median;
  if (!MedianOf(curve, median) || !median.withoutModel) {
    if (curve.settings->method == LimitsMethod::SpearmanKarber)
      series.legend = Fill(language, Words::FigureNoEstimate,
                           {title, OutcomeSentence(language, ModelFreeOutcome(e))});
    return;
  }
  const Words method = e.binomial ? Words::BinomialShort : Words::MethodSpearmanKarber;
  const LethalRow& r = median.row;
  series.legend = Fill(language, Words::FigureLegend,
                       {title, FigureEstimateText(r.concentration, r.hasLimits, r.lower.value,
                                                  r.upper.value, language) +
                                   " (" + std::string(Say(language, method)) + ")"});
}

// A fitted curve: its legend gives the CL50 with the limits of its tables
// (the profile likelihood's when asked), and for the average names the
// model drawn, that of least AIC.
FigureSeries FittedSeries(const ReportedCurve& curve, const Curve& data, ReportLanguage language) {
  const DoseResponseResult& fit = curve.limits->fit;
  FigureSeries series = FigureSeriesOf(data, fit, true, language);
  const bool averaged = curve.limits->hasAverage;
  MedianEstimate median;
  if ((averaged || curve.limits->hasProfile) && DrawnMedianOf(curve, median)) {
    const std::string suffix =
        averaged ? Fill(language, Words::FigureBestModel, {ModelKeyword(fit.model)}) : "";
    series.legend =
        FigureLegendOf(data, fit, median.asked ? &median.row : nullptr, suffix, language);
  }
  return series;
}

FigureSeries CurveSeries(const ReportedCurve& curve, const Curve& data, ReportLanguage language) {
  const bool byModel = curve.settings->method != LimitsMethod::SpearmanKarber;
  if (byModel && curve.limits->fit.outcome == FitOutcome::Ok)
    return FittedSeries(curve, data, language);
  // The points alone; the legend says why there is no fitted curve, or
  // gives the estimate without a model.
  FigureSeries series = FigureSeriesOf(data, byModel ? curve.limits->fit : DoseResponseResult{}, false, language);
  SayEstimateWithoutModel(series, curve, language);
  return series;
}

ReportFigure FigureOf(const FigureSlot& slot, const AnalysisReport& report,
                      std::span<const Curve* const> data) {
  ReportFigure figure;
  figure.language = report.language;
  figure.mortalityAxis = Probit;
  for (int j : slot.curves) {
    const std::size_t k = static_cast<std::size_t>(j);
    if (k >= report.curves.size() || k >= data.size()) continue;
    const ReportedCurve& curve = report.curves[k];
    if (slot.comparison && report.comparison != nullptr) {
      const std::vector<DoseResponseResult>& separate = report.comparison->result.separate;
      // A comparison stopped before this curve's own fit: its own analysis.
      figure.curves.push_back(k < separate.size()
                                  ? FigureSeriesOf(*data[k], separate[k], true, report.language)
                                  : CurveSeries(curve, *data[k], report.language));
    } else {
      figure.curves.push_back(CurveSeries(curve, *data[k], report.language));
    }
    figure.xTitle = ConcentrationHeading(report.language, curve.unit);
  }
  return figure;
}

}  // namespace

std::vector<ReportFigure> MakeReportFigures(const ReportDocument& document, const AnalysisReport& report,
                                            std::span<const Curve* const> data) {
  std::vector<ReportFigure> figures;
  for (const FigureSlot& slot : document.figures) figures.push_back(FigureOf(slot, report, data));
  return figures;
}

}  // namespace cl50
