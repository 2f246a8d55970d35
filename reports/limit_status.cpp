#include "reports/limit_status.h"

#include <algorithm>
#include <cmath>

#include "platform/cp850.h"
#include "reports/number_text.h"

namespace cl50 {

LimitState StateOfLimit(bool defined, double value) {
  if (!defined) return LimitState::Undefined;
  return std::isfinite(value) && value != 0 ? LimitState::Ok : LimitState::BeyondRange;
}

const char* LimitKeyword(LimitState state) {
  switch (state) {
    case LimitState::Ok: return "ok";
    case LimitState::Undefined: return "undefined";
    case LimitState::BeyondRange: return "beyond_range";
  }
  return "";
}

void AddCsvLimit(CsvFields& row, bool defined, double value) {
  if (StateOfLimit(defined, value) == LimitState::Ok) {
    row.Number(value);
  } else {
    row.Empty();
  }
}

std::string JsonLimit(bool defined, double value) {
  return StateOfLimit(defined, value) == LimitState::Ok ? JsonNumber(value) : "null";
}

std::string ReportLimit(const ReportLayout& l, double value) {
  if (std::isfinite(value) && value != 0) return ReportNumber(l, value);
  return PadLeft(value == 0 ? "<1E-308" : ">1E+308", l.width);
}

std::vector<std::string> BeyondRangeNotes(const std::vector<double>& values) {
  std::vector<std::string> notes;
  if (std::find(values.begin(), values.end(), HUGE_VAL) != values.end())
    notes.push_back(">1E+308 : au-delà de 1E+308, le plus grand nombre représentable"_cp);
  if (std::find(values.begin(), values.end(), 0.0) != values.end())
    notes.push_back("<1E-308 : en deçà de 1E-308, le plus petit nombre représentable"_cp);
  return notes;
}

}  // namespace cl50
