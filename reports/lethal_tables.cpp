#include "reports/lethal_tables.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/cp850.h"
#include "reports/limit_status.h"
#include "reports/limits_report.h"
#include "tui/report.h"

namespace cl50 {

namespace {

// The x of CLx, right-aligned.
constexpr int PercentWidth = 4;

std::string PercentOfX(double x) { return PadLeft(ShortDecimal(x), PercentWidth); }

LimitSide BoundedSide(double log, double value) { return {LimitBound::Bounded, log, value}; }

LimitSide ProfileSide(LimitBound bound, double log, double value) {
  return bound == LimitBound::Bounded ? BoundedSide(log, value) : LimitSide{bound, 0, 0};
}

// Whether a cell of the tables is the number's ReportNumber: a
// concentration beyond the doubles (0 or infinite) is not (ReportLimit).
bool IsWrittenNumber(double value, bool concentration) {
  return !concentration || (std::isfinite(value) && value != 0);
}

// One table, a row per x: x, then the columns of the concentration (or of
// its log and standard error), then the limits when they exist. Headings
// are CP850; a heading wider than the numbers widens its column.
void AddLethalTable(std::vector<std::string>& out, const ReportLayout& l,
                    std::span<const LethalRow> rows, bool concentrations,
                    const std::string& caption) {
  const bool limits =
      std::all_of(rows.begin(), rows.end(), [](const LethalRow& r) { return r.hasLimits; });
  // One heading of concentrations, or those of the logarithms and their
  // standard error.
  const std::string headings[2] = {concentrations ? WithUnit(l, "CLx") : std::string("Log CLx"),
                                   concentrations ? std::string() : std::string("Erreur type")};
  const std::size_t columns = concentrations ? 1 : 2;
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
  if (!caption.empty()) out.push_back(ReportLineStart(l) + caption);
  std::string heading = ReportLineStart(l);
  heading += PadLeft("CL", PercentWidth);
  int widths[2] = {};
  for (std::size_t c = 0; c < columns; ++c) {
    widths[c] = std::max(l.width, static_cast<int>(headings[c].size()));
    AppendPaddedColumn(heading, headings[c], widths[c]);
  }
  if (limits)
    for (const char* name : {"Limite inf.", "Limite sup."})
      AppendPaddedColumn(heading, name, l.width);
  out.push_back(std::move(heading));
  out.push_back(ReportLineOf(l, l.rules.rule));
  // The concentrations written, for the notes of those beyond the doubles.
  std::vector<double> cells;
  if (concentrations) cells.reserve(3 * rows.size());
  for (const LethalRow& r : rows) {
    std::string line = ReportLineStart(l);
    line += PercentOfX(r.percent);
    const double values[] = {concentrations ? r.concentration : r.logConcentration,
                             r.standardError};
    for (std::size_t c = 0; c < columns; ++c) {
      if (widths[c] == l.width && IsWrittenNumber(values[c], concentrations)) {
        AppendNumberColumn(line, l, values[c]);  // already as wide as its column
      } else {
        AppendColumn(line, PadLeft(concentrations ? ReportLimit(l, values[c])
                                                  : ReportNumber(l, values[c]),
                                   widths[c]));
      }
    }
    if (concentrations) cells.push_back(r.concentration);
    if (limits) {
      for (const LimitSide* side : {&r.lower, &r.upper}) {
        const double value = concentrations ? side->value : side->log;
        if (side->bound == LimitBound::Bounded && IsWrittenNumber(value, concentrations)) {
          AppendNumberColumn(line, l, value);
        } else {
          AppendColumn(line, LimitCell(l, *side, concentrations));
        }
        if (concentrations && side->bound == LimitBound::Bounded) cells.push_back(side->value);
      }
    }
    out.push_back(std::move(line));
  }
  if (!limits) out.push_back(ReportLineStart(l) + UndefinedLimitsText());
  for (const std::string& note : BeyondRangeNotes(cells)) out.push_back(ReportLineStart(l) + note);
  for (const std::string& note : LimitSideNotes(rows)) out.push_back(ReportLineStart(l) + note);
  out.push_back(ReportLineOf(l, l.rules.doubleRule));
}

}  // namespace

std::vector<LethalRow> FiellerRows(const DoseResponseResult& fit) {
  std::vector<LethalRow> rows;
  for (const LethalConcentration& lc : fit.lethal)
    rows.push_back({lc.percent, lc.concentration, lc.logConcentration, lc.standardError,
                    lc.hasLimits, BoundedSide(lc.lowerLog, lc.lower),
                    BoundedSide(lc.upperLog, lc.upper)});
  return rows;
}

std::vector<LethalRow> ProfileRows(const DoseResponseResult& fit,
                                   const ProfileLimitsResult& profile) {
  std::vector<LethalRow> rows = FiellerRows(fit);
  for (std::size_t i = 0; i < rows.size() && i < profile.limits.size(); ++i) {
    const ProfileLimit& p = profile.limits[i];
    rows[i].hasLimits = true;
    rows[i].lower = ProfileSide(p.lowerBound, p.lowerLog, p.lower);
    rows[i].upper = ProfileSide(p.upperBound, p.upperLog, p.upper);
  }
  return rows;
}

std::vector<LethalRow> AverageRows(const ModelAverageResult& average) {
  std::vector<LethalRow> rows;
  for (const AveragedConcentration& a : average.lethal)
    rows.push_back({a.percent, a.concentration, a.logConcentration, a.standardError, true,
                    BoundedSide(a.lowerLog, a.lower), BoundedSide(a.upperLog, a.upper)});
  return rows;
}

bool AveragedModelMedian(const CurveLimits& limits, std::size_t m, bool profile, LethalRow& row) {
  const DoseResponseResult& fit = limits.average.models[m].fit;
  const std::vector<LethalRow> rows =
      profile ? ProfileRows(fit, limits.modelProfiles[m]) : FiellerRows(fit);
  for (const LethalRow& r : rows)
    if (r.percent == 50) return row = r, true;
  row = LethalRow{50, std::pow(10.0, fit.logLc50), fit.logLc50, fit.logLc50Error, false, {}, {}};
  return false;
}

bool HasValue(const LethalRow& row, const LimitSide& side) {
  return row.hasLimits && side.bound == LimitBound::Bounded &&
         StateOfLimit(true, side.value) == LimitState::Ok;
}

std::string LimitSideKeyword(const LethalRow& row, const LimitSide& side) {
  if (!row.hasLimits || side.bound == LimitBound::Bounded)
    return LimitKeyword(StateOfLimit(row.hasLimits, side.value));
  return std::string(Describe(side.bound).keyword);
}

std::string LimitCell(const ReportLayout& l, const LimitSide& side, bool concentration) {
  switch (side.bound) {
    case LimitBound::Bounded: break;
    case LimitBound::NotBounded: return PadLeft(SentenceOf(side.bound), l.width);
    case LimitBound::NoConvergence: return PadLeft("non trouvée"_cp, l.width);
  }
  return concentration ? ReportLimit(l, side.value) : ReportNumber(l, side.log);
}

bool AnySideOf(std::span<const LethalRow> rows, LimitBound bound) {
  return std::any_of(rows.begin(), rows.end(), [&](const LethalRow& r) {
    return r.hasLimits && (r.lower.bound == bound || r.upper.bound == bound);
  });
}

std::vector<std::string> LimitSideNotes(std::span<const LethalRow> rows) {
  std::vector<std::string> notes;
  if (AnySideOf(rows, LimitBound::NotBounded))
    notes.push_back(SentenceOf(LimitBound::NotBounded) + " : pas de limite à "_cp +
                    ShortDecimal(ProfileSearchDecades) + " décades des concentrations testées"_cp);
  if (AnySideOf(rows, LimitBound::NoConvergence))
    notes.push_back("non trouvée : "_cp + SentenceOf(LimitBound::NoConvergence));
  return notes;
}

void AddLethalTables(std::vector<std::string>& out, const ReportLayout& l,
                     std::span<const LethalRow> rows, const std::string& caption) {
  AddLethalTable(out, l, rows, true, caption);
  out.push_back("");
  AddLethalTable(out, l, rows, false, caption);
}

}  // namespace cl50
