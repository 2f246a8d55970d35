#include "graph/plot_band.h"

#include <cmath>

#include "graph/graph_settings.h"
#include "graph/plot.h"
#include "graph/plot_symbols.h"
#include "model/safe_math.h"

namespace cl50 {

namespace {

// The band is followed from 6 standard deviations below the median to 6
// above, 1/50 of one apart: a pixel or less on any frame, and mortalities
// within 1E-9 of 0 and 1 at the ends.
constexpr double BandReach = 6;
constexpr double BandStep = 0.02;

// The percentages of those standard deviations of the probit, whatever the
// model: as fine wherever the curve rises.
std::vector<double> BandPercents() {
  std::vector<double> percents;
  const int steps = static_cast<int>(std::lround(2 * BandReach / BandStep));
  for (int i = 0; i <= steps; ++i) {
    const double z = -BandReach + i * BandStep;
    // The middle step is z = 0: 50 exactly, the CL50.
    const double p = i == steps / 2 ? 0.5 : ToleranceAt(ToleranceModel::Probit, z, false).lower;
    percents.push_back(100 * p);
  }
  return percents;
}

}  // namespace

FiducialBand FiducialBandOf(const DoseResponseResult& result) {
  FiducialBand band;
  if (result.outcome != FitOutcome::Ok) return band;
  const double c = result.naturalMortality;
  for (double percent : BandPercents()) {
    const LethalConcentration lc = LethalConcentrationAt(result, percent, {});
    if (!lc.hasLimits || !std::isfinite(lc.lowerLog) || !std::isfinite(lc.upperLog)) continue;
    band.lowerLogs.push_back(lc.lowerLog);
    band.upperLogs.push_back(lc.upperLog);
    band.mortalities.push_back(c + (1 - c) * lc.percent / 100);
  }
  return band;
}

void DrawConfidenceBand(const FiducialBand& band) {
  const bool logarithmic = GraphSettings.xAxis.kind == Logarithmic;
  std::vector<double> vs;
  for (double p : band.mortalities) vs.push_back(MortalityUnit(p));
  for (const std::vector<double>* logs : {&band.lowerLogs, &band.upperLogs}) {
    std::vector<double> us;
    for (double log : *logs) us.push_back(logarithmic ? log : SafePow10(log));
    PlotDottedPath(static_cast<int>(us.size()), us.data(), vs.data());
  }
}

}  // namespace cl50
