// The numbers of the reports of the analyses ("Limites de confiance",
// "Comparaison de courbes", and fit's and compare's text): the format of
// "Format", but never a number that vanishes into 0.0000 nor one that fills
// its column; the design's listings keep FormatReal's text (number_format_test).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/number_format.h"
#include "reports/limits_layout.h"

namespace cl50 {

namespace {

TEST(ReportNumber, SmallAndWideValuesTurnScientificInTheirColumn) {
  const struct {
    double value;
    int digitsAfter;
    const char* text;
  } cases[] = {
      {3.8e-6, 4, "  3.800E-06"},  // a limit that 4 decimals would write 0.0000
      {-3.8e-6, 4, " -3.800E-06"},
      {0.00005, 4, "     0.0001"},  // rounds up to a digit: fixed
      {0.0, 4, "     0.0000"},     // zero is no vanished value
      {1.5, 4, "     1.5000"},
      {12345.6789, 4, " 12345.6789"},  // the sign's column, a blank left
      {-12345.6789, 4, " -1.235E+04"},
      {1234567.5, 4, "  1.235E+06"},
      {1.2345678e13, 4, "  1.235E+13"},
      {4.6e-12, 2, "  4.6E-12"},  // 9 columns: two significant digits
      {2.2250738585072014e-308, 4, "  2.23E-308"},  // three exponent digits
      {4.6e-12, 10, "  4.600000000E-12"},  // 17 columns: ten digits
      {0.3, 0, " 3.0E-01"},  // no decimal: too wide for 7 columns, still shown
      {0.6, 0, "      1"},
  };
  for (const auto& c : cases) {
    NumberFormatSettings format;
    format.digitsAfter = static_cast<int16_t>(c.digitsAfter);
    format.totalWidth = ColumnWidthOf(format);
    EXPECT_EQ(ReportNumber(MakeReportLayout(format), c.value), c.text) << c.value;
  }
}

// "Format"'s choices stay: its floating notation, zeros as blanks, and the
// trailing zeros left out (a value that shows as "0" is still turned).
TEST(ReportNumber, FollowsTheChoicesOfFormat) {
  NumberFormatSettings floating{.totalWidth = 14, .digitsBefore = 3, .floatingNotation = true};
  EXPECT_EQ(ReportNumber(MakeReportLayout(floating), 3.8e-6), FormatReal(3.8e-6, floating));
  NumberFormatSettings blanks;
  blanks.writeNullValues = false;
  EXPECT_EQ(ReportNumber(MakeReportLayout(blanks), 0.0), std::string(11, ' '));
  NumberFormatSettings shortened;
  shortened.writeTrailingZeros = false;
  EXPECT_EQ(ReportNumber(MakeReportLayout(shortened), 12.5), "    12.5   ");
  EXPECT_EQ(ReportNumber(MakeReportLayout(shortened), 3.8e-6), "  3.800E-06");
  EXPECT_EQ(ReportNumber(MakeReportLayout(NumberFormatSettings{}),
                         std::numeric_limits<double>::quiet_NaN()),
            FormatReal(std::numeric_limits<double>::quiet_NaN(), NumberFormatSettings{}));
}

}  // namespace

}  // namespace cl50
