#include "reports/limits_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Whether the eight bytes hold a digit from 1 to 9: a byte above '0' and
// below ':' (the classic test of a byte between m and n in a word).
bool HasNonZeroDigit(const char* bytes) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  const uint64_t low = w & (Ones * 0x7F);
  return ((Ones * (0x7F + ':') - low) & ~w & (low + Ones * (0x7F - '0')) & (Ones * 0x80)) != 0;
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

void AppendReportNumber(std::string& out, const ReportLayout& l, double x) {
  const std::size_t start = out.size();
  AppendFormattedReal(out, x, l.format);
  if (l.format.floatingNotation || x == 0 || !std::isfinite(x)) return;
  // A value never vanishes into 0.0000, nor widens its column: one blank
  // at least stays before the digits. Most numbers fill their column
  // exactly, a blank first, with a digit 1 to 9 among their last eight.
  const std::size_t size = out.size() - start;
  if (size >= 8 && static_cast<int>(size) == l.width && (out[start] == ' ' || out.back() == ' ') &&
      HasNonZeroDigit(out.data() + out.size() - 8))
    return;
  std::size_t first = start, end = out.size();
  while (first < end && out[first] == ' ') ++first;
  while (end > first && out[end - 1] == ' ') --end;
  const std::string_view digits = std::string_view(out).substr(first, end - first);
  if (!ShowsAsZero(digits) && static_cast<int>(digits.size()) < l.width) return;
  out.resize(start);
  out += ScientificCell(x, l.width);
}

std::string ReportNumber(const ReportLayout& l, double x) {
  std::string text;
  AppendReportNumber(text, l, x);
  return text;
}

void AppendNumberColumn(std::string& line, const ReportLayout& l, double x) {
  // AppendColumn(line, ReportNumber(l, x)) without the number's own string.
  const std::size_t start = line.size();
  AppendReportNumber(line, l, x);
  if (start > 0 && line.size() > start && line[start - 1] != ' ' && line[start] != ' ')
    line.insert(start, 1, ' ');
  if (line.size() > static_cast<std::size_t>(ReportLineWidth)) line.resize(ReportLineWidth);
}

std::string WithUnit(const ReportLayout& l, const char* utf8Heading) {
  std::string heading = Utf8ToCp850(utf8Heading);
  if (l.unit.empty()) return heading;
  const std::string unit = Trim(l.unit);
  return unit.empty() ? heading : heading + " (" + unit + ")";
}

std::string ReportCount(const ReportLayout& l, long n, int width) {
  const bool small =
      n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max();
  std::string text = small ? FormatInteger(static_cast<int16_t>(n), l.format) : std::to_string(n);
  return static_cast<int>(text.size()) < width ? PadLeft(text, width) : text;
}

void AppendCountColumn(std::string& line, const ReportLayout& l, long n, int width) {
  const bool small =
      n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max();
  AppendPaddedColumn(line, small ? FormatInteger(static_cast<int16_t>(n), l.format) : std::to_string(n),
                     width);
}

std::string ReportLineOf(const ReportLayout& l, const std::string& text) {
  if (l.spareLines == nullptr || l.spareLines->empty()) {
    std::string line;
    line.reserve(std::max<std::size_t>(ReportLineWidth, text.size()));
    line += text;
    return line;
  }
  std::string line = std::move(l.spareLines->back());
  l.spareLines->pop_back();
  line.assign(text);
  return line;
}

std::string ReportLineStart(const ReportLayout& l) { return ReportLineOf(l, l.rules.margin); }

std::string ReportLabel(const ReportLayout& l, const char* utf8Label) {
  // The label padded to its column as PadRight pads it.
  std::string line = ReportLineStart(l);
  const std::size_t start = line.size();
  AppendUtf8AsCp850(line, utf8Label);
  const std::size_t length = line.size() - start;
  if (length < ReportLabelWidth) line.append(ReportLabelWidth - length, ' ');
  if (length > ReportLineWidth) line.resize(start + ReportLineWidth);
  line += "= ";
  return line;
}

std::string ReportText(const ReportLayout& l, const char* utf8) {
  std::string line = ReportLineStart(l);
  AppendUtf8AsCp850(line, utf8);
  return line;
}

std::string ShortDecimal(double x) {
  // A whole number (10, 50, 90, 95) is its digits; -0 goes the general way,
  // which writes "-0".
  if (x == std::trunc(x) && std::fabs(x) < 1e15 && (x != 0 || !std::signbit(x))) {
    char whole[24];
    char* const end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(x)).ptr;
    return std::string(whole, static_cast<std::size_t>(end - whole));
  }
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
  std::string heading = ReportLineStart(l);
  heading.append(ReportLabelWidth + 2, ' ');
  AppendPaddedColumn(heading, "Valeur", l.width);
  AppendPaddedColumn(heading, "Erreur type", l.width);
  out.push_back(std::move(heading));
}

void AddEstimate(std::vector<std::string>& out, const ReportLayout& l, const char* utf8Label,
                 double value, double error) {
  std::string line = ReportLabel(l, utf8Label);
  AppendNumberColumn(line, l, value);
  AppendNumberColumn(line, l, error);
  out.push_back(std::move(line));
}

std::string ModelText(ToleranceModel model) {
  // Converted once: every curve's report names its model.
  static const std::string probit = "Modèle probit (loi normale)"_cp,
                           logit = "Modèle logit (loi logistique)"_cp,
                           cloglog = "Modèle cloglog (loi de Weibull)"_cp;
  switch (model) {
    case ToleranceModel::Probit: break;
    case ToleranceModel::Logit: return logit;
    case ToleranceModel::Cloglog: return cloglog;
  }
  return probit;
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
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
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
  AppendCountColumn(line, l, counts.groups, l.width);
  out.push_back(std::move(line));
  line = ReportLabel(l, "Animaux");
  AppendCountColumn(line, l, counts.animals, l.width);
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
    AppendCountColumn(line, l, fit.ignoredGroups, l.width);
    out.push_back(std::move(line));
  }
}

void AddSlopeSignificance(std::vector<std::string>& out, const ReportLayout& l, double g) {
  std::string line = ReportLabel(l, "g");
  AppendNumberColumn(line, l, g);
  out.push_back(std::move(line));
  if (!(g < 1)) out.push_back(ReportLineStart(l) + UndefinedLimitsText());
}

}  // namespace cl50
