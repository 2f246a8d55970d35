#include "reports/report_number.h"

#include <cmath>

#include "model/number_format.h"
#include "reports/limits_layout.h"

namespace cl50 {

namespace {

constexpr int SignificantDigits = 4;

std::string WithMark(std::string text, ReportLanguage language) {
  const char mark = DecimalMark(language);
  for (char& c : text)
    if (c == '.') c = mark;
  return text;
}

// The program's scientific text with two exponent digits at least, as
// documents write them: "3.812E-06".
std::string Scientific(double value) { return Trim(ScientificText(value, SignificantDigits, 2)); }

}  // namespace

std::string DocumentNumber(double value, ReportLanguage language, int decimals) {
  if (std::isnan(value)) return "—";
  if (std::isinf(value)) return value > 0 ? "∞" : "−∞";
  NumberFormatSettings format;
  format.digitsAfter = static_cast<int16_t>(decimals);
  format.totalWidth = 0;
  const std::string fixed = FormatReal(value, format);
  const bool vanishes = value != 0 && fixed.find_first_not_of("-0.") == std::string::npos;
  if (vanishes || static_cast<int>(fixed.size()) > DocumentNumberWidth)
    return WithMark(Scientific(value), language);
  return WithMark(fixed, language);
}

std::string DocumentCount(long count) { return std::to_string(count); }

std::string DocumentDecimal(double x, ReportLanguage language) {
  return WithMark(ShortDecimal(x), language);
}

std::string DocumentPercent(double fraction, ReportLanguage language) {
  const std::string number = DocumentDecimal(100 * fraction, language);
  return language == ReportLanguage::French ? number + "\u00A0%" : number + "%";
}

}  // namespace cl50
