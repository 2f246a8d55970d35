#pragma once
// The tables of the CLx in the report "Limites de confiance": one of the
// concentrations with their limits, one of their logarithms with the
// standard error and limits, whichever limits they have: Fieller's (none
// when g >= 1), the profile likelihood's (a side may be unbounded, or its
// profile not maximised) or those of the average of the models.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/dose_response.h"
#include "engine/limits_analysis.h"
#include "engine/model_average.h"
#include "engine/outcomes.h"
#include "engine/profile_limits.h"
#include "reports/limits_layout.h"

namespace cl50 {

// One side of a limit: bounded with its value, or why it has none.
struct LimitSide {
  LimitBound bound = LimitBound::Bounded;
  double log = 0;    // of the limit, log10
  double value = 0;  // 10 to it; 0 or infinite beyond the doubles
};

// A row of the tables.
struct LethalRow {
  double percent = 0;
  double concentration = 0, logConcentration = 0, standardError = 0;
  bool hasLimits = true;  // false: Fieller's do not exist (g >= 1)
  LimitSide lower, upper;
};

std::vector<LethalRow> FiellerRows(const DoseResponseResult& fit);
// The fit's CLx with the profile's limits (the same percentages, in order).
std::vector<LethalRow> ProfileRows(const DoseResponseResult& fit,
                                   const ProfileLimitsResult& profile);
std::vector<LethalRow> AverageRows(const ModelAverageResult& average);
// The CL50 of the m-th model of the average (in the order of
// AveragedModels) with the limits asked, the profile's with `profile`;
// false when 50 is not among the percentages (`row` then holds 10 to its
// log CL50 alone, without limits).
bool AveragedModelMedian(const CurveLimits& limits, std::size_t m, bool profile, LethalRow& row);

// Whether the side of a row has its number: the limits exist and this side
// is bounded, its value within the doubles.
bool HasValue(const LethalRow& row, const LimitSide& side);
// Why a side has its number or not, for CSV and JSON: "ok", "undefined"
// (Fieller's, g >= 1), "beyond_range", "not_bounded", "no_convergence".
std::string LimitSideKeyword(const LethalRow& row, const LimitSide& side);

// A limit's cell: its number (">1E+308" or "<1E-308" beyond the doubles for
// a concentration), or "non bornée", "non trouvée", right-aligned.
std::string LimitCell(const ReportLayout& l, const LimitSide& side, bool concentration);
// Whether a row with limits has a side of `bound`.
bool AnySideOf(std::span<const LethalRow> rows, LimitBound bound);
// The notes under a table of limit cells: what "non bornée" and "non
// trouvée" mean, when the rows have any (CP850).
std::vector<std::string> LimitSideNotes(std::span<const LethalRow> rows);

// Both tables, each between double rules and after an empty line between
// them; `caption` (CP850, empty: none) heads each when it is given.
void AddLethalTables(std::vector<std::string>& out, const ReportLayout& l,
                     std::span<const LethalRow> rows, const std::string& caption = "");

}  // namespace cl50
