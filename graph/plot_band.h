#pragma once
// The confidence band of a fitted curve: for every mortality p, the fiducial
// (Fieller) limits of the concentration that kills p of the animals, from
// the analysis that gives the fitted curve, drawn as two dotted lines around
// it where they exist.
#include <vector>

#include "engine/dose_response.h"

namespace cl50 {

// The two limit lines, each a run of points (decimal logarithm of a
// concentration, mortality 0..1) in the order of the mortality; empty when
// the analysis has no estimate or its slope is not significant at the level
// (no finite limits).
struct FiducialBand {
  std::vector<double> lowerLogs, upperLogs, mortalities;
};
// The band of an analysis, whatever CLx it was asked for: followed at the
// mortalities from 6 probit standard deviations below the median to 6
// above, from the same fit (LethalConcentrationAt). With natural mortality
// the limits are those of the corrected scale; on the graph they stand at
// the mortality c + (1 - c) p the curve reaches there.
FiducialBand FiducialBandOf(const DoseResponseResult& result);

// The band dotted in the drawing colour, clipped to the frame (drawn after
// ClipToFrame).
void DrawConfidenceBand(const FiducialBand& band);

}  // namespace cl50
