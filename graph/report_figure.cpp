#include "graph/report_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/outcomes.h"
#include "engine/tolerance.h"
#include "graph/axis_scaling.h"
#include "graph/plot_axes.h"
#include "graph/probit_axis.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "reports/limits_layout.h"
#include "reports/report_language.h"

namespace cl50 {

namespace {

// --- the numbers and texts ----------------------------------------------------

constexpr int SignificantDigits = 4;
constexpr double SmallestFixed = 1e-3;
constexpr double LargestFixed = 1e5;
// U+00A0 (no-break space) before "%" and ":", U+202F between digit groups.
constexpr const char* NoBreakSpace = "\u00A0";
constexpr const char* DigitGroupSpace = "\u202F";

// Fixed text with the language's decimal mark and the groups of a long
// integer part apart.
std::string FixedText(double value, int decimals, ReportLanguage language) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  const std::size_t point = s.find('.');
  if (point != std::string::npos) s[point] = DecimalMark(language);
  const std::size_t digitsStart = s[0] == '-' ? 1 : 0;
  const std::size_t integerEnd = point == std::string::npos ? s.size() : point;
  if (integerEnd - digitsStart >= 5) {
    for (std::size_t at = integerEnd; at > digitsStart + 3; at -= 3)
      s.insert(at - 3, DigitGroupSpace);
  }
  return s;
}

bool IsFixed(double magnitude) { return magnitude >= SmallestFixed && magnitude < LargestFixed; }

int DecimalsFor(double reference) {
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(reference))));
  return std::max(0, SignificantDigits - 1 - exponent);
}

std::string ScientificFigureText(double value, ReportLanguage language) {
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  double mantissa = value / std::pow(10.0, exponent);
  // 9.9996 rounds to 10,00: one more power of ten instead.
  if (std::fabs(std::round(mantissa * 1000) / 1000) >= 10) {
    ++exponent;
    mantissa /= 10;
  }
  return FixedText(mantissa, SignificantDigits - 1, language) + " × " + PowerOfTenText(exponent);
}

// "95 %" in French, "95%" in English.
std::string PercentText(double percent, ReportLanguage language) {
  const std::string number = FigureTickText(percent, language);
  return language == ReportLanguage::French ? number + NoBreakSpace + "%" : number + "%";
}

std::string LevelText(double level, ReportLanguage language) {
  return PercentText(std::round(level * 1000) / 10, language);
}

// A side of the CL50's limits: its number in the CL50's decimals, or the
// word for a side the profile likelihood does not bound or did not find.
std::string SideText(const LimitSide& side, double lc50, ReportLanguage language) {
  switch (side.bound) {
    case LimitBound::NotBounded:
      return std::string(OutcomeSentence(language, Describe(LimitBound::NotBounded)));
    case LimitBound::NoConvergence: return std::string(Say(language, Words::NotFoundCell));
    case LimitBound::Bounded: break;
  }
  return FigureNumber(side.value, lc50, language);
}

std::string EstimateText(const DoseResponseResult& analysis, const LethalRow* median,
                         ReportLanguage language) {
  const double lc50 = median ? median->concentration : std::pow(10.0, analysis.logLc50);
  std::string text = Fill(language, Words::FigureEstimate, {FigureNumber(lc50, lc50, language)});
  if (median && median->hasLimits)
    text +=
        Fill(language, Words::FigureLimits,
             {SideText(median->lower, lc50, language), SideText(median->upper, lc50, language)});
  if (median && !median->hasLimits) text += Say(language, Words::FigureNoLimits);
  if (analysis.mortalityEstimated)
    text += Fill(language, Words::FigureNaturalMortality,
                 {PercentText(std::round(analysis.naturalMortality * 1000) / 10, language)});
  return text;
}

std::string CurveName(const Curve& curve, ReportLanguage language) {
  std::string name = Cp850ToUtf8(Trim(curve.title));
  return name.empty() ? std::string(Say(language, Words::FigureUntitled)) : name;
}

std::string LegendOf(const Curve& curve, const DoseResponseResult& analysis,
                     ReportLanguage language) {
  if (analysis.outcome != FitOutcome::Ok)
    return Fill(
        language, Words::FigureNoEstimate,
        {CurveName(curve, language), OutcomeSentence(language, Describe(analysis.outcome))});
  // The CL50 of the analysis, also when it was not among the percentages
  // asked.
  const LethalConcentration lc = LethalConcentrationAt(analysis, 50, {});
  LethalRow median;
  median.concentration = lc.concentration;
  median.hasLimits = lc.hasLimits;
  median.lower = {LimitBound::Bounded, lc.lowerLog, lc.lower};
  median.upper = {LimitBound::Bounded, lc.upperLog, lc.upper};
  return FigureLegendOf(curve, analysis, &median, "", language);
}

}  // namespace

std::string FigureNumber(double value) { return FigureNumber(value, value); }

std::string FigureLegendOf(const Curve& curve, const DoseResponseResult& analysis,
                           const LethalRow* median, std::string_view suffix,
                           ReportLanguage language) {
  return Fill(
      language, Words::FigureLegend,
      {CurveName(curve, language), EstimateText(analysis, median, language) + std::string(suffix)});
}

std::string FigureEstimateText(double lc50, bool hasLimits, double lower, double upper,
                               ReportLanguage language) {
  // No-break spaces keep "CL50 = x" and the bracket each on one line.
  std::string text = Fill(language, Words::FigureEstimate, {FigureNumber(lc50, lc50, language)});
  if (hasLimits)
    text += Fill(language, Words::FigureLimits,
                 {FigureNumber(lower, lc50, language), FigureNumber(upper, lc50, language)});
  return text;
}

std::string FigureNumber(double value, double reference) {
  return FigureNumber(value, reference, ReportLanguage::French);
}

std::string FigureTickText(double value, ReportLanguage language) {
  std::string text = FormatTickLabel(value);
  std::replace(text.begin(), text.end(), '.', DecimalMark(language));
  return text;
}

std::string PowerOfTenText(int exponent) {
  static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "10⁻" : "10";
  for (char c : std::to_string(std::abs(exponent))) text += digits[c - '0'];
  return text;
}

std::string FigureNumber(double value, double reference, ReportLanguage language) {
  if (!std::isfinite(value)) return value > 0 ? "∞" : value < 0 ? "−∞" : "?";
  if (value == 0) return "0";
  if (!std::isfinite(reference) || reference == 0) reference = value;
  if (!IsFixed(std::fabs(reference))) return ScientificFigureText(value, language);
  const int decimals = DecimalsFor(reference);
  // A value that these decimals would write as 0 (a lower limit far below
  // its estimate) keeps its digits in scientific notation.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) return ScientificFigureText(value, language);
  return FixedText(value, decimals, language);
}

FigureSeries FigureSeriesOf(const Curve& curve, const DoseResponseResult& analysis, bool band,
                            ReportLanguage language) {
  FigureSeries series;
  series.legend = LegendOf(curve, analysis, language);
  for (int i = 0; i < UsedPoints(curve); ++i) {
    const DosePoint& point = curve.points[i];
    if (!IsObservedPoint(point)) continue;
    series.points.push_back({point.concentration, static_cast<double>(point.killed) / point.total});
  }
  if (analysis.outcome == FitOutcome::Ok) {
    series.hasFit = true;
    series.model = analysis.model;
    series.intercept = analysis.intercept;
    series.slope = analysis.slope;
    series.naturalMortality = analysis.naturalMortality;
    if (band) series.band = FiducialBandOf(analysis);
  }
  return series;
}

ReportFigure PlotReportFigure(const std::vector<Curve>& curves,
                              const std::vector<DoseResponseResult>& analyses, double level,
                              AxisKind mortalityAxis, bool band, ReportLanguage language) {
  ReportFigure figure;
  figure.language = language;
  figure.mortalityAxis = mortalityAxis;
  bool anyFit = false;
  ToleranceModel model = ToleranceModel::Probit;
  for (std::size_t k = 0; k < curves.size() && k < analyses.size(); ++k) {
    figure.curves.push_back(FigureSeriesOf(curves[k], analyses[k], band, language));
    figure.xTitle = Cp850ToUtf8(Trim(curves[k].abscissaTitle));
    if (analyses[k].outcome == FitOutcome::Ok) {
      anyFit = true;
      model = analyses[k].model;
    }
  }
  if (figure.xTitle.empty()) figure.xTitle = Say(language, Words::FigureConcentration);
  const std::string levelText = LevelText(level, language);
  if (anyFit)
    figure.notes.push_back(Fill(language, Words::FigureModelNote, {ModelKeyword(model), levelText}));
  if (anyFit && band) figure.notes.push_back(Fill(language, Words::FigureBandNote, {levelText}));
  if (mortalityAxis == Probit) figure.notes.push_back(std::string(Say(language, Words::FigureProbitNote)));
  return figure;
}

}  // namespace cl50
