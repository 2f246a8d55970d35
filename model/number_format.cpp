#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace cl50 {

NumberFormatSettings NumberFormat;

void ResetNumberFormat() { NumberFormat = NumberFormatSettings{}; }

namespace {

constexpr std::size_t MaxTextLength = 80;
// A real is first turned into this many significant decimal digits; every
// later rounding works on these digits, not on the binary value.
constexpr int ConversionDigits = 18;
// From this decimal exponent on, the fixed form gives way to the scientific one.
constexpr int FixedFormExponentLimit = 36;

std::string Cut(std::string s) {
  if (s.size() > MaxTextLength) s.resize(MaxTextLength);
  return s;
}

// |x| = d1.d2d3...d18 × 10^exponent.
struct DecimalDigits {
  char digits[ConversionDigits];
  int exponent = 0;
  bool negative = false;
  bool zero = false;
};

DecimalDigits ToDecimal(double x) {
  DecimalDigits d;
  d.negative = x < 0;
  if (x == 0) {
    std::fill(d.digits, d.digits + ConversionDigits, '0');
    d.zero = true;
    return d;
  }
  // The correctly rounded 18-digit text "D.DDDDDDDDDDDDDDDDDe+XX".
  char buf[40];
  auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(x),
                              std::chars_format::scientific, ConversionDigits - 1);
  d.digits[0] = buf[0];
  std::copy(buf + 2, buf + 1 + ConversionDigits, d.digits + 1);
  const char* exponentText = buf + 2 + ConversionDigits;  // just after the 'e'
  int exponent = 0;
  bool negativeExponent = *exponentText == '-';
  std::from_chars(exponentText + 1, result.ptr, exponent);
  d.exponent = negativeExponent ? -exponent : exponent;
  return d;
}

char DigitAt(const DecimalDigits& d, int index) {
  return index < ConversionDigits ? d.digits[index] : '0';
}

// The first `count` (>= 1) significant digits, rounded half away from zero on
// the next one. A carry out of the first digit gives count + 1 digits.
std::string RoundedDigits(const DecimalDigits& d, int count) {
  std::string digits(count, '0');
  for (int i = 0; i < count; ++i) digits[i] = DigitAt(d, i);
  if (DigitAt(d, count) < '5') return digits;
  int i = count - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits.insert(digits.begin(), '1');
  }
  return digits;
}

std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

}  // namespace

std::string ScientificText(double x, int significantDigits, int exponentDigits) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  int k = std::clamp(significantDigits, 2, ConversionDigits);
  DecimalDigits d = ToDecimal(x);
  std::string digits(k, '0');
  int exponent = 0;
  if (!d.zero) {
    digits = RoundedDigits(d, k);
    exponent = d.exponent;
    if (static_cast<int>(digits.size()) > k) {
      digits.pop_back();
      ++exponent;
    }
  }
  std::string text;
  text.reserve(k + 8);
  text += d.negative ? '-' : ' ';
  text += digits[0];
  text += '.';
  text.append(digits, 1, std::string::npos);
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  // Four digits hold every exponent of a double; the leading zeros beyond
  // `exponentDigits` are left out.
  const int magnitude = std::abs(exponent);
  const int needed = magnitude >= 1000 ? 4 : magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1;
  const int shown = std::max(std::clamp(exponentDigits, 1, 4), needed);
  char digitsOfExponent[4];
  for (int i = 3, rest = magnitude; i >= 0; --i, rest /= 10)
    digitsOfExponent[i] = static_cast<char>('0' + rest % 10);
  text.append(digitsOfExponent + 4 - shown, shown);
  return text;
}

namespace {

constexpr uint64_t PowersOfTen[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL};
// The largest whole number the quick way gives: 15 digits, well within the
// 18 of the conversion.
constexpr uint64_t QuickDigitsLimit = 1000000000000000ULL;

// |x| · 10^d rounded to a whole number as FixedForm rounds it, by exact
// integer arithmetic on the double's bits, in `rounded`: the 18-digit
// conversion changes |x| by less than 1/2000 of the last decimal kept
// here, so the result differs from the rounding of the exact value only
// when that value lies within 1/128 of a half. False there, and for the values
// out of the quick way's reach (results of 16 digits or more, 18 decimals
// and more, values below 2^-70): the caller converts.
bool QuickRoundedDigits(double x, int d, uint64_t& rounded) {
  if (d < 0 || d > 18) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  // Zeros, the numbers below the normal ones, infinities and NaN go the
  // general way.
  if (biased == 0 || biased == 0x7FF) return false;
  const uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int shift = 1075 - biased;  // |x| = mantissa / 2^shift
  // mantissa · 10^d < 2^53 · 10^18 < 2^113.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * PowersOfTen[d];
  if (shift <= 0) {
    if (shift < -10) return false;
    const unsigned __int128 whole = scaled << -shift;
    if (whole >= QuickDigitsLimit) return false;
    rounded = static_cast<uint64_t>(whole);
    return true;
  }
  if (shift > 120) return false;
  const unsigned __int128 whole = scaled >> shift;
  if (whole >= QuickDigitsLimit) return false;
  if (shift >= 7) {
    // The part below the unit moved to the top bits: the half is then 2^127
    // and the margin 2^121, whatever the shift.
    const unsigned __int128 rest = scaled << (128 - shift);
    constexpr unsigned __int128 Half = static_cast<unsigned __int128>(1) << 127;
    constexpr unsigned __int128 Margin = static_cast<unsigned __int128>(1) << 121;
    if (rest != Half && rest + Margin >= Half && rest <= Half + Margin) return false;
    rounded = static_cast<uint64_t>(whole) + (rest >= Half ? 1 : 0);
    return true;
  }
  const unsigned __int128 rest = scaled - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  const unsigned __int128 margin = shift >= 7 ? static_cast<unsigned __int128>(1) << (shift - 7) : 1;
  // An exact half rounds away from zero as the conversion's digits do.
  if (rest != half && rest + margin >= half && rest <= half + margin) return false;
  rounded = static_cast<uint64_t>(whole) + (rest >= half ? 1 : 0);
  return true;
}

// The text of FixedForm from its rounded digits, right-aligned in `width`
// columns (FormatReal's, at most 40), added at the end of `out`: written
// from the right end of a buffer (the decimals, the point, the whole part,
// the sign, the blanks), appended once.
void AppendFixedText(std::string& out, bool negative, uint64_t rounded, int d, int width = 0) {
  // 40 blanks, the sign, 15 digits or 18 decimals after "0." at most.
  static constexpr char Pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char text[96];
  char* const end = text + sizeof text;
  char* to = end;
  // Two digits at a time from the last one: half the divisions.
  auto pair = [&] {
    to -= 2;
    std::memcpy(to, Pairs + 2 * (rounded % 100), 2);
    rounded /= 100;
  };
  int decimals = d;
  for (; decimals >= 2; decimals -= 2) pair();
  if (decimals == 1) {
    *--to = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  }
  if (d > 0) *--to = '.';
  while (rounded >= 100) pair();
  if (rounded >= 10) {
    pair();
  } else {
    *--to = static_cast<char>('0' + rounded);
  }
  if (negative) *--to = '-';
  const int blanks = std::clamp(width - static_cast<int>(end - to), 0, 40);
  to -= blanks;
  std::fill_n(to, blanks, ' ');
  out.append(to, static_cast<std::size_t>(end - to));
}

std::string FixedText(bool negative, uint64_t rounded, int d) {
  std::string text;
  AppendFixedText(text, negative, rounded, d);
  return text;
}

// Optional "-", the integer part, and when d > 0 a "." and d digits.
std::string FixedForm(double x, int d) {
  if (uint64_t rounded = 0; QuickRoundedDigits(x, d, rounded)) return FixedText(x < 0, rounded, d);
  if (!std::isfinite(x)) return NonFiniteText(x);
  DecimalDigits dec = ToDecimal(x);
  if (!dec.zero && dec.exponent >= FixedFormExponentLimit) return ScientificText(x, ConversionDigits);
  // The digits of |x| · 10^d rounded to an integer.
  int count = dec.exponent + 1 + d;
  std::string digits;
  if (dec.zero || count < 0) {
    digits = "0";
  } else if (count == 0) {
    digits = dec.digits[0] >= '5' ? "1" : "0";
  } else {
    digits = RoundedDigits(dec, count);
  }
  if (static_cast<int>(digits.size()) < d + 1) digits.insert(0, d + 1 - digits.size(), '0');
  std::string text = dec.negative ? "-" : "";
  text.append(digits, 0, digits.size() - d);
  if (d > 0) {
    text += '.';
    text.append(digits, digits.size() - d, d);
  }
  return text;
}

// Blanks the zeros after the decimal point from the right end, and the point
// itself when only zeros followed it, in the text from `start` on; the
// width stays.
void BlankTrailingZeros(std::string& text, std::size_t start) {
  std::size_t point = text.rfind('.');
  if (point == std::string::npos || point < start || point + 1 == text.size()) return;
  for (std::size_t i = point + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return;
  }
  std::size_t i = text.size() - 1;
  while (i > point && text[i] == '0') text[i--] = ' ';
  if (i == point) text[point] = ' ';
}

}  // namespace

std::string FormatReal(double x, const NumberFormatSettings& f) {
  std::string text;
  AppendFormattedReal(text, x, f);
  return text;
}

void AppendFormattedReal(std::string& out, double x, const NumberFormatSettings& f) {
  if (x == 0 && !f.writeNullValues) {
    out += Replicate(' ', f.totalWidth);
    return;
  }
  if (f.floatingNotation) {
    int width = f.totalWidth - 1;
    out += Cut(" " + PadLeft(ScientificText(x, width - 8), width));
    return;
  }
  int d = std::clamp<int>(f.digitsAfter, 0, static_cast<int>(MaxTextLength));
  const std::size_t start = out.size();
  // 0 is written the quick way too: "0.0000", without a sign.
  if (uint64_t rounded = 0;
      f.totalWidth <= 40 && (x == 0 ? d <= 18 : QuickRoundedDigits(x, d, rounded))) {
    // The text and its blanks at once: PadLeft(FixedForm(x, d)).
    AppendFixedText(out, x < 0, rounded, d, f.totalWidth);
  } else {
    out += PadLeft(FixedForm(x, d), f.totalWidth);
  }
  if (!f.writeTrailingZeros && d > 0) BlankTrailingZeros(out, start);
  if (out.size() - start > MaxTextLength) out.resize(start + MaxTextLength);
}

std::string FormatInteger(int16_t n, const NumberFormatSettings& format) {
  int width = format.digitsBefore + 2;
  if (n == 0 && !format.writeNullValues) return Replicate(' ', width);
  // PadLeft(std::to_string(n), width) in one string.
  char digits[8];
  char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const int length = static_cast<int>(end - digits);
  if (width <= length) return std::string(digits, static_cast<std::size_t>(length));
  if (width > static_cast<int>(MaxTextLength)) return PadLeft(std::string(digits, end - digits), width);
  std::string text(static_cast<std::size_t>(width), ' ');
  std::copy(digits, end, text.end() - length);
  return text;
}

std::string CountText(long count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count >= -1 && count <= 1 ? singular : plural);
}

// The helpers below keep at most MaxTextLength characters of what they are
// given and of what they make, each built in one string.

std::string TrimLeft(const std::string& s) {
  const std::size_t length = std::min(s.size(), MaxTextLength);
  std::size_t first = 0;
  while (first < length && s[first] == ' ') ++first;
  return s.substr(first, length - first);
}

std::string TrimRight(const std::string& s) {
  std::size_t length = std::min(s.size(), MaxTextLength);
  while (length > 0 && s[length - 1] == ' ') --length;
  return s.substr(0, length);
}

std::string Trim(const std::string& s) {
  std::size_t length = std::min(s.size(), MaxTextLength);
  while (length > 0 && s[length - 1] == ' ') --length;
  std::size_t first = 0;
  while (first < length && s[first] == ' ') ++first;
  return s.substr(first, length - first);
}

std::string Replicate(char ch, int count) {
  if (count <= 0) return std::string();
  return std::string(std::min<std::size_t>(count, MaxTextLength), ch);
}

std::string PadRight(const std::string& s, int width) {
  const std::size_t length = std::min(s.size(), MaxTextLength);
  if (width <= static_cast<int>(length)) return s.substr(0, length);
  std::string text(std::min<std::size_t>(width, MaxTextLength), ' ');
  std::memcpy(text.data(), s.data(), length);
  return text;
}

std::string PadLeft(const std::string& s, int width) {
  const std::size_t length = std::min(s.size(), MaxTextLength);
  if (width <= static_cast<int>(length)) return s.substr(0, length);
  // The blanks first, as many as fit, then what of `s` still fits.
  const std::size_t blanks = std::min<std::size_t>(width - length, MaxTextLength);
  const std::size_t total = std::min(blanks + length, MaxTextLength);
  std::string text(total, ' ');
  std::memcpy(text.data() + blanks, s.data(), total - blanks);
  return text;
}

std::string CentreLine(const std::string& s) {
  std::string text = Cut(s);
  return Replicate(' ', (static_cast<int>(MaxTextLength) - static_cast<int>(text.size())) / 2) + text;
}

}  // namespace cl50
