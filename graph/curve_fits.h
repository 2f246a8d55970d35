#pragma once
// What the graph draws of each plotted curve's fit: its fitted curve and,
// when asked, its confidence band, both from one analysis, and the line
// that says what the band is. The full-screen graph makes them from the
// curves in memory and its own settings (GraphFitsOfSettings); `cl50 plot`
// from its options and each file's control.
#include <span>
#include <string>
#include <vector>

#include "engine/dose_response.h"
#include "engine/numerics.h"
#include "graph/plot_band.h"
#include "model/curve.h"

namespace cl50 {

struct PlottedFit {
  bool fitted = false;   // a fitted curve to draw
  FitParameters line{};  // c + (1 - c) F(z50 + (log10 x - logLc50) / sigma)
  bool bandAsked = false;
  FiducialBand band;  // empty without a band, or without finite limits
  // Why an analysed curve has no fit.
  FitOutcome outcome = FitOutcome::Ok;
  // The whole analysis the fitted curve and the band come from (analysed
  // fits only): the figures for documents write its CL50 and limits.
  DoseResponseResult analysis;
};

struct GraphFits {
  std::vector<PlottedFit> curves;  // plotted curve k is element k - 1
  // What the band is (CP850), in one line: empty without a band.
  std::string band;
};

// The fit that "Ajuste" stored in the curve (sigma > 0): the probit
// without natural mortality, as the design draws it; no band.
PlottedFit StoredFitOf(const Curve& curve);

// The analysis of the curve's points with `options`, its own control if it
// has one, else the options' control: the fitted curve of that analysis,
// with `band` its band too.
// A curve without an estimate has no fitted curve; with `band` the graph
// says why (GraphNotes).
PlottedFit AnalysedFitOf(const Curve& curve, const DoseResponseOptions& options, bool band);

// The fit of the model of least AIC among the probit, logit and cloglog
// (engine/model_average, with `options` but for their model), with its
// band; when the average of the models has no estimate, no fit and the
// average's outcome.
PlottedFit BestModelFitOf(const Curve& curve, const DoseResponseOptions& options);

// "Limites fiducielles à 95 % (probit) ; témoin : 20 animaux, 2 morts"
// (CP850); `control` as ControlText writes it ("" without one) or any other
// text ("témoin de chaque courbe"); `model` (CP850) in the parentheses in
// place of the options' model when it is given; `namesFieller` writes
// "fiducielles (Fieller)", where the report's limits are others.
std::string BandText(const DoseResponseOptions& options, const std::string& control,
                     const std::string& model = "", bool namesFieller = false);

// What BandText says of the controls the plotted curves were analysed
// with: ControlText of the one they share, or "celui de chaque courbe"
// when they differ (CP850).
std::string BandControlText(std::span<const ControlGroup> controls);

// The notes the graph writes of `fits` for the plotted curves (their
// numbers in the table, as PlottedCurves gives them): what the band is,
// then, for each curve a band was asked for that has no fit, its title and
// the engine's sentence (CP850).
std::vector<std::string> GraphNotes(const GraphFits& fits, const std::vector<int>& plotted);

// The full-screen graph's fits, from GraphSettings: with the band, the
// analysis that "Limites" was last asked for (its model, the probit for
// the Spearman–Kärber method, the model of least AIC of each curve for the
// average, its level, threshold and control) for every plotted curve, band
// and curve alike, the band always Fieller's; without, the stored fits.
GraphFits GraphFitsOfSettings();

}  // namespace cl50
