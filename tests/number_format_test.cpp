#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/number_format.h"

namespace cl50 {

namespace {

struct FixedCase {
  double value;
  const char* withZeros;
  const char* withoutZeros;
};

// The default format: 11 columns, 4 decimals, fixed notation.
const FixedCase DefaultCases[] = {
    {12.5, "    12.5000", "    12.5   "},
    {0, "     0.0000", "     0     "},
    {100, "   100.0000", "   100     "},
    {-0.001234, "    -0.0012", "    -0.0012"},
    {-0.00001, "    -0.0000", "    -0     "},
    {123456789, "123456789.0000", "123456789     "},
    {0.00005, "     0.0001", "     0.0001"},
    {-0.00005, "    -0.0001", "    -0.0001"},
    {9.99995, "    10.0000", "    10     "},
    {-999.99996, " -1000.0000", " -1000     "},
    {0.125, "     0.1250", "     0.125 "},
    {-0.0, "     0.0000", "     0     "},
    // Below 0.01405 in binary, but its 18-digit conversion is 0.0140500...0,
    // which rounds half away from zero.
    {0.01405, "     0.0141", "     0.0141"},
    {0.02495, "     0.0250", "     0.025 "},
    // Below their halves in binary, and so in 18 digits: rounded down.
    {0.00015, "     0.0001", "     0.0001"},
    {1234567.00005, "1234567.0000", "1234567     "},
    {99999999999.99995, "100000000000.0000", "100000000000     "},
    // Digits past the 18th are zeros.
    {1e35, "99999999999999996900000000000000000.0000", "99999999999999996900000000000000000     "},
};

TEST(FormatReal, DefaultFixedFormat) {
  NumberFormatSettings format;
  for (const FixedCase& c : DefaultCases) {
    format.writeTrailingZeros = true;
    EXPECT_EQ(FormatReal(c.value, format), c.withZeros) << c.value;
    format.writeTrailingZeros = false;
    EXPECT_EQ(FormatReal(c.value, format), c.withoutZeros) << c.value;
  }
}

TEST(FormatReal, ZeroAsBlanksWhenNullValuesAreNotWritten) {
  NumberFormatSettings format;
  format.writeNullValues = false;
  EXPECT_EQ(FormatReal(0, format), std::string(11, ' '));
  EXPECT_EQ(FormatReal(-0.0, format), std::string(11, ' '));
  EXPECT_EQ(FormatReal(0.00001, format), "     0.0000");
  format.totalWidth = 8;
  EXPECT_EQ(FormatReal(0, format), std::string(8, ' '));
}

TEST(FormatReal, NoDecimalsKeepsTheIntegerDigits) {
  const NumberFormatSettings format{.digitsAfter = 0, .writeTrailingZeros = false};
  EXPECT_EQ(FormatReal(120, format), "        120");
  EXPECT_EQ(FormatReal(2.5, format), "          3");
  EXPECT_EQ(FormatReal(-2.5, format), "         -3");
  EXPECT_EQ(FormatReal(0.4, format), "          0");
}

TEST(FormatReal, FloatingNotation) {
  NumberFormatSettings format{.totalWidth = 14, .digitsBefore = 3, .floatingNotation = true};
  EXPECT_EQ(FormatReal(12.5, format), "  1.2500E+0001");
  EXPECT_EQ(FormatReal(-0.001234, format), " -1.2340E-0003");
  EXPECT_EQ(FormatReal(0, format), "  0.0000E+0000");
  EXPECT_EQ(FormatReal(9.99996, format), "  1.0000E+0001");
  EXPECT_EQ(FormatReal(1.7E308, format), "  1.7000E+0308");
  EXPECT_EQ(FormatReal(4.9e-324, format), "  4.9407E-0324");
  // Trailing zeros are only blanked in fixed notation.
  format.writeTrailingZeros = false;
  EXPECT_EQ(FormatReal(12.5, format), "  1.2500E+0001");
}

TEST(FormatReal, FloatingNotationWithoutDecimalsKeepsOneDigitAfterThePoint) {
  const NumberFormatSettings format{
      .totalWidth = 10, .digitsBefore = 3, .digitsAfter = 0, .floatingNotation = true};
  EXPECT_EQ(FormatReal(12.5, format), "  1.3E+0001");
  EXPECT_EQ(FormatReal(-0.5, format), " -5.0E-0001");
}

TEST(FormatReal, FloatingNotationHasAtMost18Digits) {
  const NumberFormatSettings format{.totalWidth = 30, .digitsAfter = 20, .floatingNotation = true};
  EXPECT_EQ(FormatReal(0.1, format), "     1.00000000000000006E-0001");
}

// Away from the halves, the fixed digits of the quick way are those of the
// value's exact rounding (std::to_chars): random values of every size, signs,
// decimals, whole numbers and the values just around 2^52 and 2^53.
TEST(FormatReal, FixedDigitsAreTheValueRounded) {
  std::mt19937_64 random(1935);
  std::uniform_real_distribution<double> unit(1, 10);
  std::uniform_int_distribution<int> exponent(-8, 14), decimals(0, 10);
  std::vector<double> values = {4503599627370495.5, 4503599627370497.0, 9007199254740991.0, 3.0};
  for (int k = 0; k < 100000; ++k)
    values.push_back((k % 2 ? -1 : 1) * unit(random) * std::pow(10.0, exponent(random)));
  for (double x : values) {
    const int d = decimals(random);
    if (std::fabs(x) * std::pow(10.0, d) >= 1e14) continue;  // beyond the quick way
    char exact[400];
    const std::string expected(exact, std::to_chars(exact, exact + sizeof exact, x,
                                                    std::chars_format::fixed, d).ptr);
    // A value near a half goes the 18-digit way, which may differ by design.
    const double scaled = std::fabs(x) * std::pow(10.0, d);
    if (std::fabs(scaled - std::floor(scaled) - 0.5) < 0.01) continue;
    NumberFormatSettings format;
    format.digitsAfter = static_cast<int16_t>(d);
    format.totalWidth = 40;
    EXPECT_EQ(Trim(FormatReal(x, format)), expected)
        << x << " " << d;
  }
}

TEST(FormatReal, HugeValuesTurnScientificInFixedNotation) {
  NumberFormatSettings format;
  EXPECT_EQ(FormatReal(1e36, format), " 1.00000000000000004E+0036");
  EXPECT_EQ(FormatReal(-1.7E308, format), "-1.69999999999999994E+0308");
  format.writeTrailingZeros = false;
  EXPECT_EQ(FormatReal(1e36, format), " 1.00000000000000004E+0036");
}

// The scientific text of the listings, the .DAT files and the parameter
// file: exact ties round away from zero, as in fixed notation.
struct ScientificCase {
  double value;
  int digits;
  const char* text;
};

const ScientificCase ScientificCases[] = {
    {1.03125, 5, " 1.0313E+0000"},
    {-1.03125, 5, "-1.0313E+0000"},
    {1.0078125, 7, " 1.007813E+0000"},
    {12345.625, 7, " 1.234563E+0004"},
    {2.5, 2, " 2.5E+0000"},
    {0.25, 1, " 2.5E-0001"},  // at least two digits
    {99999.5, 5, " 1.0000E+0005"},
    {0.125, 5, " 1.2500E-0001"},
    {0.0, 5, " 0.0000E+0000"},
    {-0.0, 5, " 0.0000E+0000"},
    {1e-300, 7, " 1.000000E-0300"},
    {4.9e-324, 5, " 4.9407E-0324"},
    {-1.7e308, 5, "-1.7000E+0308"},
    // Below 0.01405 in binary, but its 18-digit conversion is 0.0140500...0.
    {0.01405, 3, " 1.41E-0002"},
    {0.1, 30, " 1.00000000000000006E-0001"},  // at most 18 digits
    {std::numeric_limits<double>::quiet_NaN(), 5, "NAN"},
    {-std::numeric_limits<double>::infinity(), 5, "-INF"},
};

TEST(ScientificText, RoundsHalfAwayFromZeroOnEighteenDigits) {
  for (const ScientificCase& c : ScientificCases)
    EXPECT_EQ(ScientificText(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

// The reports' form: as many exponent digits as asked, more when the
// exponent needs them.
TEST(ScientificText, TakesTheExponentDigitsAsked) {
  const struct {
    double value;
    int digits, exponentDigits;
    const char* text;
  } cases[] = {
      {3.8123e-6, 4, 2, " 3.812E-06"},       {1.2345e13, 4, 2, " 1.235E+13"},
      {-3.8e-6, 4, 2, "-3.800E-06"},         {2.2250738585072014e-308, 4, 2, " 2.225E-308"},
      {1.7e308, 4, 2, " 1.700E+308"},        {5, 3, 1, " 5.00E+0"},
      {5e-10, 3, 4, " 5.00E-0010"},          {0.0, 3, 2, " 0.00E+00"},
      {1.25e-5, 2, 0, " 1.3E-5"},  // one digit at least
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScientificText(c.value, c.digits, c.exponentDigits), c.text) << c.value;
}

TEST(CountText, TheNounAgreesWithTheCount) {
  EXPECT_EQ(CountText(0, "mort", "morts"), "0 mort");
  EXPECT_EQ(CountText(1, "mort", "morts"), "1 mort");
  EXPECT_EQ(CountText(2, "mort", "morts"), "2 morts");
  EXPECT_EQ(CountText(1, "animal", "animaux"), "1 animal");
  EXPECT_EQ(CountText(10000, "animal", "animaux"), "10000 animaux");
}

TEST(FormatReal, ResultsAreCutTo80Characters) {
  NumberFormatSettings format;
  format.totalWidth = 120;
  EXPECT_EQ(FormatReal(1, format).size(), 80u);
  format.writeNullValues = false;
  EXPECT_EQ(FormatReal(0, format), std::string(80, ' '));
}

TEST(FormatInteger, WidthIsDigitsBeforePlusTwo) {
  NumberFormatSettings format;
  EXPECT_EQ(FormatInteger(20, format), "    20");
  EXPECT_EQ(FormatInteger(-5, format), "    -5");
  EXPECT_EQ(FormatInteger(0, format), "     0");
  EXPECT_EQ(FormatInteger(-32768, format), "-32768");
  format.digitsBefore = 1;
  EXPECT_EQ(FormatInteger(12345, format), "12345");
  format.writeNullValues = false;
  EXPECT_EQ(FormatInteger(0, format), "   ");
}

TEST(TextOperations, TrimPadReplicate) {
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(PadRight("abc", 2), "abc");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("abc", 2), "abc");
  EXPECT_EQ(Replicate('x', 0), "");
  EXPECT_EQ(Replicate('x', -3), "");
  EXPECT_EQ(Replicate('\xcd', 3), "\xcd\xcd\xcd");
  EXPECT_EQ(Replicate('=', 255), std::string(80, '='));
}

TEST(TextOperations, ArgumentsAndResultsAreCutTo80) {
  std::string long100(100, 'a');
  EXPECT_EQ(PadLeft(long100, 5), std::string(80, 'a'));
  EXPECT_EQ(PadRight("a", 200).size(), 80u);
  EXPECT_EQ(TrimLeft(" " + long100), std::string(79, 'a'));
  EXPECT_EQ(CentreLine(long100), std::string(80, 'a'));
}

TEST(TextOperations, CentreLine) {
  EXPECT_EQ(CentreLine("Essai"), std::string(37, ' ') + "Essai");
  std::string text79(79, 'x');
  EXPECT_EQ(CentreLine(text79), text79);
  EXPECT_EQ(CentreLine(""), std::string(40, ' '));
}

}  // namespace

}  // namespace cl50
