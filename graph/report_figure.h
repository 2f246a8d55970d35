#pragma once
// The figure of dose-mortality curves for a study report or a publication:
// white background, a colour and a symbol for each curve, antialiased lines,
// a real font, the legend with each curve's CL50 and limits, the shaded
// band of its fiducial limits. Drawn from a plain record (the points, the
// fitted line of the analysis, the band, the texts), so that `cl50 plot
// --style report` and a report's pages draw the same figure; written as
// SVG (with <text> elements), PNG (at a resolution) or PDF (fonts
// embedded).
#include <string>
#include <string_view>
#include <vector>

#include "engine/dose_response.h"
#include "graph/figure_scene.h"
#include "graph/graph_settings.h"
#include "graph/plot_band.h"
#include "model/curve.h"
#include "reports/lethal_tables.h"
#include "reports/report_language.h"

namespace cl50 {

// One observed group: its concentration (> 0) and mortality (0..1).
struct FigureObservation {
  double concentration = 0;
  double mortality = 0;
};

// One curve of the figure.
struct FigureSeries {
  std::string legend;  // UTF-8: the curve's name and its CL50 with limits
  std::vector<FigureObservation> points;
  // The fitted curve P(x) = c + (1 - c) F(a + b x), x = log10 concentration.
  bool hasFit = false;
  ToleranceModel model = ToleranceModel::Probit;
  double intercept = 0, slope = 0, naturalMortality = 0;
  FiducialBand band;  // empty: no band
};

struct ReportFigure {
  std::string title;   // UTF-8, above the plot; may be empty
  std::string xTitle;  // UTF-8, under the concentration axis
  bool logarithmicConcentration = true;
  // Linear (0 to 100 %) or Probit (graph/probit_axis.h; 0 % and 100 % at
  // the frame's edges).
  AxisKind mortalityAxis = Linear;
  std::vector<FigureSeries> curves;  // at most MaxPlottedCurves are drawn
  std::vector<std::string> notes;    // UTF-8 lines under the legend
  // Of the texts the layout writes itself: the mortality's title and the
  // decimal mark of the ticks.
  ReportLanguage language = ReportLanguage::French;
};

// --- made from the program's curves and analyses --------------------------

// A curve as the figure shows it: its observed points, and from `analysis`
// (any analysis of the curve, graph/plot_band.h) the fitted line, the
// CL50 with its limits in the legend and, with `band`, the band. Without an
// estimate the legend gives the outcome's sentence. The legend's texts are
// those of `language`.
FigureSeries FigureSeriesOf(const Curve& curve, const DoseResponseResult& analysis, bool band,
                            ReportLanguage language = ReportLanguage::French);

// The legend of a fitted curve whose CL50 is given with the limits of
// `median` (its row at 50: Fieller's, or the profile likelihood's, where a
// side may be unbounded; none: not computed at 50), `suffix` after it:
// "Essai : CL50 = 29,24 [23,20 ; 36,96]", the natural mortality when the
// analysis estimates it.
std::string FigureLegendOf(const Curve& curve, const DoseResponseResult& analysis,
                           const LethalRow* median, std::string_view suffix,
                           ReportLanguage language);

// The figure of `cl50 plot --style report`: the curves with their analyses
// (one each, in the same order, made at confidence `level`), the abscissa
// title of the last curve, the notes that say what the brackets, the band
// and the probit scale are.
ReportFigure PlotReportFigure(const std::vector<Curve>& curves,
                              const std::vector<DoseResponseResult>& analyses, double level,
                              AxisKind mortalityAxis, bool band,
                              ReportLanguage language = ReportLanguage::French);

// A number of the figure's texts: 4 significant digits with a decimal comma
// (59,00; 4,286; 0,01230; 1235), scientific with a power of ten beyond
// 0.001..99999 (3,800 × 10⁻⁶); the decimals of `reference` when given, so
// that limits are written as their estimate.
std::string FigureNumber(double value);
std::string FigureNumber(double value, double reference);
// The same with the decimal mark of `language`.
std::string FigureNumber(double value, double reference, ReportLanguage language);
// "CL50 = 29,24 [23,01 ; 37,24]": a CL50 and its limits (when it has them)
// as a legend gives them.
std::string FigureEstimateText(double lc50, bool hasLimits, double lower, double upper,
                               ReportLanguage language);
// A tick label: the screen's (graph/plot_axes.h) with the decimal comma,
// or the language's mark.
std::string FigureTickText(double value, ReportLanguage language = ReportLanguage::French);
// "10⁻⁵", "10⁶".
std::string PowerOfTenText(int exponent);

// --- drawn --------------------------------------------------------------------

// The figure laid out on `width` x `height` points.
FigureScene LayOutReportFigure(const ReportFigure& figure, double width, double height);

enum class FigureFormat { Svg, Png, Pdf };

struct FigureFileOptions {
  FigureFormat format = FigureFormat::Svg;
  double widthMm = 160, heightMm = 120;
  double dpi = 300;          // PNG: pixels per inch
  bool a4Page = false;       // PDF: the figure at the top of an A4 page
  std::string creator;       // PDF: the program that made it
  std::string creationDate;  // PDF: ISO 8601; empty: the time it is made
};

// The pixels a PNG of the options has along a side of `mm`.
int FigurePixels(double mm, double dpi);

// The bytes of the file; empty when cairo could not make it or cairo and
// pango are not on the machine.
std::string ReportFigureBytes(const ReportFigure& figure, const FigureFileOptions& options);

}  // namespace cl50
