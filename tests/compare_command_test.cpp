// `cl50 compare` end to end: the real program's text is the full-screen
// report, its CSV and JSON carry exactly the engine's numbers (and so R's,
// tests/fixtures/curve_comparison_reference.txt), --curve FICHIER:N
// chooses and orders the curves, each curve takes its own control, and the
// exit status tells what happened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/compare_output.h"
#include "curves/curve_files.h"
#include "platform/cp850.h"
#include "reports/comparison_report.h"
#include "reports/number_text.h"
#include "engine/curve_comparison.h"
#include "calculs/lc50_fit.h"
#include "tests/cl50_process.h"
#include "tests/csv_rows.h"
#include "tests/engine/reference_fixture.h"
#include "tests/test_support.h"

namespace cl50 {

namespace {

constexpr const char* Fixture = "curve_comparison_reference.txt";
const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

// The curves of a reference set as a CSV file: a control row (concentration
// 0) for each curve that has one.
std::string CsvOfSet(const std::string& name) {
  std::string text = "curve,concentration,total,killed\n";
  std::string curve;
  for (const FixtureLine& line : FixtureNamed(Fixture, name).lines) {
    if (line.key == "comparison") break;
    if (line.key == "curve") curve = line.words[0];
    if (line.key == "point")
      text += curve + "," + line.words[0] + "," + line.words[1] + "," + line.words[2] + "\n";
    if (line.key == "control") text += curve + ",0," + line.words[0] + "," + line.words[1] + "\n";
  }
  return text;
}

// The curves of a file as the command reads them, and the engine's
// comparison of them.
struct EngineComparison {
  std::vector<ComparedInput> inputs;
  CurveComparison result;
};

EngineComparison EngineCompares(const std::string& file, const std::vector<int>& numbers,
                                const ComparisonOptions& options = {}) {
  EngineComparison e;
  const FileCurves loaded = LoadCurvesFile(file);
  for (int n : numbers) {
    const Curve& c = loaded.curves.at(static_cast<size_t>(n - 1));
    e.inputs.push_back({file, n, c, DoseGroupsOf(c), OwnControlOf(c)});
  }
  e.result = CompareCurves(ComparedCurvesOf(e.inputs), options);
  return e;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// R's numbers of `key J` at the default level and threshold.
std::vector<double> RLine(const std::string& set, const std::string& key, int curve,
                          const std::string& model = "probit") {
  bool inProbit = false, inLimits = false;
  for (const FixtureLine& line : FixtureNamed(Fixture, set).lines) {
    if (line.key == "comparison") inProbit = line.words[0] == model;
    if (line.key == "limits") inLimits = line.Number(0) == 0.95 && line.Number(1) == 0.05;
    if (inProbit && (inLimits || key == "separate") && line.key == key &&
        static_cast<int>(line.Number(0)) == curve)
      return line.Numbers(1);
  }
  ADD_FAILURE() << "no " << key << " in " << set;
  return {0, 0, 0, 0, 0};
}

class CompareCommand : public ::testing::Test {
 protected:
  ScratchDirectory folder;
  std::string Path(const std::string& name) const { return folder / name; }
  std::string Written(const std::string& name, const std::string& bytes) {
    WriteBytes(Path(name), bytes);
    return Path(name);
  }
};

// Five simulated curves: the JSON has the engine's doubles exactly, and so
// R's numbers to 1e-8.
TEST_F(CompareCommand, JsonIsTheEnginesComparisonAsRGivesIt) {
  const std::string set = "five_simulated";
  const std::string file = Written("five.csv", CsvOfSet(set));
  const ProcessResult r = RunCl50({"compare", "--format", "json", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const nlohmann::json json = nlohmann::json::parse(r.out);
  const EngineComparison e = EngineCompares(file, {1, 2, 3, 4, 5});
  ASSERT_EQ(e.result.outcome, FitOutcome::Ok);
  EXPECT_EQ(json.at("status"), "ok");
  EXPECT_EQ(json.at("program"), "cl50");
  EXPECT_EQ(json.at("parallelism_rejected"), false);
  EXPECT_EQ(json.at("tests").at("parallelism").at("chi_square").get<double>(), e.result.parallelism.chiSquare);
  EXPECT_EQ(json.at("tests").at("overall").at("df"), 8);
  EXPECT_EQ(json.at("parallel").at("slope").get<double>(), e.result.commonSlope);
  const nlohmann::json& parallel = json.at("parallel");
  EXPECT_EQ(parallel.at("unscaled_covariance").at(5).at(5).get<double>(), e.result.parallelCovariance[5 * 6 + 5]);
  EXPECT_EQ(parallel.at("used_covariance").at(5).at(5).get<double>(),
            e.result.parallelCovariance[5 * 6 + 5] * e.result.potencyBasis.varianceScale);
  EXPECT_EQ(parallel.at("slope_se").get<double>(),
            std::sqrt(parallel.at("used_covariance").at(5).at(5).get<double>()));
  EXPECT_TRUE(json.at("parallel").at("natural_mortality").at(4).is_null());
  for (int j = 1; j <= 5; ++j) {
    const nlohmann::json& curve = json.at("curves").at(j - 1);
    EXPECT_EQ(curve.at("curve"), j);
    EXPECT_EQ(curve.at("log_lc50_se").get<double>(), e.result.separateLines[j - 1].logLc50Error);
    ExpectAgrees("slope", curve.at("slope").get<double>(), RLine(set, "separate", j)[1]);
  }
  for (int j = 2; j <= 5; ++j) {
    const nlohmann::json& p = json.at("potencies").at(j - 2);
    const nlohmann::json& q = json.at("lc50_ratios").at(j - 2);
    EXPECT_EQ(p.at("curve"), j);
    EXPECT_EQ(p.at("log_potency").get<double>(), e.result.potencies[j - 2].logPotency.value);
    EXPECT_EQ(p.at("meaningful"), true);
    const std::vector<double> potency = RLine(set, "potency", j);
    const std::vector<double> ratio = RLine(set, "ratio", j);
    ExpectAgrees("log potency", p.at("log_potency").get<double>(), potency[0]);
    ExpectAgrees("potency limit", p.at("log_lower").get<double>(), potency[2]);
    ExpectAgrees("potency limit", p.at("log_upper").get<double>(), potency[3]);
    ExpectAgrees("log LC50 ratio", q.at("log_ratio").get<double>(), ratio[0]);
    ExpectAgrees("LC50 ratio limit", q.at("log_lower").get<double>(), ratio[2]);
    EXPECT_EQ(q.at("excludes_one"), ratio[2] > 0 || ratio[3] < 0);
    EXPECT_EQ(q.at("ratio").get<double>(), std::pow(10.0, q.at("log_ratio").get<double>()));
  }
}

// --model cloglog: the engine's comparison by the complementary log-log,
// and so R's, in JSON and in the report's model line.
TEST_F(CompareCommand, TheCloglogAsRComparesIt) {
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  const ProcessResult r = RunCl50({"compare", "--model", "cloglog", "-f", "json", file});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(r.out);
  ComparisonOptions options;
  options.model = ToleranceModel::Cloglog;
  const EngineComparison e = EngineCompares(file, {1, 2}, options);
  ASSERT_EQ(e.result.outcome, FitOutcome::Ok);
  EXPECT_EQ(json.at("model"), "cloglog");
  EXPECT_EQ(json.at("parallel").at("slope").get<double>(), e.result.commonSlope);
  const nlohmann::json& p = json.at("potencies").at(0);
  EXPECT_EQ(p.at("log_potency").get<double>(), e.result.potencies[0].logPotency.value);
  const std::vector<double> potency = RLine("budworm", "potency", 2, "cloglog");
  ExpectAgrees("log potency", p.at("log_potency").get<double>(), potency[0]);
  ExpectAgrees("potency limit", p.at("log_lower").get<double>(), potency[2]);
  ExpectAgrees("slope", json.at("curves").at(1).at("slope").get<double>(),
               RLine("budworm", "separate", 2, "cloglog")[1]);
  const auto rows = CsvRows(RunCl50({"compare", "-m", "cloglog", "-f", "csv", file}).out);
  EXPECT_EQ(rows.at(0).at("model"), "cloglog");
  const std::string text = RunCl50({"compare", "-m", "cloglog", file}).out;
  EXPECT_NE(text.find("Modèle cloglog (loi de Weibull), limites à 95 %"), std::string::npos)
      << text;
  EXPECT_EQ(RunCl50({"compare", "--model", "average", file}).status, 2);
}

// Daphnids counted at 24 and 48 hours: the slopes differ at 5 %, and the
// potency is said to have no meaning.
TEST_F(CompareCommand, DivergingSlopesTakeTheMeaningFromThePotency) {
  const std::string file = Written("daphnids.csv", CsvOfSet("daphnids"));
  const auto rows = CsvRows(RunCl50({"compare", "-f", "csv", file}).out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("potency_meaningful"), "false");
  EXPECT_LT(Number(rows[1].at("parallelism_p")), 0.05);
  ExpectAgrees("log potency", Number(rows[1].at("log_potency")), RLine("daphnids", "potency", 2)[0]);
}

// One row per curve: the first without potency or ratio, the tests the
// same on every row, the numbers the engine's to the last bit.
TEST_F(CompareCommand, CsvHasARowPerCurve) {
  // One date for the runs compared as csv and csv2, which may otherwise
  // fall on either side of a second.
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  const ProcessResult r = RunCl50({"compare", "-f", "csv", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with(
      "file,curve,title,unit,model,level,heterogeneity_threshold,groups,animals,control_animals,"
      "control_killed,natural_mortality,log_lc50,log_lc50_se,slope,slope_se,potency,"))
      << r.out;
  const auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 2u);
  const EngineComparison e = EngineCompares(file, {1, 2});
  EXPECT_EQ(rows[0].at("title"), "collett_budworm_male");
  EXPECT_EQ(rows[0].at("potency"), "");
  EXPECT_EQ(rows[0].at("lc50_ratio"), "");
  EXPECT_EQ(rows[0].at("parallelism_p"), rows[1].at("parallelism_p"));
  EXPECT_EQ(Number(rows[0].at("parallelism_p")), e.result.parallelism.pValue);
  EXPECT_EQ(Number(rows[1].at("log_potency")), e.result.potencies[0].logPotency.value);
  EXPECT_EQ(Number(rows[1].at("log_lc50_ratio_se")), e.result.ratios[0].standardError);
  EXPECT_EQ(Number(rows[1].at("log_lc50")), e.result.separateLines[1].logLc50);
  EXPECT_EQ(rows[1].at("potency_excludes_one"), "true");
  EXPECT_EQ(rows[1].at("potency_meaningful"), "true");
  EXPECT_EQ(rows[1].at("status"), "ok");
  EXPECT_EQ(rows[1].at("message"), "");
  ExpectAgrees("log potency", Number(rows[1].at("log_potency")), RLine("budworm", "potency", 2)[0]);
  // csv2: the same rows with ";" and decimal commas, also when the
  // comparison cannot be made (a curve without an estimate).
  ExpectCsv2HoldsTheFieldsOfCsv(r.out, RunCl50({"compare", "-f", "csv2", file}).out);
  const std::vector<std::string> failed = {Examples + "EXEMPLES.TOX:1", Examples + "EXEMPLES.TOX:2"};
  ExpectCsv2HoldsTheFieldsOfCsv(
      RunCl50({"compare", "-f", "csv", "-c", failed[0], "-c", failed[1]}).out,
      RunCl50({"compare", "-f", "csv2", "-c", failed[0], "-c", failed[1]}).out);
}

// One layout of the goodness of fit: the same object in the JSON of fit (per
// curve) and of compare (per curve, the separate and the parallel lines),
// the same columns in both CSV outputs, compare's after "separate_" and
// "parallel_".
TEST_F(CompareCommand, TheGoodnessOfFitHasTheLayoutOfFit) {
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  auto keys = [](const nlohmann::json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
  };
  const nlohmann::json fit = nlohmann::json::parse(RunCl50({"fit", "-f", "json", file}).out);
  const nlohmann::json compare = nlohmann::json::parse(RunCl50({"compare", "-f", "json", file}).out);
  const std::vector<std::string> layout = keys(fit.at("curves").at(0).at("goodness_of_fit"));
  EXPECT_EQ(layout.size(), 7u);
  EXPECT_EQ(keys(compare.at("separate").at("goodness_of_fit")), layout);
  EXPECT_EQ(keys(compare.at("parallel").at("goodness_of_fit")), layout);
  EXPECT_EQ(keys(compare.at("curves").at(1).at("goodness_of_fit")), layout);
  // The curve's own fit, alone, in both.
  EXPECT_EQ(compare.at("curves").at(1).at("goodness_of_fit"), fit.at("curves").at(1).at("goodness_of_fit"));
  const auto fitRows = CsvRows(RunCl50({"fit", "-f", "csv", file}).out);
  const auto compareRows = CsvRows(RunCl50({"compare", "-f", "csv", file}).out);
  for (const std::string& name : layout) {
    EXPECT_TRUE(fitRows.at(0).contains(name)) << name;
    EXPECT_TRUE(compareRows.at(0).contains("separate_" + name)) << name;
    EXPECT_TRUE(compareRows.at(0).contains("parallel_" + name)) << name;
  }
  EXPECT_EQ(compareRows.at(0).at("parallel_variance_scale"),
            ShortestNumber(compare.at("parallel").at("goodness_of_fit").at("variance_scale").get<double>()));
}

// The text is the report of "Compare", in UTF-8, numbers with --digits.
TEST_F(CompareCommand, TextIsTheReportOfTheFullScreenProgram) {
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  const ProcessResult r = RunCl50({"compare", "--digits", "3", "--level", "90", file});
  ASSERT_EQ(r.status, 0) << r.err;
  ComparisonOptions options;
  options.level = 0.90;
  const EngineComparison e = EngineCompares(file, {1, 2}, options);
  NumberFormatSettings format;
  format.digitsAfter = 3;
  format.totalWidth = 10;
  std::vector<std::string> labels;
  for (const ComparedInput& input : e.inputs)
    labels.push_back(Utf8ToCp850(file) + ":" + std::to_string(input.number) + " " + input.curve.title);
  std::string expected = ProvenanceLineAtTestEpoch(file) + "\n";
  for (const std::string& line : ComparisonReportLines(labels, ComparedCurvesOf(e.inputs), options,
                                                       e.result, format))
    expected += Cp850ToUtf8(line) + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.out.find("Comparaison de 2 courbes"), std::string::npos);
  EXPECT_NE(r.out.find("limites à 90 %"), std::string::npos);
}

// --curve FICHIER:N takes the curves in its order: the second curve as the
// reference turns every ratio over; the files named after it follow.
TEST_F(CompareCommand, CurveOptionChoosesAndOrdersTheCurves) {
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  const std::string other = Written("five.csv", CsvOfSet("five_simulated"));
  const ProcessResult r = RunCl50(
      {"compare", "-f", "json", "--curve", file + ":2", "--curve", file + ":1", other});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(r.out);
  ASSERT_EQ(json.at("curves").size(), 7u);
  EXPECT_EQ(json.at("curves").at(0).at("curve"), 2);
  EXPECT_EQ(json.at("curves").at(2).at("file"), other);
  const EngineComparison e = EngineCompares(file, {1, 2});
  EXPECT_NEAR(json.at("lc50_ratios").at(0).at("log_ratio").get<double>(), -e.result.ratios[0].logRatio,
              1e-15);
}

// A control in the file is that curve's own; --control stands for the
// others'.
TEST_F(CompareCommand, EachCurveTakesItsOwnControl) {
  const std::string file = Written("t.csv",
                                   "courbe;concentration;animaux;morts\nA;0;20;3\nA;10;20;4\nA;20;20;8\n"
                                   "A;40;20;14\nA;80;20;19\nB;10;20;1\nB;20;20;6\nB;40;20;13\nB;80;20;19\n");
  const ProcessResult r = RunCl50({"compare", "-f", "json", "--control", "2/20", file});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json.at("curves").at(0).at("control").at("killed"), 3);
  EXPECT_EQ(json.at("curves").at(1).at("control").at("killed"), 2);
  EngineComparison e = EngineCompares(file, {1, 2});
  e.inputs[1].control = {20, 2};
  e.result = CompareCurves(ComparedCurvesOf(e.inputs), {});
  EXPECT_EQ(json.at("common").at("natural_mortality").at(1).get<double>(), e.result.commonEstimate[3]);
}

// A curve without an estimate: the comparison says so, status 1; the
// output is still complete.
TEST_F(CompareCommand, ACurveWithoutAnEstimateGivesStatusOne) {
  const std::string file =
      Written("t.csv", CsvOfSet("budworm") + "flat,1,10,5\nflat,2,10,5\nflat,4,10,5\n");
  const ProcessResult json = RunCl50({"compare", "-f", "json", file});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed.at("status"), "no_mortality_change");
  EXPECT_EQ(parsed.at("failed_curve"), 3);
  EXPECT_EQ(parsed.at("message"),
            "Comparaison impossible : courbe 3. La même mortalité à toutes les concentrations");
  EXPECT_FALSE(parsed.contains("potencies"));
  const ProcessResult text = RunCl50({"compare", file, "-o", Path("out.txt")});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "");
  EXPECT_NE(FileBytes(Path("out.txt")).find("Comparaison impossible : courbe 3"), std::string::npos);
}

struct UsageCase {
  std::vector<std::string> args;  // after "compare"; FILE stands for a good file
  const char* message;
};

TEST_F(CompareCommand, UsageAndFileErrorsGiveStatusTwo) {
  const std::string file = Written("budworm.csv", CsvOfSet("budworm"));
  const UsageCase cases[] = {
      {{}, "il faut au moins un fichier de données ou une option --curve"},
      {{"--curve", "FILE:1"}, "il faut au moins deux courbes à comparer, 1 lue"},
      {{"--curve", "x", "FILE"}, "--curve : « x » n'est pas FICHIER:N"},
      {{"--curve", "FILE:0", "FILE"}, "--curve : « 0 »"},
      {{"--curve", "FILE:9", "FILE"}, "pas de courbe 9 : le fichier en a 2"},
      {{"FILE", "absent.csv"}, "absent.csv"},
      {{"--format", "xml", "FILE"}, "--format : « xml »"},
      {{"--digits", "11", "FILE"}, "--digits : « 11 »"},
      {{"--model", "gompertz", "FILE"}, "--model : « gompertz »"},
      {{"--level", "100", "FILE"}, "--level : « 100 »"},
  };
  for (const UsageCase& c : cases) {
    std::vector<std::string> args = {"compare"};
    for (const std::string& a : c.args) {
      std::string arg = a;
      if (const size_t at = arg.find("FILE"); at != std::string::npos) arg.replace(at, 4, file);
      args.push_back(arg);
    }
    const ProcessResult r = RunCl50(args, folder.path);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
  }
  const ProcessResult help = RunCl50({"compare", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage : cl50 compare")) << help.out;
}

// A refused row leaves its curve without it: the comparison is made and
// the status says that something was refused.
TEST_F(CompareCommand, ARefusedRowIsReportedAndTheStatusIsTwo) {
  const std::string file = Written("t.csv", CsvOfSet("budworm") + "collett_budworm_male,4,20,25\n");
  const ProcessResult r = RunCl50({"compare", "-f", "csv", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("t.csv:14: ligne refusée"), std::string::npos) << r.err;
  const auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("status"), "ok");
}

}  // namespace
}  // namespace cl50
