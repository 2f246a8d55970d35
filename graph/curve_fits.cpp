#include "graph/curve_fits.h"

#include "graph/graph_settings.h"
#include "graph/plot.h"
#include "model/curve_groups.h"
#include "platform/cp850.h"
#include "reports/analysis_settings.h"
#include "reports/limits_layout.h"

namespace cl50 {

PlottedFit StoredFitOf(const Curve& curve) {
  PlottedFit fit;
  fit.fitted = curve.sigma > 0;
  fit.line = {curve.logLc50, curve.sigma};
  return fit;
}

PlottedFit AnalysedFitOf(const Curve& curve, const DoseResponseOptions& options, bool band) {
  // A curve with its own control takes it; the options' is for the others.
  const CurveGroups groups = CurveGroupsOf(curve, options.control);
  DoseResponseOptions own = options;
  own.control = groups.control;
  PlottedFit fit;
  fit.analysis = AnalyseDoseResponse(groups.groups, own);
  const DoseResponseResult& r = fit.analysis;
  fit.bandAsked = band;
  fit.outcome = r.outcome;
  if (r.outcome != FitOutcome::Ok) return fit;
  fit.fitted = true;
  fit.line = {r.logLc50, r.sigma, r.model, r.naturalMortality};
  if (band) fit.band = FiducialBandOf(r);
  return fit;
}

PlottedFit BestModelFitOf(const Curve& curve, const DoseResponseOptions& options) {
  DoseResponseOptions own = options;
  const CurveGroups groups = CurveGroupsOf(curve, options.control);
  own.control = groups.control;
  const ModelAverageResult average = ModelAverage(groups.groups, own);
  if (average.outcome != FitOutcome::Ok) {
    PlottedFit fit;
    fit.bandAsked = true;
    fit.outcome = average.outcome;
    return fit;
  }
  own = options;
  own.model = average.models[BestModelIndex(average)].model;
  return AnalysedFitOf(curve, own, true);
}

std::string BandText(const DoseResponseOptions& options, const std::string& control,
                     const std::string& model, bool namesFieller) {
  return (namesFieller ? "Limites fiducielles (Fieller) à "_cp : "Limites fiducielles à "_cp) +
         ReportPercent(options.level) + " (" +
         (model.empty() ? ModelKeyword(options.model) : model) + ") ; " +
         (control.empty() ? "sans témoin"_cp : "témoin : "_cp + control);
}

namespace {

// What the band line says of the models of least AIC of the fitted curves.
std::string BestModelsText(const GraphFits& fits) {
  std::string named;
  for (const PlottedFit& fit : fits.curves) {
    if (!fit.fitted) continue;
    const std::string model = ModelKeyword(fit.analysis.model);
    if (!named.empty() && named != model) return "plus petit AIC de chaque courbe";
    named = model;
  }
  return named.empty() ? "plus petit AIC" : "plus petit AIC : " + named;
}

}  // namespace

std::string BandControlText(std::span<const ControlGroup> controls) {
  if (controls.empty()) return "";
  for (const ControlGroup& c : controls)
    if (c.total != controls[0].total || c.killed != controls[0].killed)
      return "celui de chaque courbe"_cp;
  return ControlText(controls[0]);
}

std::vector<std::string> GraphNotes(const GraphFits& fits, const std::vector<int>& plotted) {
  std::vector<std::string> notes;
  if (!fits.band.empty()) notes.push_back(fits.band);
  for (size_t k = 0; k < fits.curves.size() && k < plotted.size(); ++k) {
    const PlottedFit& fit = fits.curves[k];
    if (fit.bandAsked && !fit.fitted)
      notes.push_back(CurveAt(plotted[k]).title + " : " + SentenceOf(fit.outcome));
  }
  return notes;
}

GraphFits GraphFitsOfSettings() {
  GraphFits fits;
  const std::vector<int> plotted = PlottedCurves();
  if (!GraphSettings.confidenceBand || !DrawsFittedCurves(GraphSettings.aspect)) {
    for (int n : plotted) fits.curves.push_back(StoredFitOf(CurveAt(n)));
    return fits;
  }
  // The method's model: the probit for the Spearman–Kärber method.
  const LimitsSettings settings = LimitsSettingsOf(LimitsDialog);
  const DoseResponseOptions& options = settings.model;
  const bool best = settings.method == LimitsMethod::ModelAverage;
  std::vector<ControlGroup> controls;
  for (int n : plotted) {
    fits.curves.push_back(best ? BestModelFitOf(CurveAt(n), options)
                               : AnalysedFitOf(CurveAt(n), options, true));
    controls.push_back(CurveGroupsOf(CurveAt(n), options.control).control);
  }
  fits.band = BandText(options, BandControlText(controls), best ? BestModelsText(fits) : "",
                       settings.limits == LimitsKind::Profile);
  return fits;
}

}  // namespace cl50
