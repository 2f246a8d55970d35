#pragma once
// Numbers as the program reads them, from data files and from the keyboard
// alike, in every locale: "." is the decimal point, whatever LC_NUMERIC says.
#include <cstdint>
#include <string_view>

namespace cl50 {

// Optional sign, digits with an optional decimal point (at least one digit
// in all), optional exponent "E" or "e" with an optional sign; nothing else
// ("inf", "nan", hexadecimal and blanks are refused). A value beyond the
// range of a double is refused; one too small for it reads as 0 or a
// denormal. False leaves `value` as it was.
bool ParseRealNumber(std::string_view text, double& value);

// The same number where a decimal comma, as French users type it, may stand
// for the point.
bool ParseRealNumberWithComma(std::string_view text, double& value);

// Optional sign and decimal digits, -32768..32767. False leaves `value` as
// it was.
bool ParseIntegerNumber(std::string_view text, int16_t& value);

}  // namespace cl50
