#include "reports/comparison_report.h"

#include <algorithm>
#include <cmath>

#include "platform/cp850.h"
#include "engine/dose_response.h"
#include "reports/goodness_of_fit.h"
#include "reports/limit_status.h"
#include "reports/limits_layout.h"
#include "reports/limits_report.h"
#include "tui/report.h"

namespace cl50 {

namespace {

// The curve's number, right-aligned: the first column of every table.
constexpr int NumberWidth = 2;
// The hypotheses of the tests stand in this many columns.
constexpr int TestLabelWidth = 30;
constexpr int DegreesWidth = 5;
// A curve title of the table: at least as wide as one of the program's.
constexpr int LabelWidth = 20;

// A column of a table: its heading right-aligned (left-aligned for a word)
// over cells as wide as the widest of the heading, plus a blank, and `width`.
struct Column {
  std::string heading;  // CP850
  int width = 0;
  bool word = false;
};

Column NumberColumn(const ReportLayout& l, const char* utf8Heading) {
  const std::string heading = Utf8ToCp850(utf8Heading);
  return {heading, std::max(l.width, static_cast<int>(heading.size()) + 1), false};
}

Column WordColumn(const char* utf8Heading, int width) {
  const std::string heading = Utf8ToCp850(utf8Heading);
  return {heading, std::max(width, static_cast<int>(heading.size())) + 1, true};
}

struct Row {
  std::string key;
  std::vector<std::string> cells;
};

std::string Cell(const Column& column, const std::string& text) {
  return column.word ? " " + PadRight(text, column.width - 1) : PadLeft(text, column.width);
}

// The columns from `first` on that fit in 80 columns after the key.
size_t ColumnsThatFit(const ReportLayout& l, int keyWidth, const std::vector<Column>& columns,
                      size_t first) {
  int room = ReportLineWidth - static_cast<int>(l.rules.margin.size()) - keyWidth;
  size_t last = first;
  while (last < columns.size() && (last == first || columns[last].width <= room))
    room -= columns[last++].width;
  return last;
}

// A table: the key heading and the column headings, a rule, the rows.
// Columns that do not fit in 80 go on into a table of their own below,
// keys repeated.
void AddTable(std::vector<std::string>& out, const ReportLayout& l, const std::string& keyHeading,
              int keyWidth, const std::vector<Column>& columns, const std::vector<Row>& rows) {
  for (size_t first = 0; first < columns.size();) {
    const size_t last = ColumnsThatFit(l, keyWidth, columns, first);
    if (first > 0) out.push_back(l.rules.rule);
    std::string heading = l.rules.margin + PadRight(keyHeading, keyWidth);
    for (size_t c = first; c < last; ++c) heading += Cell(columns[c], columns[c].heading);
    out.push_back(TrimRight(heading));
    out.push_back(l.rules.rule);
    for (const Row& row : rows) {
      std::string line = l.rules.margin + PadRight(row.key, keyWidth);
      for (size_t c = first; c < last && c < row.cells.size(); ++c)
        line += Cell(columns[c], row.cells[c]);
      out.push_back(TrimRight(line));
    }
    first = last;
  }
}

std::string CurveNumber(size_t j) { return PadLeft(std::to_string(j + 1), NumberWidth); }

// A line of text (CP850) at the margin, nearer the left edge when the margin
// of narrow numbers would push it past 80 columns.
std::string Note(const ReportLayout& l, const std::string& text) {
  const size_t room = text.size() < ReportLineWidth ? ReportLineWidth - text.size() : 0;
  return l.rules.margin.substr(0, std::min(l.rules.margin.size(), room)) + text;
}

std::string NoteUtf8(const ReportLayout& l, const char* utf8) { return Note(l, Utf8ToCp850(utf8)); }

void AddHeading(std::vector<std::string>& out, const ReportLayout& l,
                const ComparisonOptions& options, size_t count) {
  AddReportHeading(out, l, "Comparaison de "_cp + std::to_string(count) + " courbes");
  out.push_back(Note(l, ModelText(options.model) + ", limites à "_cp + ReportPercent(options.level)));
  out.push_back(NoteUtf8(l, CovarianceText));
  out.push_back(NoteUtf8(l, "Rapports : CL50 de la courbe 1 / CL50 de la courbe N"));
  out.push_back(NoteUtf8(l, "(plus grands que 1 quand la courbe N est plus toxique)"));
  out.push_back(l.rules.doubleRule);
}

// Every curve: its number, its label, its groups and animals, its control.
void AddCurveList(std::vector<std::string>& out, const ReportLayout& l,
                  std::span<const std::string> labels, std::span<const ComparedCurve> curves) {
  int labelWidth = LabelWidth, controlWidth = 0;
  for (size_t j = 0; j < curves.size(); ++j) {
    labelWidth = std::max(labelWidth, static_cast<int>(labels[j].size()));
    controlWidth = std::max(controlWidth, static_cast<int>(ControlText(curves[j].control).size()));
  }
  // Counts: as wide as their headings.
  std::vector<Column> columns = {WordColumn("Courbe", 0), {"Groupes", 8, false},
                                 {"Animaux", 9, false}};
  if (controlWidth > 0) columns.push_back(WordColumn("Témoin", controlWidth));
  // The labels take what the other columns leave of the line.
  int room = ReportLineWidth - static_cast<int>(l.rules.margin.size()) - NumberWidth - 1;
  for (size_t c = 1; c < columns.size(); ++c) room -= columns[c].width;
  columns[0].width = std::clamp(labelWidth, 6, std::max(room, 6)) + 1;
  std::vector<Row> rows;
  for (size_t j = 0; j < curves.size(); ++j) {
    const GroupCounts counts = UsableGroupCounts(curves[j].groups);
    Row row{CurveNumber(j),
            {labels[j].substr(0, columns[0].width - 1), TrimLeft(ReportCount(l, counts.groups, 0)),
             TrimLeft(ReportCount(l, counts.animals, 0)), ControlText(curves[j].control)}};
    rows.push_back(row);
  }
  AddTable(out, l, "N°"_cp, NumberWidth, columns, rows);
}

// Each curve's own line, on the errors of the separate lines.
void AddSeparateLines(std::vector<std::string>& out, const ReportLayout& l,
                      const ComparisonOptions& options, const CurveComparison& c) {
  out.push_back(NoteUtf8(l, "Droites séparées : chaque courbe seule"));
  const bool mortality = std::any_of(c.separate.begin(), c.separate.end(),
                                     [](const DoseResponseResult& r) { return r.mortalityEstimated; });
  const std::string logLc50 = WithUnit(l, "Log CL50");
  std::vector<Column> columns = {{logLc50, std::max(l.width, static_cast<int>(logLc50.size()) + 1), false},
                                 NumberColumn(l, "Erreur type"),
                                 NumberColumn(l, "Pente"), NumberColumn(l, "Erreur type")};
  if (mortality) columns.push_back(NumberColumn(l, "Mort. nat."));
  std::vector<Row> rows;
  for (size_t j = 0; j < c.separateLines.size(); ++j) {
    const SeparateLine& s = c.separateLines[j];
    Row row{CurveNumber(j),
            {ReportNumber(l, s.logLc50), ReportNumber(l, s.logLc50Error), ReportNumber(l, s.slope),
             ReportNumber(l, s.slopeError)}};
    if (c.separate[j].mortalityEstimated) row.cells.push_back(ReportNumber(l, c.separate[j].naturalMortality));
    rows.push_back(row);
  }
  AddTable(out, l, "N°"_cp, NumberWidth, columns, rows);
  out.push_back(l.rules.rule);
  for (size_t j = 0; j < c.separate.size(); ++j)
    if (c.separate[j].fewPartialMortalities)
      out.push_back(Note(l, "Courbe " + std::to_string(j + 1) + " : " + FewPartialMortalitiesText()));
  AddGoodnessOfFit(out, l, c.separateFit, c.ratioBasis, options.heterogeneityThreshold);
  out.push_back(l.rules.doubleRule);
}

void AddTests(std::vector<std::string>& out, const ReportLayout& l, const ComparisonOptions& options,
              const CurveComparison& c) {
  out.push_back(NoteUtf8(l, "Tests du rapport de vraisemblance"));
  const std::vector<Column> columns = {NumberColumn(l, "Khi-deux"), {"ddl", DegreesWidth, false},
                                       NumberColumn(l, "p")};
  const std::pair<const char*, const LikelihoodRatioTest*> tests[] = {
      {"Parallélisme (pentes égales)", &c.parallelism},
      {"Droites parallèles confondues", &c.equality},
      {"Courbes confondues (ensemble)", &c.overall}};
  std::vector<Row> rows;
  for (const auto& [label, test] : tests)
    rows.push_back({Utf8ToCp850(label),
                    {ReportNumber(l, test->chiSquare), std::to_string(test->df),
                     ReportNumber(l, test->pValue)}});
  AddTable(out, l, "Hypothèse"_cp, TestLabelWidth, columns, rows);
  out.push_back(l.rules.rule);
  const std::string threshold = ReportPercent(options.heterogeneityThreshold);
  out.push_back(Note(l, c.parallelismRejected ? "Parallélisme rejeté (p < "_cp + threshold +
                                                    ") : puissance relative sans signification"
                                              : "Parallélisme accepté (p >= "_cp + threshold +
                                                    ") : puissance relative valable"));
  out.push_back(l.rules.doubleRule);
}

void AddParallelLines(std::vector<std::string>& out, const ReportLayout& l,
                      const ComparisonOptions& options, const CurveComparison& c) {
  out.push_back(NoteUtf8(l, "Droites parallèles : une pente commune"));
  AddEstimateHeading(out, l);
  AddEstimate(out, l, "Pente commune", c.commonSlope, c.commonSlopeError);
  out.push_back(l.rules.rule);
  AddGoodnessOfFit(out, l, c.parallelFit, c.potencyBasis, options.heterogeneityThreshold);
  // Every potency shares g = q^2 V_bb / b^2.
  AddSlopeSignificance(out, l, c.potencies.empty() ? 0 : c.potencies.front().logPotency.g);
  out.push_back(l.rules.doubleRule);
}

std::string PotencyNotMeaningfulText() {
  return "* Droites non parallèles : puissance relative sans signification"_cp;
}

std::string OneInside(bool excludesOne) { return excludesOne ? "non" : "oui"; }

// The ratio, then its limits and whether 1 lies inside when it has limits,
// else a column for the mark of a potency without meaning.
std::vector<Column> RatioColumns(const ReportLayout& l, const char* utf8Heading, bool limits) {
  std::vector<Column> columns = {NumberColumn(l, utf8Heading)};
  if (!limits) {
    columns.push_back(WordColumn("", 1));
    return columns;
  }
  columns.push_back(NumberColumn(l, "Limite inf."));
  columns.push_back(NumberColumn(l, "Limite sup."));
  columns.push_back(WordColumn("1 inclus ?", 5));
  return columns;
}

// A potency or ratio 10^log, as a cell; its value goes to `cells` for
// the notes on those beyond the range.
std::string RatioCell(const ReportLayout& l, double log, std::vector<double>& cells) {
  cells.push_back(std::pow(10.0, log));
  return ReportLimit(l, cells.back());
}

void AddBeyondRangeNotes(std::vector<std::string>& out, const ReportLayout& l,
                         const std::vector<double>& cells) {
  for (const std::string& note : BeyondRangeNotes(cells)) out.push_back(Note(l, note));
}

void AddPotencies(std::vector<std::string>& out, const ReportLayout& l, const CurveComparison& c) {
  out.push_back(NoteUtf8(l, "Puissance relative (droites parallèles)"));
  const bool limits = !c.potencies.empty() && c.potencies.front().logPotency.hasLimits;
  std::vector<Row> rows;
  std::vector<double> cells;
  for (size_t j = 0; j < c.potencies.size(); ++j) {
    const RatioEstimate& p = c.potencies[j].logPotency;
    Row row{CurveNumber(j + 1), {RatioCell(l, p.value, cells)}};
    const std::string mark = c.parallelismRejected ? "*" : "";
    if (p.hasLimits) {
      row.cells.push_back(RatioCell(l, p.lower, cells));
      row.cells.push_back(RatioCell(l, p.upper, cells));
      row.cells.push_back(OneInside(c.potencies[j].excludesOne) + (mark.empty() ? "" : " " + mark));
    } else {
      row.cells.push_back(mark);
    }
    rows.push_back(row);
  }
  AddTable(out, l, "N°"_cp, NumberWidth, RatioColumns(l, "Puissance", limits), rows);
  const std::vector<std::string> notes = BeyondRangeNotes(cells);
  if (!limits || c.parallelismRejected || !notes.empty()) out.push_back(l.rules.rule);
  if (!limits) out.push_back(Note(l, UndefinedLimitsText()));
  AddBeyondRangeNotes(out, l, cells);
  if (c.parallelismRejected) out.push_back(Note(l, PotencyNotMeaningfulText()));
  out.push_back(l.rules.doubleRule);
}

void AddRatios(std::vector<std::string>& out, const ReportLayout& l, const CurveComparison& c) {
  out.push_back(NoteUtf8(l, "Rapport des CL50 (droites séparées, à la CL50 seulement)"));
  std::vector<Row> rows;
  std::vector<double> cells;
  for (size_t j = 0; j < c.ratios.size(); ++j) {
    const Lc50Ratio& r = c.ratios[j];
    rows.push_back({CurveNumber(j + 1),
                    {RatioCell(l, r.logRatio, cells), RatioCell(l, r.lowerLog, cells),
                     RatioCell(l, r.upperLog, cells), OneInside(r.excludesOne)}});
  }
  AddTable(out, l, "N°"_cp, NumberWidth, RatioColumns(l, "Rapport", true), rows);
  out.push_back(l.rules.rule);
  AddBeyondRangeNotes(out, l, cells);
  out.push_back(NoteUtf8(l, "Limites : delta-méthode, courbes indépendantes (Wheeler et al., 2006)"));
  out.push_back(l.rules.doubleRule);
}

const char* FitName(ComparedFit fit) {
  switch (fit) {
    case ComparedFit::Parallel: return "droites parallèles";
    case ComparedFit::Common: return "droite commune";
    case ComparedFit::Separate:
    case ComparedFit::None: break;
  }
  return "";
}

}  // namespace

std::string ComparisonStopText(const CurveComparison& result) {
  std::string text = "Comparaison impossible";
  if (result.failedFit == ComparedFit::Separate)
    text += " : courbe " + std::to_string(result.failedCurve + 1);
  else if (result.failedFit != ComparedFit::None)
    text += " : " + Utf8ToCp850(FitName(result.failedFit));
  return text;
}

std::vector<std::string> ComparisonReportLines(std::span<const std::string> labels,
                                               std::span<const ComparedCurve> curves,
                                               const ComparisonOptions& options,
                                               const CurveComparison& result,
                                               const NumberFormatSettings& format,
                                               const std::string& unit) {
  ReportLayout l = MakeReportLayout(format);
  l.unit = unit;
  std::vector<std::string> out;
  AddHeading(out, l, options, curves.size());
  AddCurveList(out, l, labels, curves);
  out.push_back(l.rules.doubleRule);
  if (result.outcome != FitOutcome::Ok) {
    out.push_back(Note(l, ComparisonStopText(result)));
    out.push_back(Note(l, SentenceOf(result.outcome)));
    out.push_back(l.rules.doubleRule);
  } else {
    out.push_back("");
    AddSeparateLines(out, l, options, result);
    out.push_back("");
    AddTests(out, l, options, result);
    out.push_back("");
    AddParallelLines(out, l, options, result);
    out.push_back("");
    AddPotencies(out, l, result);
    out.push_back("");
    AddRatios(out, l, result);
  }
  EndReport(out);
  return out;
}

}  // namespace cl50
