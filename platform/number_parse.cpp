#include "platform/number_parse.h"

#include <charconv>
#include <string>
#include <system_error>

namespace cl50 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

std::size_t SkipSign(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

bool IsRealNumber(std::string_view text) {
  std::size_t i = SkipSign(text, 0);
  const std::size_t intStart = i;
  i = SkipDigits(text, i);
  std::size_t digits = i - intStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    i = SkipDigits(text, i);
    digits += i - fracStart;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    const std::size_t expStart = SkipSign(text, i + 1);
    i = SkipDigits(text, expStart);
    if (i == expStart) return false;
  }
  return i == text.size();
}

// For a number out of a double's range: true when it is too small rather
// than too large, told by the power of ten of its first significant digit
// (the two limits lie more than 600 powers apart).
bool TooSmall(std::string_view text) {
  std::size_t i = SkipSign(text, 0);
  const std::size_t intEnd = SkipDigits(text, i);
  while (i < intEnd && text[i] == '0') ++i;
  long power = static_cast<long>(intEnd - i) - 1;
  i = intEnd;
  if (power < 0) {
    if (i < text.size() && text[i] == '.') ++i;
    const std::size_t zerosStart = i;
    while (i < text.size() && text[i] == '0') ++i;
    power = -static_cast<long>(i - zerosStart) - 1;
  }
  const std::size_t e = text.find_first_of("Ee");
  if (e == std::string_view::npos) return power < 0;
  std::string_view exponentText = text.substr(e + 1);
  const bool negative = exponentText.starts_with('-');
  if (negative || exponentText.starts_with('+')) exponentText.remove_prefix(1);
  long exponent = 0;
  const auto [end, error] =
      std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // An exponent that does not fit a long is far beyond either limit.
  if (error != std::errc{}) return negative;
  return power + (negative ? -exponent : exponent) < 0;
}

}  // namespace

bool ParseRealNumber(std::string_view text, double& value) {
  if (!IsRealNumber(text)) return false;
  // from_chars takes no "+" and never looks at the locale.
  std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  double parsed = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (error == std::errc::result_out_of_range) {
    if (!TooSmall(text)) return false;
    parsed = text[0] == '-' ? -0.0 : 0.0;
  } else if (error != std::errc{} || end != digits.data() + digits.size()) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseIntegerNumber(std::string_view text, int16_t& value) {
  const std::size_t start = SkipSign(text, 0);
  if (start == text.size() || SkipDigits(text, start) != text.size()) return false;
  std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  int16_t parsed = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (error != std::errc{} || end != digits.data() + digits.size()) return false;
  value = parsed;
  return true;
}

bool ParseRealNumberWithComma(std::string_view text, double& value) {
  std::string plain(text);
  for (char& c : plain)
    if (c == ',') c = '.';
  return ParseRealNumber(plain, value);
}

}  // namespace cl50
