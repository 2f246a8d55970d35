#include "reports/limits_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/cp850.h"
#include "engine/dose_response.h"
#include "reports/limits_report.h"

namespace cl50 {

ReportLayout MakeReportLayout(const NumberFormatSettings& format) {
  return ReportLayout{format, MakeListingRules(6 * format.totalWidth + 2), format.totalWidth, {}};
}

namespace {

// A fixed text with no digit but zeros: a value the decimals round away.
bool ShowsAsZero(std::string_view fixed) {
  for (char c : fixed)
    if (c != '0' && c != '.' && c != '-') return false;
  return true;
}

// x in scientific notation within `width` columns, a blank or the sign
// first: as many significant digits as fit, two at least.
std::string ScientificCell(double x, int width) {
  // " d.ddddE-dd": the digits and seven more characters.
  int digits = std::max(2, width - 7);
  std::string text = ScientificText(x, digits, ReportExponentDigits);
  if (static_cast<int>(text.size()) > width - 1 && digits > 2)  // a three-digit exponent
    text = ScientificText(x, digits - 1, ReportExponentDigits);
  return PadLeft(text, width);
}

}  // namespace

std::string ReportNumber(const ReportLayout& l, double x) {
  std::string fixed = FormatReal(x, l.format);
  if (l.format.floatingNotation || x == 0 || !std::isfinite(x)) return fixed;
  // A value never vanishes into 0.0000, nor widens its column: one blank
  // at least stays before the digits.
  std::size_t first = 0, end = fixed.size();
  while (first < end && fixed[first] == ' ') ++first;
  while (end > first && fixed[end - 1] == ' ') --end;
  const std::string_view digits = std::string_view(fixed).substr(first, end - first);
  if (!ShowsAsZero(digits) && static_cast<int>(digits.size()) < l.width) return fixed;
  return ScientificCell(x, l.width);
}

std::string WithUnit(const ReportLayout& l, const char* utf8Heading) {
  const std::string heading = Utf8ToCp850(utf8Heading);
  const std::string unit = Trim(l.unit);
  return unit.empty() ? heading : heading + " (" + unit + ")";
}

std::string ReportCount(const ReportLayout& l, long n, int width) {
  const bool small =
      n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max();
  return PadLeft(small ? FormatInteger(static_cast<int16_t>(n), l.format) : std::to_string(n),
                 width);
}

std::string ReportLabel(const ReportLayout& l, const char* utf8Label) {
  // Room for the numbers that follow, in one string.
  std::string line;
  line.reserve(ReportLineWidth);
  line += l.rules.margin;
  line += PadRight(Utf8ToCp850(utf8Label), ReportLabelWidth);
  line += "= ";
  return line;
}

std::string ReportText(const ReportLayout& l, const char* utf8) {
  return l.rules.margin + Utf8ToCp850(utf8);
}

std::string ShortDecimal(double x) {
  // Six decimals as printf's %f writes them (std::to_string's text).
  char digits[400];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, x,
                                         std::chars_format::fixed, 6).ptr);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string ReportPercent(double fraction) {
  std::string text = ShortDecimal(100 * fraction);
  for (char& c : text)
    if (c == '.') c = ',';
  return text + " %";
}

void AddEstimateHeading(std::vector<std::string>& out, const ReportLayout& l) {
  std::string heading = l.rules.margin + std::string(ReportLabelWidth + 2, ' ');
  AppendColumn(heading, PadLeft("Valeur", l.width));
  AppendColumn(heading, PadLeft("Erreur type", l.width));
  out.push_back(std::move(heading));
}

void AddEstimate(std::vector<std::string>& out, const ReportLayout& l, const char* utf8Label,
                 double value, double error) {
  std::string line = ReportLabel(l, utf8Label);
  AppendColumn(line, ReportNumber(l, value));
  AppendColumn(line, ReportNumber(l, error));
  out.push_back(std::move(line));
}

std::string ModelText(ToleranceModel model) {
  switch (model) {
    case ToleranceModel::Probit: break;
    case ToleranceModel::Logit: return "Modèle logit (loi logistique)"_cp;
    case ToleranceModel::Cloglog: return "Modèle cloglog (loi de Weibull)"_cp;
  }
  return "Modèle probit (loi normale)"_cp;
}

const char* ModelKeyword(ToleranceModel model) {
  switch (model) {
    case ToleranceModel::Probit: break;
    case ToleranceModel::Logit: return "logit";
    case ToleranceModel::Cloglog: return "cloglog";
  }
  return "probit";
}

void AddReportHeading(std::vector<std::string>& out, const ReportLayout& l, const std::string& title) {
  out.push_back("");
  out.push_back(CentreLine(title));
  out.push_back(l.rules.doubleRule);
}

void EndReport(std::vector<std::string>& out) {
  out.push_back("");
  for (std::string& line : out)
    if (line.size() > static_cast<size_t>(ReportLineWidth)) line.resize(ReportLineWidth);
}

std::string ControlText(const ControlGroup& control) {
  if (control.total <= 0) return "";
  return CountText(control.total, "animal", "animaux") + ", " +
         CountText(control.killed, "mort", "morts");
}

void AddGroupCounts(std::vector<std::string>& out, const ReportLayout& l,
                    std::span<const DoseGroup> groups, const ControlGroup& control) {
  const GroupCounts counts = UsableGroupCounts(groups);
  std::string line = ReportLabel(l, "Groupes");
  AppendColumn(line, ReportCount(l, counts.groups, l.width));
  out.push_back(std::move(line));
  line = ReportLabel(l, "Animaux");
  AppendColumn(line, ReportCount(l, counts.animals, l.width));
  out.push_back(std::move(line));
  if (control.total <= 0) return;
  line = ReportLabel(l, "Témoin");
  AppendToLine(line, ControlText(control));
  out.push_back(std::move(line));
}

void AddAnalysedCounts(std::vector<std::string>& out, const ReportLayout& l,
                       std::span<const DoseGroup> groups, const ControlGroup& control,
                       const DoseResponseResult& fit) {
  AddGroupCounts(out, l, groups, control);
  if (control.total > 0)
    out.push_back(fit.mortalityEstimated
                      ? ReportText(l, "CLx : x % des animaux épargnés par la mortalité naturelle")
                      : ReportText(l, "Témoin sans mort : mortalité naturelle nulle"));
  if (fit.ignoredGroups > 0) {
    std::string line = ReportLabel(l, "Points écartés");
    AppendColumn(line, ReportCount(l, fit.ignoredGroups, l.width));
    out.push_back(std::move(line));
  }
}

void AddSlopeSignificance(std::vector<std::string>& out, const ReportLayout& l, double g) {
  std::string line = ReportLabel(l, "g");
  AppendColumn(line, ReportNumber(l, g));
  out.push_back(std::move(line));
  if (!(g < 1)) out.push_back(l.rules.margin + UndefinedLimitsText());
}

}  // namespace cl50
