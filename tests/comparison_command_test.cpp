// "Compare" of the "Calculs" menu through the real menus on the in-memory
// console: the list of curves and its refusal of fewer than two, the
// dialog it shares with "Limites", the report against R's numbers
// (tests/fixtures/curve_comparison_reference.txt), its print and save, and
// the report's lines for diverging slopes, natural mortality, a curve
// without an estimate and the widest number format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curves/curve_files.h"
#include "model/curve.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "calculs/comparison_command.h"
#include "reports/comparison_report.h"
#include "calculs/lc50_fit.h"
#include "calculs/limits_command.h"
#include "reports/limits_layout.h"
#include "reports/limits_report.h"
#include "tests/harness.h"
#include "tests/engine/reference_fixture.h"
#include "tests/test_support.h"
#include "tui/menu_bar.h"
#include "tui/report.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "curve_comparison_reference.txt";
const std::string Enters(5, '\r');  // through the five fields of the dialog

// The curves of a reference set, as curves of the table titled by their
// names.
void LoadSet(const std::string& name) {
  const FixtureSet set = FixtureNamed(Fixture, name);
  for (size_t i = 0; i < set.lines.size() && set.lines[i].key != "comparison"; ++i) {
    if (set.lines[i].key != "curve") continue;
    Curve& curve = CurveAt(++Curves.count);
    curve = CurveOfPoints(PointsOf(set.lines, i + 1, "curve"));
    curve.title = set.lines[i].words[0].substr(0, CurveTitleLength);
  }
}

// R's line `key J ...` for curve J after "comparison MODEL"; with a level,
// after "limits LEVEL THRESHOLD".
std::vector<double> RLine(const std::string& set, const std::string& model, const std::string& key,
                          int curve, double level = 0, double threshold = 0) {
  bool inModel = false, inLimits = level == 0;
  for (const FixtureLine& line : FixtureNamed(Fixture, set).lines) {
    if (line.key == "comparison") inModel = line.words[0] == model;
    if (line.key == "limits" && level != 0)
      inLimits = std::fabs(line.Number(0) - level) < 1e-12 && std::fabs(line.Number(1) - threshold) < 1e-12;
    if (inModel && inLimits && line.key == key && static_cast<int>(line.Number(0)) == curve)
      return line.Numbers(1);
  }
  ADD_FAILURE() << "no " << key << " " << curve << " in " << set;
  return {0, 0, 0, 0};
}

// The report of curves `chosen` as the command builds it.
std::vector<std::string> ReportOf(const std::vector<int>& chosen, const LimitsChoices& choices) {
  BuildComparisonReport(chosen, choices, NumberFormat);
  const std::vector<std::string> lines = ReportLines();
  ReportClear();
  return lines;
}

// The lines that start, after the margin, with `utf8`.
std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& utf8) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (TrimLeft(line).starts_with(Utf8ToCp850(utf8))) found.push_back(TrimLeft(line));
  return found;
}

std::string N(double x) { return FormatReal(x, NumberFormat); }

// A row of the potency or ratio table: the curve, the ratio and its limits
// (R's logs), then whether 1 lies inside.
std::string RatioRow(int curve, const std::vector<double>& r, const char* inside) {
  return std::to_string(curve) + N(std::pow(10.0, r[0])) + " " + N(std::pow(10.0, r[2])) + " " +
         N(std::pow(10.0, r[3])) + " " + inside;
}

TEST(CompareMenu, TheSixthItemOfCalculsWithItsHelp) {
  Harness h;
  LoadSet("budworm");
  h.keys.Type("c");
  h.keys.Press(ScanLeft);  // from "Sélect." round to the last item
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(TrimRight(h.Text(2, 2, 78)), " Sélect.  Ajuste  Toxico  Fich.param.  Limites  Compare");
  EXPECT_EQ(TrimRight(h.Row(25)),
            "Compare des courbes : parallélisme, puissance relative, rapport des CL50");
  EXPECT_EQ(CalculsMenu.items.size(), 6u);
}

// The letter C opens the list of curves with none marked.
TEST(CompareMenu, OpensTheListOfCurvesWithNoneMarked) {
  Harness h;
  LoadSet("selenium");
  h.keys.Type("cc");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_NE(h.Row(5).find("Choix des courbes"), std::string::npos);
  for (int column : {8, 30, 52}) EXPECT_EQ(h.Text(6, column, 1), " ") << column;
  EXPECT_EQ(h.Text(7, 8, 1), " ");
  EXPECT_EQ(h.Text(6, 9, 14), "selenium_type1");
  EXPECT_NE(h.Row(25).find("Espace-sélect."), std::string::npos);
}

// None or one marked: the message, then the list again with its marks;
// Esc in the list does nothing at all.
TEST(CompareMenu, FewerThanTwoCurvesAreRefused) {
  const std::string cases[] = {"\r", " \r", "  \r"};  // none, one, one marked and unmarked
  for (const std::string& marks : cases) {
    Harness h;
    MessageWatcher watcher;
    ConsoleAttach(&watcher);
    LoadSet("budworm");
    watcher.Type("cc" + marks + "x\x1b");  // x takes the message away, Esc the list
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    ConsoleAttach(&h.keys);
    EXPECT_TRUE(watcher.Showed("Choisissez au moins deux courbes !")) << marks;
    EXPECT_EQ(watcher.Messages(), 1);
    EXPECT_EQ(Report.count, 0);
  }
  {
    // The list comes back with the mark kept: one more curve and Enter go on.
    Harness h;
    LoadSet("selenium");
    h.keys.Type("cc \rx");
    h.keys.Press(ScanRight);
    h.keys.Type(" \r");
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    bool asked = false;
    for (int row = 1; row <= 25; ++row)
      asked = asked || h.Row(row).find("Niveau de confiance") != std::string::npos;
    EXPECT_TRUE(asked);
  }
  Harness h;
  LoadSet("budworm");
  h.keys.Type("cc \x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_NE(h.Row(2).find("Compare"), std::string::npos);  // back in the menu
  EXPECT_EQ(h.keys.bells, 0);
}

// The dialog of "Limites" without the CLx and the curves, on the same
// answers: what one command was told, the other shows.
TEST(CompareDialog, TheLimitsAnswersWithoutCLxAndCurves) {
  Harness h;
  LoadSet("budworm");
  h.keys.Type("clL\t\t\t90\t1 99\t40\t2\t10\tT\r\x1b");  // Limites, every curve
  h.keys.Type("c");
  h.keys.Press(ScanF4);  // every curve marked
  h.keys.Type("\r");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const char* rows[] = {
      "Modèle (P=probit, L=logit, W=cloglog)           [L]",
      "Niveau de confiance en %              (80 à 99) [90]",
      "Témoin : nombre d'animaux           (0 à 10000) [40   ]",
      "Témoin : nombre de morts            (0 à 10000) [2    ]",
      "Seuil d'hétérogénéité en %             (1 à 50) [10]",
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TrimRight(h.Text(7 + 2 * i, 8, 68)), rows[i]) << i;
  EXPECT_EQ(h.Text(17, 5, 1), "└");  // the frame closes under them
}

// What Compare is told goes back to Limites; Esc leaves every answer.
TEST(CompareDialog, AnswersGoBackToLimitsAndEscChangesNothing) {
  Harness h;
  LoadSet("budworm");
  h.keys.Type("cc");
  h.keys.Press(ScanF4);
  h.keys.Type("\rL\t80\t\t\t20\r\x1b");  // answered, then the viewer left
  h.keys.Type("c");
  h.keys.Press(ScanF4);
  h.keys.Type("\rP\t99\t\x1b");  // answers typed, then Esc
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  LimitsChoices expected;
  expected.method = 'L', expected.level = 80, expected.threshold = 20;
  EXPECT_EQ(LimitsDialog, expected);
  EXPECT_EQ(h.keys.bells, 0);
  EXPECT_NE(h.Row(2).find("Compare"), std::string::npos);
}

// The Spearman-Kärber method of Limites shows as the probit, and is kept
// when the model is left as shown.
TEST(CompareDialog, ASpearmanKarberChoiceComparesProbitsAndIsKept) {
  Harness h;
  LoadSet("budworm");
  LimitsDialog.method = 'K';
  h.keys.Type("cc");
  h.keys.Press(ScanF4);
  h.keys.Type("\r" + Enters + "\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(LimitsDialog.method, 'K');
  EXPECT_EQ(ComparisonOptionsOf(LimitsDialog).model, ToleranceModel::Probit);
}

// Male and female budworms with the defaults: the report shown, printed
// with "I" and appended with "S", its numbers R's.
TEST(CompareReport, BudwormsAsRGivesThemPrintedAndSaved) {
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  Harness h;
  DataLocation.directory = dir.path;
  LoadSet("budworm");
  h.keys.Type("cc");
  h.keys.Press(ScanF4);
  h.keys.Type("\r" + Enters + "is\r\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const std::vector<std::string> lines = ReportOf({1, 2}, LimitsChoices{});
  EXPECT_EQ(FileBytes(dir / "prn"), PrintedAnalysisReport(lines));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), PrintedAnalysisReport(lines));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines[1], CentreLine("Comparaison de 2 courbes"));

  const auto separate = [&](int j) { return RLine("budworm", "probit", "separate", j); };
  const auto row = LinesStarting(lines, "1 collett_budworm_male");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], "1 collett_budworm_male       6      120");
  // Each curve's log LC50 and slope, R's lines.
  for (int j = 1; j <= 2; ++j) {
    const std::vector<double> s = separate(j);
    const std::string start = std::to_string(j) + N(-s[0] / s[1]);
    const auto found = LinesStarting(lines, start);
    ASSERT_EQ(found.size(), 1u) << start;
    EXPECT_NE(found[0].find(N(s[1])), std::string::npos);
  }
  const double tests[][3] = {{1.7980008125671176, 1, 0.17995437491716421},
                             {10.848006279437584, 1, 0.00098902183159325268},
                             {12.646007092004702, 2, 0.0017945454038904999}};
  const char* hypotheses[] = {"Parallélisme (pentes égales)", "Droites parallèles confondues",
                              "Courbes confondues (ensemble)"};
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(LinesStarting(lines, hypotheses[t]).at(0),
              PadRight(Utf8ToCp850(hypotheses[t]), 30) + N(tests[t][0]) + "    " +
                  std::to_string(static_cast<int>(tests[t][1])) + N(tests[t][2]));
  EXPECT_EQ(LinesStarting(lines, "Parallélisme accepté").at(0),
            Utf8ToCp850("Parallélisme accepté (p >= 5 %) : puissance relative valable"));
  EXPECT_EQ(LinesStarting(lines, "Pente commune").at(0).substr(0, 37),
            PadRight("Pente commune", 24) + "= " + N(2.1009494221304839));
  const std::vector<double> potency = RLine("budworm", "probit", "potency", 2, 0.95, 0.05);
  const std::vector<double> ratio = RLine("budworm", "probit", "ratio", 2, 0.95, 0.05);
  const auto rows = LinesStarting(lines, "2 ");
  ASSERT_EQ(rows.size(), 4u);  // in the list, its own line, the potency, the ratio
  EXPECT_EQ(rows[2], RatioRow(2, potency, "non"));
  EXPECT_EQ(rows[3], RatioRow(2, ratio, "non"));
  EXPECT_TRUE(LinesStarting(lines, "* ").empty());
}

// "W" in the dialog: the curves compared by the complementary log-log, as
// R compares them (glm with binomial(link = "cloglog")); the answer goes
// back to "Limites".
TEST(CompareReport, TheCloglogAsR) {
  Harness h;
  LoadSet("budworm");
  h.keys.Type("cc");
  h.keys.Press(ScanF4);
  h.keys.Type("\rW" + Enters);
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(LimitsDialog.method, 'W');
  EXPECT_EQ(ComparisonOptionsOf(LimitsDialog).model, ToleranceModel::Cloglog);
  const std::vector<std::string> lines = ReportLines();
  EXPECT_EQ(LinesStarting(lines, "Modèle").at(0),
            Utf8ToCp850("Modèle cloglog (loi de Weibull), limites à 95 %"));
  for (int j = 1; j <= 2; ++j) {
    const std::vector<double> s = RLine("budworm", "cloglog", "separate", j);
    const double median = ToleranceQuantile(ToleranceModel::Cloglog, 0.5);  // log log 2
    const auto found = LinesStarting(lines, std::to_string(j) + N((median - s[0]) / s[1]));
    ASSERT_EQ(found.size(), 1u) << j;
    EXPECT_NE(found[0].find(N(s[1])), std::string::npos);
  }
  const std::vector<double> potency = RLine("budworm", "cloglog", "potency", 2, 0.95, 0.05);
  const std::vector<double> ratio = RLine("budworm", "cloglog", "ratio", 2, 0.95, 0.05);
  const auto rows = LinesStarting(lines, "2 ");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], RatioRow(2, potency, potency[2] > 0 || potency[3] < 0 ? "non" : "oui"));
  EXPECT_EQ(rows[3], RatioRow(2, ratio, ratio[2] > 0 || ratio[3] < 0 ? "non" : "oui"));
}

// Four selenium types: the slopes differ, every potency is marked as
// without meaning, and the heterogeneity of the parallel lines widens their
// limits as R's do.
TEST(CompareReport, DivergingSlopesMarkThePotencies) {
  Harness h;
  LoadSet("selenium");
  const std::vector<std::string> lines = ReportOf({1, 2, 3, 4}, LimitsChoices{});
  EXPECT_EQ(LinesStarting(lines, "Parallélisme rejeté").size(), 1u);
  EXPECT_EQ(LinesStarting(lines, "* Droites non parallèles").size(), 1u);
  for (int j = 2; j <= 4; ++j) {
    const std::vector<double> potency = RLine("selenium", "probit", "potency", j, 0.95, 0.05);
    const std::string row = RatioRow(j, potency, potency[2] > 0 || potency[3] < 0 ? "non" : "oui") + " *";
    EXPECT_EQ(LinesStarting(lines, row).size(), 1u) << row;
  }
  const auto applied = LinesStarting(lines, "Facteur");
  ASSERT_EQ(applied.size(), 2u);  // the separate lines, the parallel lines
  for (const std::string& line : applied)
    EXPECT_NE(line.find(Utf8ToCp850("  appliqué (p < 5 %)")), std::string::npos);
}

// The dialog's control stands for each curve's own: every curve has its
// natural mortality, in the column of its own line.
TEST(CompareReport, TheControlGivesEachCurveItsNaturalMortality) {
  Harness h;
  LoadSet("budworm");
  LimitsChoices choices;
  choices.controlAnimals = 40, choices.controlKilled = 2;
  const std::vector<std::string> lines = ReportOf({1, 2}, choices);
  const std::vector<std::string> heading = LinesStarting(lines, "N°   Log CL50");
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_NE(heading[0].find("Mort. nat."), std::string::npos);
  EXPECT_EQ(LinesStarting(lines, "1 collett_budworm_male").at(0),
            "1 collett_budworm_male       6      120 40 animaux, 2 morts");
  std::vector<ComparedCurve> curves;
  const std::vector<DoseGroup> male = DoseGroupsOf(CurveAt(1)), female = DoseGroupsOf(CurveAt(2));
  curves.push_back({male, {40, 2}});
  curves.push_back({female, {40, 2}});
  const CurveComparison c = CompareCurves(curves, ComparisonOptionsOf(choices));
  ASSERT_EQ(c.outcome, FitOutcome::Ok);
  const std::string row = LinesStarting(lines, "1" + N(c.separateLines[0].logLc50)).at(0);
  EXPECT_TRUE(row.ends_with(N(c.separate[0].naturalMortality))) << row;
}

// A curve without an estimate: the report names it and why, with no
// number of the comparison.
TEST(CompareReport, ACurveWithoutAnEstimateStopsTheComparison) {
  Harness h;
  LoadSet("budworm");
  Curve& separated = CurveAt(++Curves.count);
  separated.title = "Separee";
  const PointRow rows[] = {{1, 10, 0}, {2, 10, 0}, {4, 10, 10}};
  SetCurvePoints(separated, rows, 3);
  const std::vector<std::string> lines = ReportOf({1, 3, 2}, LimitsChoices{});
  const std::vector<std::string> said = LinesStarting(lines, "Comparaison impossible");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Comparaison impossible : courbe 2");
  EXPECT_EQ(LinesStarting(lines, "Morts").at(0), SentenceOf(FitOutcome::Separated));
  EXPECT_TRUE(LinesStarting(lines, "Khi-deux").empty());
}

// A joint fit without a maximum: the report names it, with its message.
TEST(CompareReport, AJointFitWithoutAMaximumIsNamed) {
  Harness h;
  const std::vector<DoseGroup> steep = {{1, 14, 0},  {2.15443, 11, 5}, {4.64159, 13, 8}, {10, 15, 13},
                                        {21.5443, 13, 13}, {46.4159, 20, 20}, {100, 10, 10}};
  const std::vector<DoseGroup> flat = {{1, 12, 2}, {3.16228, 12, 2}, {10, 18, 4}, {31.6228, 17, 6},
                                       {100, 10, 2}};
  const ComparedCurve curves[] = {{steep, {}}, {flat, {22, 4}}};
  const std::string labels[] = {"Raide", "Plate"};
  const CurveComparison c = CompareCurves(curves, {});
  const std::vector<std::string> lines = ComparisonReportLines(labels, curves, {}, c, NumberFormat);
  EXPECT_EQ(LinesStarting(lines, "Comparaison impossible").at(0),
            Utf8ToCp850("Comparaison impossible : droites parallèles"));
  EXPECT_EQ(LinesStarting(lines, "Dépassement de capacité").size(), 1u);
  EXPECT_EQ(LinesStarting(lines, "2 Plate").at(0), "2 Plate                      5       69 22 animaux, 4 morts");
}

// Essai against Bliss's beetles: slopes far apart and heterogeneity so large
// that g >= 1; the potency has its value and mark but no limits, the LC50
// ratio its limits.
TEST(CompareReport, NoLimitsForAPotencyWhoseSlopeIsNotSignificant) {
  Harness h;
  const FileCurves file = LoadCurvesFile(std::string(CL50_SOURCE_DIR) + "/examples/EXEMPLES.TOX");
  for (const Curve& c : file.curves) CurveAt(++Curves.count) = c;
  const std::vector<std::string> lines = ReportOf({1, 6}, LimitsChoices{});
  int undefined = 0;
  for (const std::string& line : lines) undefined += TrimLeft(line) == UndefinedLimitsText();
  EXPECT_EQ(undefined, 2);  // under g, under the potencies
  const std::vector<std::string> rows = LinesStarting(lines, "2 ");
  ASSERT_EQ(rows.size(), 4u);  // in the list, its own line, the potency, the ratio
  EXPECT_EQ(rows[2].size(), 1 + 11 + 2u);
  EXPECT_TRUE(rows[2].ends_with(" *")) << rows[2];
  EXPECT_TRUE(rows[3].ends_with(" non")) << rows[3];
  EXPECT_EQ(LinesStarting(lines, "N°  Puissance").at(0), "N°  Puissance"_cp);
}

// The widest numbers "Format" allows: every line within 80 columns, the
// tables cut where they do not fit.
TEST(CompareReport, WidestNumbersStayWithinEightyColumns) {
  Harness h;
  LoadSet("five_simulated");
  for (bool floating : {false, true}) {
    NumberFormat.floatingNotation = floating;
    NumberFormat.digitsBefore = floating ? 3 : 10;
    NumberFormat.digitsAfter = 10;
    NumberFormat.totalWidth = static_cast<int16_t>(NumberFormat.digitsBefore + 13 + (floating ? 4 : 0));
    LimitsChoices choices;
    choices.controlAnimals = 50, choices.controlKilled = 3;
    const std::vector<std::string> lines = ReportOf({1, 2, 3, 4, 5}, choices);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // Nothing was cut: the last curve's potency and ratio say whether 1 lies
    // inside, in a part of their tables when they do not fit in one.
    int said = 0;
    for (const std::string& line : LinesStarting(lines, "5 "))
      said += line.ends_with(" non") || line.ends_with(" oui");
    EXPECT_EQ(said, 2);
    EXPECT_EQ(LinesStarting(lines, "N°").size(), floating ? 5u : 7u);  // tables and their parts
  }
}

// The narrowest numbers, whose tables stand far from the left edge: the
// longest texts (a two-digit threshold, slopes that differ, too few partial
// mortalities) come nearer the edge and stay whole within 80 columns.
TEST(CompareReport, NarrowestNumbersLeaveTheTextsWhole) {
  Harness h;
  LoadSet("daphnids");
  Curve& few = CurveAt(++Curves.count);
  few.title = "Une seule";
  const PointRow rows[] = {{1000, 10, 0}, {2000, 10, 0}, {4000, 10, 10}, {8000, 10, 7}, {16000, 10, 10}};
  SetCurvePoints(few, rows, 5);
  NumberFormat.digitsBefore = 1;
  NumberFormat.digitsAfter = 0;
  NumberFormat.totalWidth = 4;
  LimitsChoices choices;
  choices.threshold = 50;
  const std::vector<std::string> lines = ReportOf({1, 2, 3}, choices);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  const std::string texts[] = {
      "Parallélisme rejeté (p < 50 %) : puissance relative sans signification",
      "Courbe 3 : Moins de deux mortalités partielles : limites peu fiables",
      "Limites : delta-méthode, courbes indépendantes (Wheeler et al., 2006)"};
  for (const std::string& text : texts) EXPECT_EQ(LinesStarting(lines, text).size(), 1u) << text;
}

}  // namespace
}  // namespace cl50
