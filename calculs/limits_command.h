#pragma once
// "Limites" of the "Calculs" menu: the CLx of the current curve or of every
// curve with their limits (Fieller's or the profile likelihood's), the
// goodness of fit and the heterogeneity test, by the dose-response engine
// (probit, logit or cloglog), the average of the three models, or the LC50
// by the trimmed Spearman–Kärber method, in the report "Limites de
// confiance". The answers of its dialog hold for the run.
#include <span>
#include <string>

#include "model/number_format.h"
#include "reports/analysis_settings.h"
#include "engine/limits_analysis.h"

namespace cl50 {

// The dialog on the answers; false after Esc, with the answers unchanged.
// The control typed there is for the curves without their own (a point at
// concentration 0); a line under it says whether the current curve has one.
// The pair is checked once the dialog is validated (ControlRefusal): the
// refusal is shown and the dialog comes back as typed.
bool AskLimitsChoices(LimitsChoices& choices);
// The same dialog for "Compare", without the limits, the trim, the CLx and
// the curves, and with the model (P, L or W) in place of the method: the
// same answers, the others left as they are. A Spearman–Kärber method or
// the average is shown as the probit and stays as it is unless another
// model is chosen. The line under the
// control says how many of the `chosen` curves have their own.
bool AskComparisonChoices(LimitsChoices& choices, std::span<const int> chosen = {});

// Why a control of `animals` with `killed` deaths cannot be analysed
// ("Témoin : plus de morts que d'animaux"; all dead: a natural mortality of
// 100 % leaves nothing to estimate), empty when it can (no animals: none).
std::string ControlRefusal(int animals, int killed);

// The heading the reports of the analyses print and save (CP850): the
// program's version, the date and the table's sources (model/curve_sources).
std::string AnalysisReportHeading();

// The report of curves first..last (1-based) of the table in the Report
// (cleared first, its heading set), numbers under `format`. A probit analysis without
// natural mortality stores log CL50 and sigma in its curve, as "Ajuste"
// does; any other (the Spearman–Kärber method included) leaves the stored
// fit alone.
void BuildLimitsReport(int first, int last, const LimitsSettings& settings,
                       const NumberFormatSettings& format);

// The command: the dialog, then the report in the viewer; a curve that no
// method can estimate has its report too, which says why.
void LimitsCommand();

}  // namespace cl50
