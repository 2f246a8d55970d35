#pragma once
// How the report "Limites de confiance" lays out its lines, for the parts
// that build it (the model's analysis, the estimate without a model): the
// listing style of "Estimation de CL50", labels in one column, numbers in
// the program's number format.
#include <string>
#include <vector>

#include <span>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "engine/outcomes.h"
#include "engine/dose_groups.h"
#include "engine/tolerance.h"
#include "tui/report.h"

namespace cl50 {

struct DoseResponseResult;

// The engine's sentence for an outcome (CP850): what every report says of it.
template <class Outcome>
std::string SentenceOf(Outcome outcome) {
  return Utf8ToCp850(Describe(outcome).sentence);
}

struct ReportLayout {
  const NumberFormatSettings& format;
  ListingRules rules;
  int width = 11;     // of a number
  std::string unit;   // of the concentrations (CP850); empty: unnamed
  // Lines of an earlier report whose room the new lines take (a batch of
  // reports, one after the other); null: each line has room of its own.
  std::vector<std::string>* spareLines = nullptr;
};

// "CL50 (mg/l)": a heading of concentrations (UTF-8 in the source) with the
// layout's unit, or the heading alone without one.
std::string WithUnit(const ReportLayout& l, const char* utf8Heading);

// The layout of the report under `format`: its tables as wide as six
// numbers and two columns, centred.
ReportLayout MakeReportLayout(const NumberFormatSettings& format);

// The columns a label and its "= " take.
constexpr int ReportLabelWidth = 24;
// Animals and deaths of a group in a table: wide enough for their headings.
constexpr int ReportCountWidth = 8;

// The exponent digits of the reports' scientific numbers: "3.812E-06".
constexpr int ReportExponentDigits = 2;
// x in the layout's number format, right-aligned in its column; a value
// that the decimals would write as 0 (a limit of 3.8E-06 is not 0.0000), or
// too wide to leave a blank before it in the column, in scientific notation
// with as many digits as the column holds: " 3.812E-06", " 1.235E+13". 0 and
// the floating notation of "Format" are written as the format says.
std::string ReportNumber(const ReportLayout& l, double x);
// The same text added at the end of `out`.
void AppendReportNumber(std::string& out, const ReportLayout& l, double x);
// AppendColumn(line, ReportNumber(l, x)): the number as a column of the
// line being built.
void AppendNumberColumn(std::string& line, const ReportLayout& l, double x);
// A count as the number format writes integers (also beyond 16 bits),
// right-aligned in `width` columns.
std::string ReportCount(const ReportLayout& l, long n, int width);
// A new line: the margin, with room for the whole line, so that the
// columns added to it never move it.
std::string ReportLineStart(const ReportLayout& l);
// A new line holding `text` (a rule), in the room of a spare line if any.
std::string ReportLineOf(const ReportLayout& l, const std::string& text);
// AppendColumn(line, ReportCount(l, n, width)).
void AppendCountColumn(std::string& line, const ReportLayout& l, long n, int width);
// The margin, the label (UTF-8 in the source) padded to its column, "= ".
std::string ReportLabel(const ReportLayout& l, const char* utf8Label);
// The margin and a text (UTF-8 in the source).
std::string ReportText(const ReportLayout& l, const char* utf8);
// x with at most six decimals and without the zeros that end them: "95",
// "2.5".
std::string ShortDecimal(double x);
// "95 %", "2,5 %": a level or threshold as a percentage, shortest form.
std::string ReportPercent(double fraction);
// The headings "Valeur" and "Erreur type" over the columns of AddEstimate.
void AddEstimateHeading(std::vector<std::string>& out, const ReportLayout& l);
// The label (UTF-8 in the source), the value and its standard error.
void AddEstimate(std::vector<std::string>& out, const ReportLayout& l, const char* utf8Label,
                 double value, double error);
// "Modèle probit (loi normale)", "Modèle logit (loi logistique)" or
// "Modèle cloglog (loi de Weibull)" (CP850).
std::string ModelText(ToleranceModel model);
// "probit", "logit" or "cloglog": a model's name in every output.
const char* ModelKeyword(ToleranceModel model);
// What the limits of both reports take for the covariance (UTF-8).
constexpr const char* CovarianceText = "Covariance : inverse de l'information attendue (Fisher)";
// An empty line, the title centred, a double rule.
void AddReportHeading(std::vector<std::string>& out, const ReportLayout& l, const std::string& title);
// The empty line that ends a report, and every line cut to 80 columns.
void EndReport(std::vector<std::string>& out);

// "40 animaux, 2 morts"; empty for a control without animals.
std::string ControlText(const ControlGroup& control);

// "Groupes" and "Animaux": the points that are groups and their animals;
// then "Témoin" when the control has animals.
void AddGroupCounts(std::vector<std::string>& out, const ReportLayout& l,
                    std::span<const DoseGroup> groups, const ControlGroup& control);

// AddGroupCounts, then what the control means for the CLx of `fit` (CP850:
// natural mortality estimated, or none) and the points left out.
void AddAnalysedCounts(std::vector<std::string>& out, const ReportLayout& l,
                       std::span<const DoseGroup> groups, const ControlGroup& control,
                       const DoseResponseResult& fit);

// g, and when g >= 1 that no limit exists.
void AddSlopeSignificance(std::vector<std::string>& out, const ReportLayout& l, double g);

}  // namespace cl50
