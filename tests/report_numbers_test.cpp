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

// The columns a report line is built with, appended in place, are what the
// texts of ReportNumber, ReportCount and PadLeft would add: after a blank or
// a letter, near the 80th column, in every format.
TEST(ReportNumber, ColumnsAppendedInPlaceAreTheTextsAdded) {
  NumberFormatSettings usual, floating, shortened, narrow, blanks;
  floating.floatingNotation = true;
  floating.totalWidth = ColumnWidthOf(floating);
  shortened.writeTrailingZeros = false;
  narrow.digitsAfter = 0;
  narrow.totalWidth = 5;
  blanks.writeNullValues = false;
  const double values[] = {0.0, -0.0, 0.8879, -0.5, 1.0, 5.5e-5, 3.8e-6, 140.2723, -12345.6789,
                           1234567.5, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 0.05, 0.99995};
  const long counts[] = {0, 7, -3, 160, 32767, 40000, -40000};
  for (const NumberFormatSettings& format : {usual, floating, shortened, narrow, blanks}) {
    const ReportLayout l = MakeReportLayout(format);
    for (const std::string& start :
         {std::string("      p ="), std::string("  2.50 p = "), std::string(76, 'x')}) {
      for (double x : values) {
        std::string line = start, expected = start;
        AppendNumberColumn(line, l, x);
        AppendColumn(expected, ReportNumber(l, x));
        EXPECT_EQ(line, expected) << x;
        std::string text = start;
        AppendFormattedReal(text, x, format);
        EXPECT_EQ(text, start + FormatReal(x, format)) << x;
      }
      for (long n : counts) {
        for (int width : {3, 8, 11, 90}) {
          std::string line = start, expected = start;
          AppendCountColumn(line, l, n, width);
          AppendColumn(expected, ReportCount(l, n, width));
          EXPECT_EQ(line, expected) << n << " " << width;
        }
      }
      for (int width : {0, 4, 11, 79, 85, 200}) {
        std::string line = start, expected = start;
        AppendPaddedColumn(line, "Erreur type", width);
        AppendColumn(expected, PadLeft("Erreur type", width));
        EXPECT_EQ(line, expected) << width;
      }
    }
  }
}

// Whole percentages are their digits, as printf's six decimals less their
// zeros write them.
TEST(ShortDecimal, WholeAndFractionalValues) {
  const struct {
    double x;
    const char* text;
  } cases[] = {{10, "10"}, {95, "95"}, {0, "0"}, {-0.0, "-0"}, {-5, "-5"}, {2.5, "2.5"},
               {0.1234567, "0.123457"}, {99.9999999, "100"}, {1e14, "100000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(ShortDecimal(c.x), c.text) << c.x;
}

}  // namespace

}  // namespace cl50
