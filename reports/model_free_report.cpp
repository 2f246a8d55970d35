#include "reports/model_free_report.h"

#include <algorithm>
#include <cmath>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/number_parse.h"

namespace cl50 {

namespace {

// The names of the rows of the estimate: "Log CL50", "CL50".
constexpr int NameWidth = 10;

std::string Plain(const ReportLayout& l, double x) { return Trim(ReportNumber(l, x)); }

// The label, the number in its column, then `note` (CP850) after it.
void AddValue(std::vector<std::string>& out, const ReportLayout& l, const char* label, double value,
              const std::string& note = "") {
  std::string line = ReportLabel(l, label);
  AppendNumberColumn(line, l, value);
  AppendToLine(line, note);
  out.push_back(line);
}

// --- The trimmed Spearman–Kärber estimate ------------------------------------------

// A refusal that the smoothed, corrected curve itself explains.
bool RefusedOnTheCurve(SpearmanKarberStatus status) {
  return status == SpearmanKarberStatus::NeverReachesHalf ||
         status == SpearmanKarberStatus::NeverBelowHalf || status == SpearmanKarberStatus::TrimTooLarge ||
         status == SpearmanKarberStatus::TrimTooSmall;
}

void AddSmoothing(std::vector<std::string>& out, const ReportLayout& l, const SpearmanKarberResult& r,
                  bool withControl) {
  if (withControl)
    AddValue(out, l, "Mortalité du témoin", r.controlMortality, "  lissée ; correction d'Abbott"_cp);
  out.push_back(ReportLabel(l, "Lissage") +
                (r.pooled ? "groupes regroupés"_cp : "aucun (mortalités croissantes)"_cp));
}

void AddTrim(std::vector<std::string>& out, const ReportLayout& l, const SpearmanKarberResult& r) {
  if (r.status == SpearmanKarberStatus::Ok) {
    AddValue(out, l, "Troncature", 100 * r.trim, r.automaticTrim ? " % (automatique)" : " % (choisi)");
  } else if (r.status == SpearmanKarberStatus::TrimTooSmall) {
    AddValue(out, l, "Troncature nécessaire", 100 * r.trim, " %");
  }
}

// Log CL50 and CL50 as a table, each with its value, the standard error
// (of the log) and the limits when they exist.
void AddEstimateRows(std::vector<std::string>& out, const ReportLayout& l, const SpearmanKarberResult& r) {
  std::vector<const char*> names = {"Valeur", "Erreur type"};
  if (r.limitsDefined) names.insert(names.end(), {"Limite inf.", "Limite sup."});
  const std::string lc50 = WithUnit(l, "CL50");
  const int nameWidth = std::max(NameWidth, static_cast<int>(lc50.size()));
  std::string heading = l.rules.margin + std::string(nameWidth, ' ');
  for (const char* name : names) AppendPaddedColumn(heading, name, l.width);
  out.push_back(heading);
  out.push_back(ReportLineOf(l, l.rules.rule));
  std::string logRow = l.rules.margin + PadRight("Log CL50", nameWidth);
  std::string row = l.rules.margin + PadRight(lc50, nameWidth);
  AppendColumn(logRow, ReportNumber(l, r.logLc50));
  AppendColumn(logRow, ReportNumber(l, r.standardError));
  AppendNumberColumn(row, l, r.lc50);
  AppendColumn(row, std::string(static_cast<std::size_t>(l.width), ' '));
  if (r.limitsDefined) {
    AppendColumn(logRow, ReportNumber(l, r.logLower));
    AppendColumn(logRow, ReportNumber(l, r.logUpper));
    AppendNumberColumn(row, l, r.lower);
    AppendNumberColumn(row, l, r.upper);
  }
  out.push_back(logRow);
  out.push_back(TrimRight(row));
  out.push_back(ReportLineOf(l, l.rules.rule));
  if (r.limitsDefined) {
    AddValue(out, l, "Quantile", r.quantile, "  loi normale");
  } else {
    out.push_back(ReportText(l, "Limites non définies : aucune mortalité partielle dans la zone tronquée"));
  }
}

// The groups by increasing concentration: observed, smoothed, corrected for
// the control (with one) and, inside the trimmed range, rescaled.
void AddGroupTable(std::vector<std::string>& out, const ReportLayout& l, const SpearmanKarberResult& r,
                   bool withControl) {
  const bool trimmed = r.status == SpearmanKarberStatus::Ok;
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  std::string heading = l.rules.margin + PadLeft("log Conc.", l.width);
  AppendPaddedColumn(heading, "Animaux", ReportCountWidth);
  AppendPaddedColumn(heading, "Morts", ReportCountWidth);
  std::vector<const char*> names = {"p obs.", "p lissée"};
  if (withControl) names.push_back("p corrigée");
  if (trimmed) names.push_back("p tronquée");
  for (const char* name : names) AppendPaddedColumn(heading, Utf8ToCp850(name), l.width);
  out.push_back(heading);
  out.push_back(ReportLineOf(l, l.rules.rule));
  for (std::size_t i = 0; i < r.groups.size(); ++i) {
    const SpearmanKarberGroup& g = r.groups[i];
    std::string line = l.rules.margin + ReportNumber(l, g.logConcentration);
    AppendCountColumn(line, l, g.total, ReportCountWidth);
    AppendCountColumn(line, l, g.killed, ReportCountWidth);
    AppendNumberColumn(line, l, g.observed);
    AppendNumberColumn(line, l, g.smoothed);
    if (withControl) AppendNumberColumn(line, l, g.adjusted);
    const int k = static_cast<int>(i);
    if (trimmed && k > r.lowerGroup && k < r.upperGroup)
      AppendNumberColumn(line, l, (g.adjusted - r.trim) / (1 - 2 * r.trim));
    out.push_back(line);
  }
  if (trimmed) {
    out.push_back(ReportLineOf(l, l.rules.rule));
    out.push_back(ReportText(l, "Zone tronquée : log Conc. de ") +
                  Plain(l, r.trimmedCurve.front().logConcentration) + " \x85 " +
                  Plain(l, r.trimmedCurve.back().logConcentration));
  }
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
}

void AddSpearmanKarber(std::vector<std::string>& out, const ReportLayout& l, const SpearmanKarberResult& r,
                       bool withControl) {
  if (r.status != SpearmanKarberStatus::Ok) {
    out.push_back(l.rules.margin + SentenceOf(r.status));
    if (!RefusedOnTheCurve(r.status)) {
      out.push_back(ReportLineOf(l, l.rules.doubleRule));
      return;
    }
  }
  AddSmoothing(out, l, r, withControl);
  AddTrim(out, l, r);
  if (r.status == SpearmanKarberStatus::Ok) {
    out.push_back(ReportLineOf(l, l.rules.doubleRule));
    AddEstimateRows(out, l, r);
  }
  AddGroupTable(out, l, r, withControl);
}

// --- The binomial interval ------------------------------------------------------------

std::string HalfPower(int n) { return " - (1/2)^" + std::to_string(n); }

// The confidence in its column with as many decimals as it takes to differ
// from 1: 1 - (1/2)^20 shows as 0.99999905, not as 1.0000. `complement` is
// 1 minus it, from the formula (exact where the confidence itself rounds to
// 1 in a double); below the last decimal a double shows, it is written
// "1 - 8.6736E-19".
std::string ConfidenceNumber(const ReportLayout& l, double confidence, double complement) {
  std::string text = ReportNumber(l, confidence);
  double shown = 0;
  if (!(complement > 0) || !ParseRealNumber(Trim(text), shown) || shown < 1) return text;
  constexpr int MostDecimals = 15;
  const int decimals = static_cast<int>(std::ceil(-std::log10(2 * complement)));
  if (decimals > MostDecimals)
    return PadLeft("1 - " + Trim(ScientificText(complement, 5, ReportExponentDigits)), l.width);
  NumberFormatSettings fixed = l.format;
  fixed.floatingNotation = false;
  fixed.writeTrailingZeros = true;
  fixed.digitsAfter = static_cast<int16_t>(decimals);
  return FormatReal(confidence, fixed);
}

void AddBinomialInterval(std::vector<std::string>& out, const ReportLayout& l,
                         const BinomialIntervalResult& b, bool withControl) {
  if (withControl) out.push_back(ReportText(l, "Le témoin n'intervient pas dans l'intervalle"));
  if (b.status != BinomialStatus::Ok) out.push_back(l.rules.margin + SentenceOf(b.status));
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  const bool below = !std::isnan(b.noneKilledConcentration);
  const bool above = !std::isnan(b.allKilledConcentration);
  std::string formula = "  = 1";
  if (below) {
    AddValue(out, l, "Dernière conc. à 0 %", b.noneKilledConcentration,
             "  " + CountText(b.noneKilledTotal, "animal", "animaux"));
    formula += HalfPower(b.noneKilledTotal);
  }
  if (above) {
    AddValue(out, l, "Première conc. à 100 %", b.allKilledConcentration,
             "  " + CountText(b.allKilledTotal, "animal", "animaux"));
    formula += HalfPower(b.allKilledTotal);
  }
  if (b.status == BinomialStatus::Ok) {
    std::string line = l.rules.margin + PadRight(WithUnit(l, "CL50"), ReportLabelWidth) + "= ";
    AppendNumberColumn(line, l, b.lc50);
    AppendToLine(line, "  moyenne géométrique"_cp);
    out.push_back(line);
    AddValue(out, l, "Log CL50", b.logLc50);
  }
  const double complement = (below ? std::ldexp(1.0, -b.noneKilledTotal) : 0.0) +
                            (above ? std::ldexp(1.0, -b.allKilledTotal) : 0.0);
  std::string line = ReportLabel(l, "Confiance");
  AppendColumn(line, ConfidenceNumber(l, b.confidence, complement));
  AppendToLine(line, formula);
  out.push_back(line);
  if (b.status == BinomialStatus::Ok) {
    out.push_back(ReportText(l, "La CL50 est entre ") + Plain(l, b.lower) + " et " + Plain(l, b.upper) +
                  " avec cette confiance");
  } else if (below) {
    out.push_back(ReportText(l, "La CL50 dépasse ") + Plain(l, b.lower) + " avec cette confiance");
  } else {
    out.push_back(ReportText(l, "La CL50 est sous ") + Plain(l, b.upper) + " avec cette confiance");
  }
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
}

}  // namespace

void AddEstimateWithoutModel(std::vector<std::string>& out, const ReportLayout& l,
                             std::span<const DoseGroup> groups, const SpearmanKarberOptions& options,
                             const ModelFreeEstimate& estimate, ModelFreeLines how) {
  if (how.headed) AddReportHeading(out, l, "Estimation sans modèle"_cp);
  out.push_back(estimate.binomial
                    ? ReportText(l, "Intervalle binomial : aucune mortalité partielle")
                    : ReportText(l, "Spearman-Kärber tronquée, limites à ") +
                          ReportPercent(options.confidence) + Utf8ToCp850(" (méthode delta)"));
  if (!how.counted) AddGroupCounts(out, l, groups, options.control.value_or(ControlGroup{}));
  const bool withControl = options.control.has_value();
  if (estimate.binomial) {
    AddBinomialInterval(out, l, estimate.interval, withControl);
  } else {
    AddSpearmanKarber(out, l, estimate.spearmanKarber, withControl);
  }
}

}  // namespace cl50
