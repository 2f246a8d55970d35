#pragma once
// "Compare" of the "Calculs" menu: are the toxicities of several curves
// different, and by how much? The curves chosen in a list, the answers of
// the "Limites" dialog (without its CLx and curves), then the report
// "Comparaison de courbes" in the viewer: the separate, parallel and common
// lines, the likelihood-ratio tests, the relative potencies and the LC50
// ratios against the first curve chosen (engine/curve_comparison).
#include <span>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "reports/analysis_settings.h"

namespace cl50 {

// The report of the curves numbered `chosen` (1-based, in table order; the
// first is the reference) in the Report (cleared first, its heading set),
// each with its own control, or the dialog's when it has none, numbers
// under `format`.
void BuildComparisonReport(std::span<const int> chosen, const LimitsChoices& choices,
                           const NumberFormatSettings& format);

// The message when fewer than two curves are marked (CP850).
std::string TooFewCurvesMessage();

// "Unités différentes : mg/l et µg" (CP850) when two of the chosen curves
// name different units (UnitsDiffer), which no comparison can bridge; empty
// otherwise.
std::string DifferentUnitsMessage(std::span<const int> chosen);

// The command: the list of curves, none marked; the dialog; the report.
void CompareCommand();

}  // namespace cl50
