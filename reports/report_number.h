#pragma once
// The numbers of `cl50 report`: the decimals of the program's reports
// (4 by default, rounded as every number the program writes), the decimal
// mark of the language, and never a number that vanishes: a value that
// those decimals would write as 0 (a lower limit of 3.8E-06 is not
// 0.0000), or whose fixed text would be wider than a column, is written in
// scientific notation with four significant digits: 3,812E-06, 1,235E+13.
#include <string>

#include "reports/report_language.h"

namespace cl50 {

constexpr int DocumentDecimals = 4;
// The widest fixed text of a number, sign and decimal mark included.
constexpr int DocumentNumberWidth = 12;

// "∞" and "−∞" beyond the range of doubles, "—" for no number at all.
std::string DocumentNumber(double value, ReportLanguage language, int decimals = DocumentDecimals);
// A whole number as its digits.
std::string DocumentCount(long count);
// The shortest text of x with at most six decimals and the language's
// mark: "10", "2,5", "99.5".
std::string DocumentDecimal(double x, ReportLanguage language);
// A fraction as a percentage in its shortest form with the language's
// mark and spacing: "95 %", "2,5 %"; "95%", "2.5%".
std::string DocumentPercent(double fraction, ReportLanguage language);

}  // namespace cl50
