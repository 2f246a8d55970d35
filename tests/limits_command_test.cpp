// "Limites" of the "Calculs" menu through the real menus on the in-memory
// console: the dialog and its refusals, the report against R's numbers
// (tests/fixtures/dose_response_reference.txt), its print and save, the
// fit it stores, every curve in turn, and the lines it writes instead of
// numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/printer.h"
#include "calculs/lc50_fit.h"
#include "calculs/limits_command.h"
#include "reports/limits_layout.h"
#include "reports/limits_report.h"
#include "engine/spearman_karber.h"
#include "tests/harness.h"
#include "tests/engine/reference_fixture.h"
#include "tests/test_support.h"
#include "tui/menu_bar.h"
#include "tui/report.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "dose_response_reference.txt";
const std::string Enters(9, '\r');  // through the nine fields of the dialog

// A reference set as a curve of the table, its points as R had them.
Curve CurveOfSet(const std::string& name) {
  Curve curve = CurveOfPoints(PointsOf(FixtureNamed(Fixture, name).lines));
  curve.title = name.substr(0, CurveTitleLength);
  return curve;
}

void LoadCurves(const std::vector<Curve>& curves) {
  for (const Curve& curve : curves) CurveAt(++Curves.count) = curve;
}

// The report lines of curve i as the command builds them.
std::vector<std::string> ReportOf(int i, const LimitsChoices& choices) {
  const LimitsSettings settings = LimitsSettingsOf(choices);
  const std::vector<DoseGroup> groups = DoseGroupsOf(CurveAt(i));
  return LimitsReportLines(CurveAt(i).title, groups, settings, AnalyseCurveLimits(groups, settings),
                           NumberFormat);
}

// The first line that starts, after the margin, with `utf8`.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& utf8) {
  const std::string start = Utf8ToCp850(utf8);
  for (const std::string& line : lines)
    if (TrimLeft(line).starts_with(start)) return TrimLeft(line);
  ADD_FAILURE() << "no line " << utf8;
  return {};
}

// R's numbers of one analysis of a set: the block after "analysis MODEL", at
// the confidence level and threshold of one of its limits lines.
struct RNumbers {
  std::vector<double> estimate, pearson, deviance, fitted, limits;
  double aic = 0;
  std::vector<std::vector<double>> lcx;
  std::vector<std::vector<double>> profile;  // x, lower, upper: NaN where R found none
};

// A number of the fixture, NaN for "none".
double RNumber(const FixtureLine& line, size_t i) {
  return line.words.at(i) == "none" ? std::nan("") : line.Number(i);
}

RNumbers RNumbersOf(const std::string& set, const std::string& model, double level,
                    double threshold) {
  RNumbers r;
  bool inModel = false, inLimits = false;
  for (const FixtureLine& line : FixtureNamed(Fixture, set).lines) {
    if (line.key == "analysis") inModel = line.words[0] == model;
    if (!inModel) continue;
    if (line.key == "estimate") r.estimate = line.Numbers();
    if (line.key == "pearson") r.pearson = line.Numbers();
    if (line.key == "deviance") r.deviance = line.Numbers();
    if (line.key == "aic") r.aic = line.Number(0);
    if (line.key == "fitted") r.fitted = line.Numbers();
    if (line.key == "limits") {
      inLimits = std::fabs(line.Number(0) - level) < 1e-12 && std::fabs(line.Number(1) - threshold) < 1e-12;
      if (inLimits) r.limits = line.Numbers();
    }
    if (line.key == "lcx" && inLimits) r.lcx.push_back(line.Numbers());
    if (line.key == "profile" && inLimits)
      r.profile.push_back({line.Number(0), RNumber(line, 1), RNumber(line, 2)});
  }
  return r;
}

// R's average of the three models at `level`: the AIC, differences and
// weights (probit, logit, cloglog), and per x the averaged log CLx, its
// standard error and limits.
struct RAverage {
  std::vector<double> weights;
  std::vector<std::vector<double>> averaged;
};

RAverage RAverageOf(const std::string& set, double level) {
  RAverage r;
  bool inLevel = false;
  for (const FixtureLine& line : FixtureNamed(Fixture, set).lines) {
    if (line.key == "analysis") inLevel = false;
    if (line.key == "average") inLevel = std::fabs(line.Number(0) - level) < 1e-12;
    if (inLevel && line.key == "weights") r.weights = line.Numbers();
    if (inLevel && line.key == "averaged") r.averaged.push_back(line.Numbers());
  }
  return r;
}

// The place of the first line that starts, after the margin, with `utf8`.
int LineIndex(const std::vector<std::string>& lines, const std::string& utf8) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (TrimLeft(lines[i]).starts_with(Utf8ToCp850(utf8))) return static_cast<int>(i);
  return -1;
}

// How many lines are `cp850` after the margin.
int CountOf(const std::vector<std::string>& lines, const std::string& cp850) {
  int n = 0;
  for (const std::string& line : lines) n += TrimLeft(line) == cp850;
  return n;
}

std::string N(double x) { return FormatReal(x, NumberFormat); }

// A limit's cell: the number, or "non bornée" where R found none.
std::string Cell(double log, bool concentration) {
  if (std::isnan(log)) return PadLeft(Utf8ToCp850("non bornée"), 11);
  return N(concentration ? std::pow(10.0, log) : log);
}

TEST(LimitsMenu, TheFifthItemOfCalculsWithItsHelp) {
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  h.keys.Type("c");
  h.keys.Press(ScanLeft);  // from "Sélect." round to the last item, then the one before
  h.keys.Press(ScanLeft);
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(h.Text(2, 2, 48), " Sélect.  Ajuste  Toxico  Fich.param.  Limites  ");
  EXPECT_EQ(TrimRight(h.Row(25)),
            "Calcule les CLx avec leurs limites de confiance et teste l'ajustement");
}

TEST(LimitsDialog, ShowsEveryFieldWithItsDefault) {
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  h.keys.Type("cl");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const char* rows[] = {
      "Méthode (P=probit, L=logit, W=cloglog,          [P]",
      "Limites (F=Fieller, V=vraisemblance)            [F]",
      "Troncature en % (vide = automatique)            [      ]",
      "Niveau de confiance en %              (80 à 99) [95]",
      "CLx à calculer                                  [10 50 90        ]",
      "Témoin : nombre d'animaux           (0 à 10000) [0    ]",
      "Témoin : nombre de morts            (0 à 10000) [0    ]",
      "Seuil d'hétérogénéité en %             (1 à 50) [5 ]",
      "Courbes (C=courante, T=toutes)                  [C]",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TrimRight(h.Text(6 + 2 * i, 8, 68)), rows[i]) << i;
  // The rest of the method's label under it, the control's note under the
  // control, the frame between the menu's and the work area's.
  EXPECT_EQ(TrimRight(h.Text(7, 8, 68)), "         K=Spearman-Kärber, M=moyenne de modèles)");
  EXPECT_EQ(TrimRight(h.Text(19, 8, 68)), "Courbe 1 sans témoin : celui-ci s'applique");
  EXPECT_EQ(h.Text(5, 5, 1), "┌");
  EXPECT_EQ(h.Text(23, 5, 1), "└");
  EXPECT_EQ(h.Text(24, 1, 1), "╚");
  EXPECT_NE(h.Row(25).find("Esc-quitte"), std::string::npos);
}

struct Refused {
  int field;         // 0-based
  std::string keys;  // typed into it
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.field << " " << c.keys; }

class ImpossibleAnswer : public testing::TestWithParam<Refused> {};

// The editor refuses with the bell and keeps the user in the field; Esc
// then ends the command with nothing done.
TEST_P(ImpossibleAnswer, RingsAndIsRefused) {
  const Refused& c = GetParam();
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  CurveAt(1).sigma = 0.25;
  h.keys.Type("cl" + std::string(c.field, '\t') + c.keys + "\t\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(h.keys.bells, 1);
  EXPECT_EQ(LimitsDialog, LimitsChoices{});
  EXPECT_EQ(CurveAt(1).sigma, 0.25);
  EXPECT_NE(h.Row(2).find("Limites"), std::string::npos);  // back in the menu
}

INSTANTIATE_TEST_SUITE_P(Fields, ImpossibleAnswer,
                         testing::Values(Refused{0, "X"}, Refused{0, "G"}, Refused{1, "P"},
                                         Refused{2, "50"}, Refused{2, "-1"}, Refused{2, "auto"},
                                         Refused{2, "5%"}, Refused{3, "79"}, Refused{3, "100"},
                                         Refused{3, "9.5"}, Refused{4, "0"}, Refused{4, "10 100"},
                                         Refused{4, "5.5"}, Refused{4, "10,90"}, Refused{4, "dix"},
                                         Refused{4, "-10"}, Refused{7, "0"}, Refused{7, "51"},
                                         Refused{8, "X"}));

// The control's fields never hold the user: each takes any count (Down
// leaves it), and the pair is checked when the dialog is validated, with the
// rule named; the dialog comes back as typed, and once mended, goes on.
TEST(LimitsDialog, TheControlIsCheckedWhenTheDialogIsValidated) {
  const struct {
    const char* pair;
    const char* message;
  } cases[] = {
      {"2\t20", "Témoin : plus de morts que d'animaux !"},
      {"20\t20", "Témoin : tous les animaux sont morts, rien à estimer !"},
  };
  for (const auto& c : cases) {
    Harness h;
    MessageWatcher watcher;
    ConsoleAttach(&watcher);
    LoadCurves({CurveOfSet("bliss_beetles_cs2")});
    watcher.Type(std::string("cl\t\t\t\t\t") + c.pair);
    watcher.Press(ScanDown);
    watcher.Type("\r\r");
    watcher.Type(" ");  // the message
    watcher.Type("\t\t\t\t\t40\r\r\r\r");
    EXPECT_FALSE(h.Run([] { RunMainLoop(); })) << c.message;
    ConsoleAttach(&h.keys);
    EXPECT_TRUE(watcher.Showed(c.message)) << c.message;
    EXPECT_EQ(watcher.Messages(), 1);
    EXPECT_EQ(watcher.bells, 1);
    EXPECT_EQ(LimitsDialog.controlAnimals, 40);
    EXPECT_EQ(LimitsDialog.controlKilled, 20);
    EXPECT_GT(Report.count, 0);
  }
}

TEST(LimitsDialog, EscEndsTheCommandWithNothingDone) {
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  h.keys.Type("clL\tV\t\t90\t\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(LimitsDialog, LimitsChoices{});
  EXPECT_EQ(CurveAt(1).sigma, 0.0);
  EXPECT_EQ(Report.count, 0);
  EXPECT_EQ(h.keys.bells, 0);
}

TEST(LimitsDialog, AnswersHoldForTheRun) {
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  h.keys.Type(
      "clL\tV\t12,5\t90\t1 99\t\t\t10\tT\r\x1b"
      "l");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const LimitsChoices expected{'L', "12,5", 90, "1 99", 0, 0, 10, 'T', 'V'};
  EXPECT_EQ(LimitsDialog, expected);
  EXPECT_EQ(TrimRight(h.Text(6, 8, 68)), "Méthode (P=probit, L=logit, W=cloglog,          [L]");
  EXPECT_EQ(TrimRight(h.Text(8, 8, 68)), "Limites (F=Fieller, V=vraisemblance)            [V]");
  EXPECT_EQ(TrimRight(h.Text(10, 8, 68)),
            "Troncature en % (vide = automatique)            [12,5  ]");
  EXPECT_EQ(TrimRight(h.Text(12, 8, 68)), "Niveau de confiance en %              (80 à 99) [90]");
  EXPECT_EQ(TrimRight(h.Text(14, 8, 68)),
            "CLx à calculer                                  [1 99            ]");
  EXPECT_EQ(TrimRight(h.Text(20, 8, 68)), "Seuil d'hétérogénéité en %             (1 à 50) [10]");
}

// "Compare" asks the model, not the method: a Spearman–Kärber choice of
// "Limites" shows as the probit and outlives it; the logit replaces it.
TEST(ComparisonDialog, TheModelInPlaceOfTheMethod) {
  for (const auto& [typed, method] : {std::pair{"\r", 'K'}, std::pair{"L\r", 'L'}}) {
    Harness h;
    LimitsDialog.method = 'K';
    h.keys.Type(std::string(typed) + "\r\r\r\r");
    EXPECT_TRUE(h.Run([] { EXPECT_TRUE(AskComparisonChoices(LimitsDialog)); }));
    EXPECT_EQ(LimitsDialog.method, method) << typed;
    EXPECT_EQ(TrimRight(h.Text(7, 8, 60)), "Modèle (P=probit, L=logit, W=cloglog)           [" +
                                               std::string(1, method == 'K' ? 'P' : 'L') + "]");
  }
}

TEST(ParseLethalPercents, WholePercentagesWithFifty) {
  std::vector<double> p;
  ASSERT_TRUE(ParseLethalPercents("90 10  10 50", p));
  EXPECT_EQ(p, (std::vector<double>{10, 50, 90}));
  ASSERT_TRUE(ParseLethalPercents("", p));
  EXPECT_EQ(p, (std::vector<double>{50}));
  ASSERT_TRUE(ParseLethalPercents("1 99", p));
  EXPECT_EQ(p, (std::vector<double>{1, 50, 99}));
  for (const char* bad : {"0", "100", "5.5", "10,90", "x", "+5", "-5", "5a", "1e1"})
    EXPECT_FALSE(ParseLethalPercents(bad, p)) << bad;
  EXPECT_EQ(p, (std::vector<double>{1, 50, 99}));
}

TEST(ParseTrimPercent, EmptyForAutomaticElseBelowFifty) {
  std::optional<double> trim = 0.3;
  ASSERT_TRUE(ParseTrimPercent("  ", trim));
  EXPECT_FALSE(trim.has_value());
  const std::pair<const char*, double> accepted[] = {{"0", 0}, {"20", 0.2}, {"12,5", 0.125}, {" 7.5 ", 0.075}};
  for (const auto& [text, value] : accepted) {
    ASSERT_TRUE(ParseTrimPercent(text, trim)) << text;
    EXPECT_EQ(trim, value) << text;
  }
  for (const char* bad : {"50", "-1", "x", "5%", "auto", "1,2,3"}) EXPECT_FALSE(ParseTrimPercent(bad, trim)) << bad;
  EXPECT_EQ(trim, 0.075);
}

// The report of Bliss's beetles with the defaults, line by line against R,
// printed with "I" (the lines, each with CR LF) and appended with "S".
TEST(LimitsReport, BlissAsRGivesItPrintedAndSaved) {
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  Harness h;
  DataLocation.directory = dir.path;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  h.keys.Type("cl" + Enters + "is\r\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const std::vector<std::string> lines = ReportOf(1, LimitsChoices{});
  EXPECT_EQ(FileBytes(dir / "prn"), PrintedAnalysisReport(lines));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), PrintedAnalysisReport(lines));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines[1], CentreLine("bliss_beetles_cs2"));

  const RNumbers r = RNumbersOf("bliss_beetles_cs2", "probit", 0.95, 0.05);
  ASSERT_EQ(r.lcx.size(), 5u);  // 1 10 50 90 99
  const std::vector<double>& lc50 = r.lcx[2];
  const double slope = r.estimate[1];
  EXPECT_EQ(LineStarting(lines, "Modèle"),
            Utf8ToCp850("Modèle probit (loi normale), limites fiducielles (Fieller) à 95 %"));
  EXPECT_EQ(LineStarting(lines, "Groupes"), PadRight("Groupes", 24) + "=           8");
  EXPECT_EQ(LineStarting(lines, "Animaux"), PadRight("Animaux", 24) + "=         481");
  EXPECT_EQ(LineStarting(lines, "Log CL50"), PadRight("Log CL50", 24) + "= " + N(lc50[1]) + N(lc50[2]));
  EXPECT_EQ(LineStarting(lines, "Ecart-type").substr(0, 37), PadRight("Ecart-type", 24) + "= " + N(1 / slope));
  EXPECT_EQ(LineStarting(lines, "Pente").substr(0, 37), PadRight("Pente", 24) + "= " + N(slope));
  EXPECT_EQ(LineStarting(lines, "Khi-deux"), PadRight("Khi-deux", 24) + "= " + N(r.pearson[0]));
  EXPECT_EQ(LineStarting(lines, "ddl"), PadRight("ddl", 24) + "=           6");
  EXPECT_EQ(LineStarting(lines, "p "), PadRight("p", 24) + "= " + N(r.pearson[2]));
  EXPECT_EQ(LineStarting(lines, "Facteur"),
            PadRight(Utf8ToCp850("Facteur d'hétérogénéité"), 24) + "= " + N(r.pearson[3]) +
                "  non appliqu\x82 (p >= 5 %)");
  EXPECT_EQ(LineStarting(lines, "g "), PadRight("g", 24) + "= " + N(r.limits[4]));
  // CL 10 with its limits, and its log with standard error and limits.
  const std::vector<double>& lc10 = r.lcx[1];
  const std::string cl10 = "10" + N(std::pow(10.0, lc10[1])) + N(std::pow(10.0, lc10[3])) +
                           N(std::pow(10.0, lc10[4]));
  const std::string log10 = "10" + N(lc10[1]) + N(lc10[2]) + N(lc10[3]) + N(lc10[4]);
  EXPECT_EQ(LineStarting(lines, "10 "), cl10);
  int logRows = 0;
  for (const std::string& line : lines) logRows += TrimLeft(line) == log10;
  EXPECT_EQ(logRows, 1);
  // Group 1 of 59 beetles, 6 dead, with R's fitted mortality.
  EXPECT_EQ(LineStarting(lines, "1 "), "1" + N(1.6907) + "      59       6" + N(6.0 / 59) +
                                           N(r.fitted[0]) + N(std::pow(6 - 59 * r.fitted[0], 2) /
                                                              (59 * r.fitted[0] * (1 - r.fitted[0]))));
}

// Stored as "Ajuste" stores it, to the last bit: the probit without natural
// mortality; a logit or natural-mortality analysis leaves the stored fit.
TEST(LimitsCommand, StoresTheProbitFitAsAjusteDoes) {
  struct Case {
    std::string keys;  // the dialog's answers
    bool stores;
  } cases[] = {
      {Enters, true},        {"\t\t\t\t\t40\t0\r\r\r", true},  // a control without deaths: no
                                                               // natural mortality
      {"L" + Enters, false}, {"K" + Enters, false},           {"\t\t\t\t\t40\t5\r\r\r", false},
  };
  for (const Case& c : cases) {
    Harness h;
    LoadCurves({CurveOfSet("collett_budworm_male")});
    Curve fitted = CurveAt(1);
    ASSERT_EQ(FitCurve(fitted), FitOk);
    CurveAt(1).logLc50 = 1.1, CurveAt(1).sigma = 0.2, CurveAt(1).lc50 = 12.6;
    h.keys.Type("cl" + c.keys);  // the script ends in the viewer
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    EXPECT_NE(h.Row(1).find("Limites de confiance"), std::string::npos) << c.keys;
    if (c.stores) {
      EXPECT_EQ(CurveAt(1).logLc50, fitted.logLc50);
      EXPECT_EQ(CurveAt(1).sigma, fitted.sigma);
      EXPECT_EQ(CurveAt(1).lc50, fitted.lc50);
    } else {
      EXPECT_EQ(CurveAt(1).logLc50, 1.1);
      EXPECT_EQ(CurveAt(1).sigma, 0.2);
      EXPECT_EQ(CurveAt(1).lc50, 12.6);
    }
  }
}

// "T": every curve in turn; one without an estimate shows the fit's message
// in place of its numbers, and keeps its stored fit.
TEST(LimitsCommand, EveryCurveInTurn) {
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  Harness h;
  Curve separated;
  separated.title = "Separee";
  const PointRow rows[] = {{1, 10, 0}, {2, 10, 0}, {4, 10, 10}};
  SetCurvePoints(separated, rows, 3);
  separated.sigma = 0.5;
  LoadCurves({CurveOfSet("bliss_beetles_cs2"), separated, CurveOfSet("martin_rotenone")});
  h.keys.Type("cl\t\t\t\t\t\t\t\tT\ri\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  LimitsChoices all;
  all.curves = 'T';
  std::vector<std::string> expected;
  for (int i = 1; i <= 3; ++i)
    for (const std::string& line : ReportOf(i, all)) expected.push_back(line);
  EXPECT_EQ(FileBytes(dir / "prn"), PrintedAnalysisReport(expected));
  // Separee has no partial mortality: the binomial interval in place of
  // a bare refusal.
  const std::vector<std::string> two = ReportOf(2, all);
  EXPECT_EQ(two[1], CentreLine("Separee"));
  EXPECT_EQ(TrimLeft(two[3]), SentenceOf(FitOutcome::Separated));
  EXPECT_EQ(TrimLeft(two[6]), Utf8ToCp850("Estimation sans modèle"));
  EXPECT_EQ(LineStarting(two, "CL50 "), PadRight("CL50", 24) + "= " + N(std::sqrt(2.0 * 4.0)) +
                                            Utf8ToCp850("  moyenne géométrique"));
  EXPECT_EQ(CurveAt(2).sigma, 0.5);
  EXPECT_GT(CurveAt(1).sigma, 0);
  EXPECT_GT(CurveAt(3).sigma, 0);
}

// A curve that no method can estimate has its report, which says why for
// each: the probit's message, then the Spearman–Kärber estimate's.
TEST(LimitsCommand, TheCurrentCurveWithoutAnEstimateSaysWhy) {
  Harness h;
  Curve flat;
  const PointRow rows[] = {{1, 10, 5}, {2, 10, 5}, {4, 10, 5}};
  SetCurvePoints(flat, rows, 3);
  LoadCurves({flat});
  h.keys.Type("cl" + Enters);
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_NE(h.Row(1).find("Limites de confiance"), std::string::npos);
  EXPECT_EQ(Trim(h.Row(5)), "La même mortalité à toutes les concentrations");
  const std::vector<std::string> lines = ReportOf(1, LimitsChoices{});
  EXPECT_EQ(LineStarting(lines, "Il faudrait"), SentenceOf(SpearmanKarberStatus::TrimTooLarge));
  EXPECT_EQ(Report.count, static_cast<int>(lines.size()));
}

// A slope not significant at the level: no limit is ever written, the
// report says why; one partial mortality gives its warning.
TEST(LimitsReport, WordsInPlaceOfLimitsThatDoNotExist) {
  Harness h;
  LoadCurves({CurveOfSet("slope_not_significant"), CurveOfSet("one_partial_mortality")});
  const std::vector<std::string> flat = ReportOf(1, LimitsChoices{});
  int said = 0;
  for (const std::string& line : flat) said += TrimLeft(line) == UndefinedLimitsText();
  EXPECT_EQ(said, 3);  // under g, under each table
  const std::string row = LineStarting(flat, "10 ");
  EXPECT_EQ(row.size(), 2 + 11u);  // the CL10, no limits
  EXPECT_EQ(LineStarting(flat, "CL").find("Limite"), std::string::npos);
  const std::vector<std::string> one = ReportOf(2, LimitsChoices{});
  EXPECT_EQ(LineStarting(one, "Moins"), FewPartialMortalitiesText());
}

// Heterogeneity applied (p below the threshold): the report says so, with
// Student's quantile and R's widened limits.
TEST(LimitsReport, HeterogeneityAppliedAsR) {
  Harness h;
  LoadCurves({CurveOfSet("selenium_type1")});
  LimitsChoices c;  // its untreated control
  const FixtureSet set = FixtureNamed(Fixture, "selenium_type1");
  const FixtureLine* control = set.Find("control");
  ASSERT_NE(control, nullptr);
  c.controlAnimals = static_cast<int16_t>(control->Number(0));
  c.controlKilled = static_cast<int16_t>(control->Number(1));
  const std::vector<std::string> lines = ReportOf(1, c);
  const RNumbers r = RNumbersOf("selenium_type1", "probit", 0.95, 0.05);
  ASSERT_EQ(r.limits[2], 1);
  EXPECT_NE(LineStarting(lines, "Facteur").find(Utf8ToCp850("  appliqué (p < 5 %)")), std::string::npos);
  EXPECT_EQ(LineStarting(lines, "Quantile"), PadRight("Quantile", 24) + "= " + N(r.limits[3]) +
                                                 "  Student \x85 " +
                                                 std::to_string(static_cast<int>(r.pearson[1])) + " ddl");
  const std::vector<double>& lc50 = r.lcx[2];
  EXPECT_EQ(LineStarting(lines, "50 "), "50" + N(std::pow(10.0, lc50[1])) + N(std::pow(10.0, lc50[3])) +
                                            N(std::pow(10.0, lc50[4])));
}

// A control with deaths: natural mortality estimated with its error, the
// control's row first in the table of groups.
TEST(LimitsReport, NaturalMortalityAsR) {
  Harness h;
  LoadCurves({CurveOfSet("sas_natural_response")});
  LimitsChoices c;
  c.controlAnimals = 15, c.controlKilled = 3;
  const std::vector<std::string> lines = ReportOf(1, c);
  const RNumbers r = RNumbersOf("sas_natural_response", "probit", 0.95, 0.05);
  EXPECT_EQ(LineStarting(lines, "Mortalit").substr(0, 37),
            PadRight(Utf8ToCp850("Mortalité naturelle"), 24) + "= " + N(r.estimate[2]));
  EXPECT_TRUE(LineStarting(lines, "T ").starts_with("T" + std::string(11, ' ') + "      15       3" +
                                                    N(0.2) + N(r.estimate[2])));
  EXPECT_EQ(LineStarting(lines, "Témoin"), PadRight(Utf8ToCp850("Témoin"), 24) + "= 15 animaux, 3 morts");
}

// Method K through the dialog: the report of the estimate without a model,
// its numbers those of the engine (tests/spearman_karber_test.cpp holds the
// engine to R and to the published examples), printed as built.
struct MethodCase {
  const char* name;
  std::vector<PointRow> rows;
  std::string answers;  // after "K" in the method field
  const char* line;     // the line that starts so (UTF-8)
  std::string (*expected)(const ModelFreeEstimate&);
};

void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }

// The agency's acute example with its control (1 of 20 dead).
const std::vector<PointRow> AcuteExample = {
    {6.25, 20, 0}, {12.5, 20, 2}, {25, 20, 0}, {50, 20, 0}, {100, 20, 16}};

std::string TrimLine(const ModelFreeEstimate& e, const char* how) {
  return Utf8ToCp850("Troncature              = ") + N(100 * e.spearmanKarber.trim) + how;
}

const MethodCase MethodCases[] = {
    {"AutomaticTrimWithControl", AcuteExample, "\t\t\t\t\t20\t1\r\r\r", "Troncature",
     [](const ModelFreeEstimate& e) { return TrimLine(e, " % (automatique)"); }},
    {"Limits", AcuteExample, "\t\t\t\t\t20\t1\r\r\r", "CL50 ",
     [](const ModelFreeEstimate& e) {
       const SpearmanKarberResult& r = e.spearmanKarber;
       return PadRight("CL50", 10) + N(r.lc50) + std::string(11, ' ') + N(r.lower) + N(r.upper);
     }},
    {"ChosenTrim", AcuteExample, "\t\t25\t\t\t20\t1\r\r\r", "Troncature",
     [](const ModelFreeEstimate& e) { return TrimLine(e, " % (choisi)"); }},
    {"ChosenTrimTooSmall", AcuteExample, "\t\t5\t\t\t20\t1\r\r\r", "Troncature trop",
     [](const ModelFreeEstimate&) { return SentenceOf(SpearmanKarberStatus::TrimTooSmall); }},
    {"NoPartialMortality",
     {{1, 10, 0}, {2, 10, 0}, {4, 12, 12}},
     Enters,
     "Confiance",
     [](const ModelFreeEstimate& e) {
       return PadRight("Confiance", 24) + "= " + N(e.interval.confidence) + "  = 1 - (1/2)^10 - (1/2)^12";
     }},
    {"NeverReachesHalf",
     {{1, 10, 0}, {2, 10, 1}, {4, 10, 3}},
     Enters,
     "Les mortalit",
     [](const ModelFreeEstimate&) { return SentenceOf(SpearmanKarberStatus::NeverReachesHalf); }},
};

class MethodK : public testing::TestWithParam<MethodCase> {};

TEST_P(MethodK, ReportsTheEstimateWithoutAModel) {
  const MethodCase& c = GetParam();
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  Harness h;
  Curve curve;
  curve.title = "Essai";
  SetCurvePoints(curve, c.rows.data(), static_cast<int>(c.rows.size()));
  curve.sigma = 0.25;
  LoadCurves({curve});
  h.keys.Type("clK" + c.answers + "i\x1b");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(LimitsDialog.method, 'K');
  const std::vector<std::string> lines = ReportOf(1, LimitsDialog);
  EXPECT_EQ(FileBytes(dir / "prn"), PrintedAnalysisReport(lines));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  const std::string method = TrimLeft(lines.at(3));  // under the title
  EXPECT_TRUE(method.starts_with("Spearman-K\x84rber") || method.starts_with("Intervalle binomial")) << method;
  const LimitsSettings settings = LimitsSettingsOf(LimitsDialog);
  const ModelFreeEstimate e = EstimateWithoutModel(DoseGroupsOf(CurveAt(1)), settings.withoutModel);
  EXPECT_EQ(LineStarting(lines, c.line), c.expected(e));
  EXPECT_EQ(CurveAt(1).sigma, 0.25);  // no probit fit stored
}

INSTANTIATE_TEST_SUITE_P(Cases, MethodK, testing::ValuesIn(MethodCases),
                         [](const testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

// The probit on one partial mortality: its warning, then the estimate
// without a model under its own heading after the probit's tables.
TEST(LimitsReport, FewPartialMortalitiesAddTheEstimateWithoutAModel) {
  Harness h;
  LoadCurves({CurveOfSet("one_partial_mortality"), CurveOfSet("bliss_beetles_cs2")});
  const std::vector<std::string> lines = ReportOf(1, LimitsChoices{});
  auto at = [&](const std::string& utf8) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (TrimLeft(lines[i]).starts_with(Utf8ToCp850(utf8))) return static_cast<int>(i);
    return -1;
  };
  const int warning = at("Moins de deux"), pointer = at("Voir plus bas"), heading = at("Estimation sans");
  ASSERT_GT(warning, 0);
  EXPECT_EQ(pointer, warning + 1);
  EXPECT_GT(heading, at("N°"));  // after the probit's table of groups
  const LimitsSettings settings = LimitsSettingsOf(LimitsChoices{});
  const SpearmanKarberResult r =
      EstimateWithoutModel(DoseGroupsOf(CurveAt(1)), settings.withoutModel).spearmanKarber;
  ASSERT_EQ(r.status, SpearmanKarberStatus::Ok);
  EXPECT_EQ(LineStarting(lines, "CL50 "),
            PadRight("CL50", 10) + N(r.lc50) + std::string(11, ' ') + N(r.lower) + N(r.upper));
  const std::vector<std::string> bliss = ReportOf(2, LimitsChoices{});
  for (const std::string& line : bliss) EXPECT_EQ(line.find(Utf8ToCp850("sans modèle")), std::string::npos);
}

// Numbers follow "Format": floating notation, 3 decimals.
TEST(LimitsReport, NumbersInTheFormatOfFormat) {
  Harness h;
  LoadCurves({CurveOfSet("bliss_beetles_cs2")});
  NumberFormat.floatingNotation = true;
  NumberFormat.digitsBefore = 3;
  NumberFormat.digitsAfter = 3;
  NumberFormat.totalWidth = 13;
  const std::vector<std::string> lines = ReportOf(1, LimitsChoices{});
  const RNumbers r = RNumbersOf("bliss_beetles_cs2", "probit", 0.95, 0.05);
  EXPECT_EQ(LineStarting(lines, "Log CL50"), PadRight("Log CL50", 24) + "=   1.771E+0000  3.803E-0003");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(N(r.lcx[2][1]), "  1.771E+0000");
}

// The deviance and AIC of each model beside Pearson's chi-square, as R's
// binomial GLM gives them: the method chosen by its letter in the dialog,
// the report the command shows.
TEST(LimitsReport, TheDevianceAndAicOfEachModelAsR) {
  const struct {
    const char* letter;
    const char* model;
    const char* text;
  } cases[] = {{"P", "probit", "Modèle probit (loi normale)"},
               {"L", "logit", "Modèle logit (loi logistique)"},
               {"W", "cloglog", "Modèle cloglog (loi de Weibull)"}};
  for (const auto& c : cases) {
    Harness h;
    LoadCurves({CurveOfSet("bliss_beetles_cs2")});
    h.keys.Type(std::string("cl") + c.letter + Enters);
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    const std::vector<std::string> lines = ReportLines();
    const RNumbers r = RNumbersOf("bliss_beetles_cs2", c.model, 0.95, 0.05);
    EXPECT_EQ(LineStarting(lines, "Modèle"),
              Utf8ToCp850(std::string(c.text) + ", limites fiducielles (Fieller) à 95 %"));
    const int p = LineIndex(lines, "p ");
    ASSERT_GT(p, 0) << c.model;
    EXPECT_EQ(TrimLeft(lines[p + 1]), PadRight(Utf8ToCp850("Déviance (G²)"), 24) + "= " +
                                          N(r.deviance[0]) +
                                          "  6 ddl, p = " + Trim(N(r.deviance[2])))
        << c.model;
    EXPECT_EQ(TrimLeft(lines[p + 2]), PadRight("AIC", 24) + "= " + N(r.aic)) << c.model;
    EXPECT_TRUE(TrimLeft(lines[p + 3]).starts_with("Facteur")) << c.model;
    EXPECT_EQ(LineStarting(lines, "50 "), "50" + N(std::pow(10.0, r.lcx[2][1])) +
                                              N(std::pow(10.0, r.lcx[2][3])) +
                                              N(std::pow(10.0, r.lcx[2][4])))
        << c.model;
    EXPECT_EQ(LineStarting(lines, "Log CL50"),
              PadRight("Log CL50", 24) + "= " + N(r.lcx[2][1]) + N(r.lcx[2][2]));
    EXPECT_EQ(LineIndex(lines, "Ecart-type") > 0, std::string(c.model) == "probit");
  }
}

// "V": the profile likelihood's limits in place of Fieller's, under their
// caption, as R finds them: on Bliss's beetles; with a natural mortality
// and heterogeneity applied (the profile scaled by the factor, Student's
// quantile); where the likelihood never reaches the level on a side ("non
// bornée"), even where g >= 1 leaves Fieller's none.
TEST(LimitsReport, TheProfileLimitsAsR) {
  struct Case {
    const char* set;
    int16_t controlAnimals, controlKilled;
    const char* rule;
  } cases[] = {
      {"bliss_beetles_cs2", 0, 0, "Limites : 2 (lmax - l) = Quantile², loi normale"},
      {"selenium_type1", 151, 3, "Limites : 2 (lmax - l) / facteur = Quantile², loi de Student"},
      {"slope_not_significant", 0, 0, "Limites : 2 (lmax - l) = Quantile², loi normale"},
  };
  for (const Case& c : cases) {
    Harness h;
    LoadCurves({CurveOfSet(c.set)});
    const std::string control =
        std::to_string(c.controlAnimals) + "\t" + std::to_string(c.controlKilled);
    h.keys.Type("cl\tV\t\t\t\t" + control + "\t\t\r");
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    EXPECT_EQ(LimitsDialog.limits, 'V');
    const std::vector<std::string> lines = ReportLines();
    EXPECT_TRUE(
        LineStarting(lines, "Modèle").ends_with(Utf8ToCp850(", limites de vraisemblance à 95 %")));
    EXPECT_EQ(LineStarting(lines, "Limites :"), Utf8ToCp850(c.rule)) << c.set;
    EXPECT_EQ(CountOf(lines, ProfileCaption()), 2) << c.set;
    EXPECT_EQ(LineIndex(lines, "Limites non définies"), -1) << c.set;
    const RNumbers r = RNumbersOf(c.set, "probit", 0.95, 0.05);
    ASSERT_EQ(r.profile.size(), 5u);  // 1 10 50 90 99
    bool unbounded = false;
    for (int k = 1; k <= 3; ++k) {
      const std::vector<double>& lc = r.lcx[k];
      const std::vector<double>& pr = r.profile[k];
      const std::string x = ShortDecimal(lc[0]);
      EXPECT_EQ(LineStarting(lines, x + " "),
                x + N(std::pow(10.0, lc[1])) + Cell(pr[1], true) + Cell(pr[2], true))
          << c.set;
      EXPECT_EQ(CountOf(lines, x + N(lc[1]) + N(lc[2]) + Cell(pr[1], false) + Cell(pr[2], false)),
                1)
          << c.set;
      unbounded = unbounded || std::isnan(pr[1]) || std::isnan(pr[2]);
    }
    EXPECT_EQ(
        CountOf(lines,
                Utf8ToCp850("non bornée : pas de limite à 10 décades des concentrations testées")),
        unbounded ? 2 : 0)
        << c.set;
  }
}

// "M": the table "Choix du modèle" (each model's AIC, its difference to
// the least, its weight, Pearson's and the deviance's p, its CL50 with
// Fieller's limits) and the averaged CLx with their limits, line by line
// as R gives them; with "V" the models' CL50 take the profile's limits.
TEST(LimitsReport, TheChoiceOfTheModelAndTheAverageAsR) {
  for (const char* limits : {"F", "V"}) {
    ScratchDirectory dir;
    PrinterTargetScope printer(dir / "prn");
    EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
    Harness h;
    LoadCurves({CurveOfSet("bliss_beetles_cs2")});
    h.keys.Type(std::string("clM\t") + limits + std::string(8, '\r') + "i\x1b");
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
    const std::vector<std::string> lines = ReportOf(1, LimitsDialog);
    EXPECT_EQ(FileBytes(dir / "prn"), PrintedAnalysisReport(lines));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    const bool profile = limits[0] == 'V';
    EXPECT_EQ(LineStarting(lines, "Moyenne des modèles probit"),
              Utf8ToCp850("Moyenne des modèles probit, logit et cloglog (poids d'Akaike)"));
    EXPECT_EQ(LineStarting(lines, "Limites à"),
              Utf8ToCp850("Limites à 95 % : log CLx ± 1.9600 × erreur type (Buckland)"));
    const int table = LineIndex(lines, "Choix du modèle");
    ASSERT_GT(table, 0);
    EXPECT_EQ(lines[table + 2],
              Utf8ToCp850("      Modèle         AIC  Delta AIC      Poids p Khi-deux p Déviance"));
    const RAverage average = RAverageOf("bliss_beetles_cs2", 0.95);
    ASSERT_EQ(average.weights.size(), 9u);
    const char* models[] = {"probit", "logit", "cloglog"};
    for (int m = 0; m < 3; ++m) {
      const RNumbers r = RNumbersOf("bliss_beetles_cs2", models[m], 0.95, 0.05);
      EXPECT_EQ(TrimLeft(lines[table + 4 + m]),
                PadRight(models[m], 7) + N(average.weights[m]) + N(average.weights[3 + m]) +
                    N(average.weights[6 + m]) + N(r.pearson[2]) + N(r.deviance[2]));
      const std::vector<double>& lc50 = r.lcx[2];
      const double lower = profile ? r.profile[2][1] : lc50[3],
                   upper = profile ? r.profile[2][2] : lc50[4];
      EXPECT_EQ(TrimLeft(lines[table + 10 + m]), PadRight(models[m], 7) +
                                                     N(std::pow(10.0, lc50[1])) + " " +
                                                     Cell(lower, true) + " " + Cell(upper, true))
          << limits;
    }
    EXPECT_EQ(lines[table + 8], Utf8ToCp850("      Modèle        CL50 Limite inf. Limite sup."));
    EXPECT_EQ(TrimLeft(lines[table + 13]),
              Utf8ToCp850(profile ? "Limites des CL50 : de vraisemblance (profil)"
                                  : "Limites des CL50 : fiducielles (Fieller)"));
    EXPECT_EQ(CountOf(lines, Utf8ToCp850("Moyenne des modèles")), 2);  // the caption of each table
    ASSERT_EQ(average.averaged.size(), 5u);
    for (int k = 1; k <= 3; ++k) {
      const std::vector<double>& a = average.averaged[k];
      const std::string x = ShortDecimal(a[0]);
      EXPECT_EQ(CountOf(lines, x + N(std::pow(10.0, a[1])) + N(std::pow(10.0, a[3])) +
                                   N(std::pow(10.0, a[4]))),
                1)
          << x;
      EXPECT_EQ(CountOf(lines, x + N(a[1]) + N(a[2]) + N(a[3]) + N(a[4])), 1) << x;
    }
    EXPECT_EQ(LineIndex(lines, "N°"), -1);  // no table of the groups
    EXPECT_EQ(LineIndex(lines, "Khi-deux"), -1);
  }
}

// No average where a model has no estimate: the engine's sentence, the
// model named, then the estimate without a model.
TEST(LimitsReport, NoAverageWithoutEveryModel) {
  Harness h;
  Curve separated;
  separated.title = "Separee";
  const PointRow rows[] = {{1, 10, 0}, {2, 10, 0}, {4, 10, 10}};
  SetCurvePoints(separated, rows, 3);
  LoadCurves({separated});
  h.keys.Type("clM" + Enters);
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const std::vector<std::string> lines = ReportLines();
  EXPECT_EQ(TrimLeft(lines.at(3)), SentenceOf(FitOutcome::Separated));
  EXPECT_EQ(TrimLeft(lines.at(4)),
            Utf8ToCp850("Pas de moyenne des modèles : le modèle probit n'a pas d'estimation"));
  EXPECT_EQ(TrimLeft(lines.at(5)), std::string(68, '\xcd'));  // the double rule
  EXPECT_EQ(TrimLeft(lines.at(7)), Utf8ToCp850("Estimation sans modèle"));
  EXPECT_EQ(LineIndex(lines, "Choix du modèle"), -1);
}

// A log CL50 of exactly 0 (data symmetric about concentration 1) is a
// number like any other: no note of a value below the doubles under the
// table of the logs, where 0 is no concentration.
TEST(LimitsReport, AZeroLogarithmIsNoConcentrationBeyondTheRange) {
  Harness h;
  Curve symmetric;
  const PointRow rows[] = {{0.5, 10, 2}, {1, 10, 5}, {2, 10, 8}};
  SetCurvePoints(symmetric, rows, 3);
  LoadCurves({symmetric});
  const std::vector<std::string> lines = ReportOf(1, LimitsChoices{});
  EXPECT_EQ(LineStarting(lines, "50 ").substr(0, 13), "50" + N(1));
  for (const std::string& line : lines) EXPECT_EQ(line.find("1E-308"), std::string::npos) << line;
}

}  // namespace
}  // namespace cl50
