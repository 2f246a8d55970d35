// A curve carries what a lab records, through the real program: its own
// control (a point at concentration 0) typed in the form, saved, read back
// and taken by "Limites" and "Compare" as by `cl50 fit` and `cl50 compare`;
// groups of more than 100 animals; the lab's CSV read and written by the
// full-screen program; the unit in the headings, and curves of different
// units refused. The numbers of three curves each with its own control are
// R's (tests/fixtures/curve_comparison_reference.txt, set
// selenium_own_controls).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "curves/csv_file.h"
#include "curves/tox_file.h"
#include "engine/curve_comparison.h"
#include "model/curve.h"
#include "model/curve_groups.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "tests/cl50_process.h"
#include "tests/csv_rows.h"
#include "tests/engine/reference_fixture.h"
#include "tests/harness.h"
#include "tests/test_support.h"
#include "tui/report.h"

namespace cl50 {
namespace {

constexpr const char* Fixture = "curve_comparison_reference.txt";
constexpr const char* OwnControls = "selenium_own_controls";

// The curves of a reference set as a CSV file in mg/l, each control a row
// at concentration 0, titled by the set's names.
std::string CsvOfSet(const std::string& name) {
  std::string text = "curve,unit,concentration,total,killed\n";
  std::string curve;
  for (const FixtureLine& line : FixtureNamed(Fixture, name).lines) {
    if (line.key == "comparison") break;
    if (line.key == "curve") curve = line.words[0].substr(0, CurveTitleLength);
    if (line.key == "point")
      text += curve + ",mg/l," + line.words[0] + "," + line.words[1] + "," + line.words[2] + "\n";
    if (line.key == "control") text += curve + ",mg/l,0," + line.words[0] + "," + line.words[1] + "\n";
  }
  return text;
}

// R's numbers of `key`, for the probit.
std::vector<double> RNumbers(const std::string& key, int curve = -1) {
  bool probit = false;
  for (const FixtureLine& line : FixtureNamed(Fixture, OwnControls).lines) {
    if (line.key == "comparison") probit = line.words[0] == "probit";
    if (probit && line.key == key && (curve < 0 || static_cast<int>(line.Number(0)) == curve))
      return line.Numbers(curve < 0 ? 0 : 1);
  }
  ADD_FAILURE() << "no " << key;
  return {};
}

// The lines of the Report in UTF-8, from the first that starts with `from`.
std::vector<std::string> ReportFrom(const std::string& from) {
  std::vector<std::string> lines;
  for (const std::string& line : ReportLines()) {
    const std::string text = Cp850ToUtf8(line);
    if (lines.empty() && TrimLeft(line).rfind(Utf8ToCp850(from), 0) != 0) continue;
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> OutputFrom(const std::string& output, const std::string& from) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end - start);
    start = end == std::string::npos ? output.size() : end + 1;
    const std::size_t first = line.find_first_not_of(' ');
    if (lines.empty() && (first == std::string::npos || line.compare(first, from.size(), from) != 0))
      continue;
    lines.push_back(line);
  }
  return lines;
}

class CurveControls : public ::testing::Test {
 protected:
  // The program starts in the current directory: the scratch one.
  ScratchDirectory folder{ScratchEntry::Enter};
  Harness h;
  std::string Path(const std::string& name) const { return folder / name; }
};

// Typed in the form with a control of 151 animals (concentration 0) and
// groups of more than 100, saved as .TOX, read back: "Limites" gives the
// report of `cl50 fit` on the same data as a CSV file, line for line.
TEST_F(CurveControls, FormToToxToLitToLimites) {
  h.keys.Type("lc\r1\r");
  h.keys.Type("Selenium\tmg/l\t");
  h.keys.Type("0\t151\t3\t");  // the control
  for (const char* row : {"100\t146\t40\t", "200\t116\t31\t", "300\t159\t85\t", "400\t150\t102\t",
                          "500\t140\t112\t"})
    h.keys.Type(row);
  h.keys.Type("\x1b");
  h.keys.Type("sb\rctl.TOX\r");
  h.keys.Type("lf\rb\rctl.TOX\r");
  h.keys.Type("cl" + std::string(9, '\r'));
  EXPECT_FALSE(h.RunProgram());
  ASSERT_EQ(Curves.count, 1);
  EXPECT_EQ(CurveAt(1).points[0], (DosePoint{0, 151, 3}));
  EXPECT_EQ(OwnControlOf(CurveAt(1)).total, 151);
  std::vector<Curve> stored;
  ASSERT_EQ(LoadToxFile(Path("ctl.TOX"), 1, stored).outcome, ToxLoad::Loaded);
  EXPECT_EQ(stored.at(0).points[0], (DosePoint{0, 151, 3}));
  EXPECT_EQ(stored.at(0).points[1], (DosePoint{100, 146, 40}));

  WriteBytes(Path("s.csv"),
             "courbe;unité;concentration;animaux;morts\nSelenium;mg/l;0;151;3\n"
             "Selenium;mg/l;100;146;40\nSelenium;mg/l;200;116;31\nSelenium;mg/l;300;159;85\n"
             "Selenium;mg/l;400;150;102\nSelenium;mg/l;500;140;112\n");
  const ProcessResult fit = RunCl50({"fit", Path("s.csv")});
  ASSERT_EQ(fit.status, 0) << fit.err;
  const std::vector<std::string> report = ReportFrom("Modèle probit");
  ASSERT_GT(report.size(), 30u);
  EXPECT_EQ(report, OutputFrom(fit.out, "Modèle probit"));
  EXPECT_NE(fit.out.find("Témoin                  = 151 animaux, 3 morts"), std::string::npos);
  EXPECT_NE(fit.out.find("Mortalité naturelle"), std::string::npos);
  EXPECT_NE(fit.out.find("  CL CLx (mg/l) Limite inf."), std::string::npos) << fit.out;
}

// A lab's CSV read by "Lit" (C) and saved by "Sauve" (B): `cl50 fit` of
// the .TOX gives the numbers of `cl50 fit` of the CSV, to the last bit.
TEST_F(CurveControls, CsvToLitToSauveToFit) {
  WriteBytes(Path("lab.csv"), CsvOfSet(OwnControls));
  h.keys.Type("lf\rc\rlab.csv\r");
  h.keys.Type("sb\rlab.TOX\r");
  EXPECT_FALSE(h.RunProgram());
  ASSERT_EQ(Curves.count, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(HasOwnControl(CurveAt(i))) << i;
  const ProcessResult fromCsv = RunCl50({"fit", "--format", "json", Path("lab.csv")});
  const ProcessResult fromTox = RunCl50({"fit", "--format", "json", Path("lab.TOX")});
  ASSERT_EQ(fromCsv.status, 0) << fromCsv.err;
  ASSERT_EQ(fromTox.status, 0) << fromTox.err;
  nlohmann::json a = nlohmann::json::parse(fromCsv.out).at("curves");
  nlohmann::json b = nlohmann::json::parse(fromTox.out).at("curves");
  ASSERT_EQ(a.size(), 3u);
  for (nlohmann::json* curves : {&a, &b})
    for (nlohmann::json& curve : *curves) curve.erase("file");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.at(0).at("natural_mortality_estimated").get<bool>());
  EXPECT_EQ(a.at(0).at("control").at("animals"), 151);
}

// Three curves, each with its own control: "Compare" gives the report of
// `cl50 compare` on the same CSV (every number, the curve list's labels
// aside), and R's fit with a natural mortality per curve.
TEST_F(CurveControls, CompareOfThreeOwnControlsIsTheCommandLinesAndR) {
  WriteBytes(Path("three.csv"), CsvOfSet(OwnControls));
  h.keys.Type("lf\rc\rthree.csv\r");
  h.keys.Type("cc");
  h.keys.Press(ScanF4);  // every curve marked
  h.keys.Type("\r" + std::string(5, '\r'));
  EXPECT_FALSE(h.RunProgram());
  const ProcessResult r = RunCl50({"compare", Path("three.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> report = ReportFrom("Droites séparées");
  ASSERT_GT(report.size(), 40u);
  EXPECT_EQ(report, OutputFrom(r.out, "Droites séparées"));
  EXPECT_NE(r.out.find("Log CL50 (mg/l)"), std::string::npos) << r.out;
  for (const char* control : {"151 animaux, 3 morts", "141 animaux, 2 morts", "137 animaux, 4 morts"}) {
    EXPECT_NE(r.out.find(control), std::string::npos) << control;
    bool shown = false;
    for (const std::string& line : ReportLines()) shown = shown || line.find(control) != std::string::npos;
    EXPECT_TRUE(shown) << control;
  }

  std::vector<ComparedCurve> curves;
  std::vector<CurveGroups> groups;
  for (int i = 1; i <= 3; ++i) groups.push_back(CurveGroupsOf(CurveAt(i)));
  for (const CurveGroups& g : groups) curves.push_back({g.groups, g.control});
  const CurveComparison c = CompareCurves(curves, {});
  ASSERT_EQ(c.outcome, FitOutcome::Ok);
  const std::vector<double> parallel = RNumbers("parallel_estimate");
  ASSERT_EQ(c.parallelEstimate.size(), parallel.size());  // 3 intercepts, the slope, 3 mortalities
  for (std::size_t k = 0; k < parallel.size(); ++k)
    ExpectAgrees("parallel estimate", c.parallelEstimate[k], parallel[k], 1e-7);
  for (int j = 1; j <= 3; ++j) {
    const std::vector<double> separate = RNumbers("separate", j);
    EXPECT_EQ(separate.size(), 4u);  // a, b, log-likelihood, c
    ExpectAgrees("separate slope", c.separate[j - 1].slope, separate[1], 1e-7);
    ExpectAgrees("natural mortality", c.separate[j - 1].naturalMortality, separate[3], 1e-7);
  }
  ExpectAgrees("parallelism", c.parallelism.chiSquare, RNumbers("test").at(1), 1e-7);
}

// "Compare" refuses curves whose units differ, and so does `cl50 compare`
// unless --ignore-units.
TEST_F(CurveControls, DifferentUnitsAreRefused) {
  const std::string text = CsvOfSet("selenium");
  std::string other = text;
  const std::size_t second = other.find("selenium_type2");
  for (std::size_t at = other.find("mg/l", second); at != std::string::npos; at = other.find("mg/l", at))
    other.replace(at, 4, "\xC2\xB5g");
  WriteBytes(Path("units.csv"), other);
  MessageWatcher watcher;
  ConsoleAttach(&watcher);
  watcher.Type("lf\rc\runits.csv\r");
  watcher.Type("cc");
  watcher.Press(ScanF4);
  watcher.Type("\r \x1b");
  EXPECT_FALSE(h.RunProgram());
  ConsoleAttach(&h.keys);
  EXPECT_TRUE(watcher.Showed("Unités différentes : mg/l et µg !"));
  EXPECT_EQ(Report.count, 0);

  ProcessResult r = RunCl50({"compare", Path("units.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unités différentes : mg/l (" + Path("units.csv") + ", courbe 1) et µg"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  r = RunCl50({"compare", "--ignore-units", Path("units.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Log CL50 "), std::string::npos);
  EXPECT_EQ(r.out.find("Log CL50 (mg/l)"), std::string::npos);  // no one unit to name
}

// The dialog says whose control applies: the current curve's own, or the
// one typed for the curves without.
TEST_F(CurveControls, TheDialogSaysWhoseControlApplies) {
  WriteBytes(Path("two.csv"),
             "curve,concentration,total,killed\nA,0,20,2\nA,1,20,5\nA,2,20,15\nB,1,20,5\nB,2,20,15\n");
  h.keys.Type("lf\rc\rtwo.csv\r");
  h.keys.Type("cl");
  EXPECT_FALSE(h.RunProgram());
  EXPECT_EQ(TrimRight(h.Text(19, 8, 68)), "Courbe 1 : témoin de la courbe, 20 animaux, 2 morts");
  h.keys.Type("cs");  // the menu again: "Sélect." the second curve
  h.keys.Press(ScanRight);
  h.keys.Type("\rl");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(TrimRight(h.Text(19, 8, 68)), "Courbe 2 sans témoin : celui-ci s'applique");
  h.keys.Type("cc");
  h.keys.Press(ScanF4);
  h.keys.Type("\r");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(TrimRight(h.Text(14, 8, 68)), "1 courbe sur 2 a son témoin ; celui-ci vaut pour l'autre");
}

// The rows of a .DAT file left out are named on standard error, in the
// text report itself and in the JSON and CSV of `fit`.
TEST_F(CurveControls, FitNamesTheRowsLeftOut) {
  WriteBytes(Path("p.dat"), CrLfJoined({"Essai", "mg/l", "5", "1 20 2", "2 20 25", "4 20 12",
                                        "8 20 19", "16 20 20", "encore"}));
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  const ProcessResult text = RunCl50({"fit", Path("p.dat")});
  EXPECT_EQ(text.status, 2);
  EXPECT_NE(text.err.find("p.dat:5: ligne refusée : 25 tués pour 20 animaux"), std::string::npos)
      << text.err;
  EXPECT_NE(text.err.find("p.dat:9: ligne refusée : texte après les 5 points annoncés"),
            std::string::npos)
      << text.err;
  EXPECT_TRUE(text.out.starts_with(ProvenanceLineAtTestEpoch(Path("p.dat")) + "\n" + Path("p.dat") +
                                   ":5: ligne écartée : 25 tués pour 20 animaux\n" + Path("p.dat") +
                                   ":9: ligne écartée : texte après"))
      << text.out;
  const nlohmann::json json =
      nlohmann::json::parse(RunCl50({"fit", "--format", "json", Path("p.dat")}).out);
  const nlohmann::json& rows = json.at("curves").at(0).at("rows_left_out");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0).at("line"), 5);
  EXPECT_EQ(rows.at(0).at("message"), "25 tués pour 20 animaux");
  const auto csv = CsvRows(RunCl50({"fit", "--format", "csv", Path("p.dat")}).out);
  ASSERT_FALSE(csv.empty());
  for (const auto& row : csv) EXPECT_EQ(row.at("rows_left_out"), "5 9");
}

// --control is ANIMAUX/MORTS, as the CSV and the dialog; the older order
// still reads, with a warning.
TEST_F(CurveControls, TheControlOptionIsAnimalsThenDeaths) {
  // One date for the two runs compared, which may otherwise fall on either
  // side of a second.
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  WriteBytes(Path("b.csv"), "concentration,total,killed\n1,20,5\n2,20,9\n4,20,15\n");
  const ProcessResult now = RunCl50({"fit", "--format", "json", "--control", "20/2", Path("b.csv")});
  const ProcessResult old = RunCl50({"fit", "--format", "json", "--control", "2/20", Path("b.csv")});
  EXPECT_EQ(now.err, "");
  EXPECT_NE(old.err.find("--control 2/20 lu comme 20 animaux, 2 morts"), std::string::npos) << old.err;
  EXPECT_EQ(now.out, old.out);
  EXPECT_EQ(nlohmann::json::parse(now.out).at("curves").at(0).at("control").at("animals"), 20);
  // One death is "1 mort", in the warning and in the report.
  const ProcessResult one = RunCl50({"fit", "--control", "1/20", Path("b.csv")});
  EXPECT_NE(one.err.find("--control 1/20 lu comme 20 animaux, 1 mort ("), std::string::npos) << one.err;
  EXPECT_NE(one.out.find("Témoin                  = 20 animaux, 1 mort\n"), std::string::npos) << one.out;
  const ProcessResult dead = RunCl50({"fit", "--control", "20/20", Path("b.csv")});
  EXPECT_EQ(dead.status, 2);
  EXPECT_NE(dead.err.find("tous les animaux du témoin sont morts"), std::string::npos) << dead.err;
}

// Three curves, the first with its control, two of one title.
std::vector<Curve> ThreeCurves() {
  std::vector<Curve> curves(3);
  const PointRow rows[][4] = {{{0, 150, 6}, {1, 150, 20}, {2, 150, 80}, {4, 150, 140}},
                              {{1, 20, 2}, {2, 20, 9}, {4, 20, 18}, {8, 20, 20}},
                              {{1, 20, 1}, {2, 20, 8}, {4, 20, 17}, {8, 20, 19}}};
  const char* titles[] = {"Témoin propre", "Lot", "Lot"};
  for (int k = 0; k < 3; ++k) {
    curves[k].title = Utf8ToCp850(titles[k]);
    curves[k].abscissaTitle = "mg/l";
    SetCurvePoints(curves[k], rows[k], 4);
  }
  return curves;
}

void LoadTable(const std::vector<Curve>& curves) {
  for (const Curve& curve : curves) CurveAt(++Curves.count) = curve;
}

// "Sauve" as CSV writes the table as `cl50 convert` would, and it reads
// back to it; a curve without a point is refused before any name is asked.
TEST_F(CurveControls, SauveWritesACsvThatReadsBackTheTable) {
  LoadTable(ThreeCurves());
  h.keys.Type("sc\rt.csv\r");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  const std::vector<Curve> curves = ThreeCurves();
  EXPECT_EQ(FileBytes(Path("t.csv")), CrLfJoined(CsvFileLines(curves)));
  EXPECT_EQ(LoadCsvFile(Path("t.csv")).curves, curves);

  CurveAt(2) = Curve{};
  CurveAt(2).title = "Vide";
  h.keys.Type("sc\r");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(h.Text(25, 1, 55), "Courbe 2 « Vide » sans point : un CSV ne la garde pas !");
}

// "transFère" to a name ending in .csv adds the marked curves to a CSV file
// of this program; another CSV is left as it is.
TEST_F(CurveControls, TransferToACsvFile) {
  LoadTable(ThreeCurves());
  auto transfer = [&](int marked, const char* name) {
    h.keys.Type("mf ");
    for (int k = 1; k < marked; ++k) {
      h.keys.Press(ScanRight);
      h.keys.Type(" ");
    }
    h.keys.Type(std::string("\r") + name + "\r");
    EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  };
  transfer(1, "lot.csv");  // curve 1
  EXPECT_EQ(LoadCsvFile(Path("lot.csv")).curves.size(), 1u);
  transfer(2, "lot.csv");  // curves 1 and 2 after it
  const CsvLoadResult both = LoadCsvFile(Path("lot.csv"));
  ASSERT_EQ(both.curves.size(), 3u);
  EXPECT_EQ(both.curves[0], both.curves[1]);  // the same curve twice, kept apart
  EXPECT_TRUE(FileBytes(Path("lot.csv")).starts_with("curve_number,"));

  const std::string foreign = "concentration;total;killed;date\n1;10;2;lundi\n";
  WriteBytes(Path("labo.csv"), foreign);
  transfer(1, "labo.csv");
  EXPECT_EQ(h.Text(25, 1, 49), "Fichier d'un autre format, transfert impossible !");
  EXPECT_EQ(FileBytes(Path("labo.csv")), foreign);
}

// "Fich.param." to a name ending in .csv writes the parameters as CSV.
TEST_F(CurveControls, ParametersToACsvFile) {
  std::vector<Curve> curves = ThreeCurves();
  curves.resize(2);
  curves[0].logLc50 = 0.25, curves[0].sigma = 0.5, curves[0].lc50 = 1.7782794100389228;
  curves[1].logLc50 = 0.5, curves[1].sigma = 0.125, curves[1].lc50 = 3.1622776601683795;
  LoadTable(curves);
  h.keys.Type("cf\r\rparams.csv\r");
  EXPECT_FALSE(h.Run([] { RunMainLoop(); }));
  EXPECT_EQ(FileBytes(Path("params.csv")),
            "étude,courbe,log CL50,Ecart-type,CL50\r\n"
            "Toxicité,Témoin propre,0.25,0.5,1.7782794100389228\r\n"
            "Toxicité,Lot,0.5,0.125,3.1622776601683795\r\n");
}

}  // namespace
}  // namespace cl50
