#pragma once
// How every number of a screen, listing or file is written.
#include <cstdint>
#include <string>

namespace cl50 {

struct NumberFormatSettings {
  int16_t totalWidth = 11;
  int16_t digitsBefore = 4;
  int16_t digitsAfter = 4;
  bool floatingNotation = false;
  bool writeNullValues = true;
  bool writeTrailingZeros = true;

  bool operator==(const NumberFormatSettings&) const = default;
};

extern NumberFormatSettings NumberFormat;

void ResetNumberFormat();

// The same format without trailing zeros: fields show 0.5, not 0.5000.
constexpr NumberFormatSettings WithoutTrailingZeros(NumberFormatSettings format) {
  format.writeTrailingZeros = false;
  return format;
}

// The columns a number takes in the format "Format" sets: its digits, the
// sign, the point and a blank that parts the columns, and in floating
// notation the exponent "E+0000" less its blank.
constexpr int16_t ColumnWidthOf(const NumberFormatSettings& format) {
  return static_cast<int16_t>(format.digitsBefore + format.digitsAfter + 3 +
                              (format.floatingNotation ? 4 : 0));
}

// Numbers written under `format` (the program's NumberFormat for the
// listings, a variant of it for a form or the graph).
std::string FormatReal(double x, const NumberFormatSettings& format);
// The same text added at the end of `out`, where a line is being built.
void AppendFormattedReal(std::string& out, double x, const NumberFormatSettings& format);
std::string FormatInteger(int16_t n, const NumberFormatSettings& format);

// The scientific text of listings and files: a "-" for a negative value or a
// blank, the first digit, ".", the other digits, "E", the exponent's sign and
// four exponent digits, `significantDigits` of them in all (2..18, clamped).
// Rounded as every number the program writes: the first 18 significant
// digits, then half away from zero (1.03125 to 5 digits gives " 1.0313E+0000").
// "NAN", "INF" or "-INF" for a value that is no number. The reports that
// are not the listings write the exponent with `exponentDigits` digits at
// least (1..4): 2 gives " 3.812E-06", " 1.235E+13", " 2.225E-308".
std::string ScientificText(double x, int significantDigits, int exponentDigits = 4);

// A count and its noun, the noun singular for 0 and 1 as French writes it:
// "0 mort", "1 mort", "2 morts"; "1 animal", "40 animaux".
std::string CountText(long count, const char* singular, const char* plural);

std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string Trim(const std::string& s);
std::string Replicate(char ch, int count);
std::string PadRight(const std::string& s, int width);
std::string PadLeft(const std::string& s, int width);
std::string CentreLine(const std::string& s);

}  // namespace cl50
