// `cl50 fit` end to end: the real program's CSV and JSON carry exactly the
// numbers of the engine (engine/dose_response) for every option, curves that
// cannot be analysed are reported with their status and message, and the
// exit status tells which happened.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "calculs/lc50_fit.h"
#include "cli/fit_output.h"
#include "curves/curve_files.h"
#include "engine/dose_response.h"
#include "engine/limits_analysis.h"
#include "platform/cp850.h"
#include "reports/limits_report.h"
#include "reports/number_text.h"
#include "tests/cl50_process.h"
#include "tests/csv_rows.h"
#include "tests/engine/reference_fixture.h"
#include "tests/test_support.h"

namespace cl50 {

namespace {

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

// The engine's result for curve `number` of a file, with the options of a run.
DoseResponseResult EngineResult(const std::string& file, int number, DoseResponseOptions options) {
  FileCurves curves = LoadCurvesFile(file);
  const Curve& entry = curves.curves.at(static_cast<std::size_t>(number - 1));
  options.control = CurveGroupsOf(entry, options.control).control;
  return AnalyseDoseResponse(DoseGroupsOf(entry), options);
}

struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  DoseResponseOptions options;
};

DoseResponseOptions With(ToleranceModel model, double level, double threshold,
                         std::vector<double> percents, ControlGroup control = {}) {
  DoseResponseOptions o;
  o.model = model;
  o.level = level;
  o.heterogeneityThreshold = threshold;
  o.percents = std::move(percents);
  o.control = control;
  return o;
}

const std::vector<OptionsCase>& OptionCases() {
  static const std::vector<OptionsCase> cases = {
      {"Defaults", {}, DoseResponseOptions{}},
      {"Logit", {"--model", "logit"}, With(ToleranceModel::Logit, 0.95, 0.05, {10, 50, 90})},
      {"Cloglog", {"--method", "cloglog"}, With(ToleranceModel::Cloglog, 0.95, 0.05, {10, 50, 90})},
      {"CloglogModel",
       {"-m", "cloglog", "--control", "20/2"},
       With(ToleranceModel::Cloglog, 0.95, 0.05, {10, 50, 90}, {20, 2})},
      {"LevelAndPercents",
       {"--level", "90", "--lc", "5,50,99.5"},
       With(ToleranceModel::Probit, 0.90, 0.05, {5, 50, 99.5})},
      {"DecimalComma",
       {"--level", "97,5", "--heterogeneity", "2,5"},
       With(ToleranceModel::Probit, 0.975, 0.025, {10, 50, 90})},
      {"HeterogeneityAlways",
       {"--heterogeneity", "100"},
       With(ToleranceModel::Probit, 0.95, 1.0, {10, 50, 90})},
      {"Control",
       {"--control", "2/20"},
       With(ToleranceModel::Probit, 0.95, 0.05, {10, 50, 90}, {20, 2})},
  };
  return cases;
}

const char* const ExampleFiles[] = {"ESSAI.DAT", "BLISS.DAT", "ROTENONE.DAT", "BUDWORM.DAT"};

TEST(FitCommand, CsvRowsCarryTheEnginesNumbersForEveryOption) {
  for (const OptionsCase& c : OptionCases()) {
    std::vector<std::string> args{"fit", "--format", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (const char* file : ExampleFiles) args.push_back(Examples + file);
    const ProcessResult run = RunCl50(args);
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 4 * c.options.percents.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      const DoseResponseResult r =
          EngineResult(row.at("file"), std::stoi(row.at("curve")), c.options);
      const LethalConcentration& l = r.lethal.at(i % c.options.percents.size());
      const std::map<std::string, double> expected = {{"log_lc50", r.logLc50},
                                                      {"log_lc50_se", r.logLc50Error},
                                                      {"slope", r.slope},
                                                      {"slope_se", r.slopeError},
                                                      {"intercept", r.intercept},
                                                      {"chi_square", r.fit.chiSquare},
                                                      {"p", r.fit.pValue},
                                                      {"heterogeneity", r.fit.heterogeneity},
                                                      {"g", r.g},
                                                      {"x", l.percent},
                                                      {"lcx", l.concentration},
                                                      {"log_lcx", l.logConcentration},
                                                      {"log_lcx_se", l.standardError},
                                                      {"lower", l.lower},
                                                      {"upper", l.upper},
                                                      {"natural_mortality", r.naturalMortality},
                                                      {"level", c.options.level},
                                                      {"deviance", r.deviance.chiSquare},
                                                      {"deviance_p", r.deviance.pValue},
                                                      {"aic", r.aic}};
      for (const auto& [field, value] : expected)
        EXPECT_EQ(row.at(field), ShortestNumber(value)) << c.name << " " << field << " row " << i;
      EXPECT_EQ(row.at("sigma"), r.model == ToleranceModel::Probit ? ShortestNumber(r.sigma) : "");
      EXPECT_EQ(row.at("df"), std::to_string(r.fit.df));
      EXPECT_EQ(row.at("heterogeneity_applied"), r.basis.heterogeneityApplied ? "true" : "false");
      EXPECT_EQ(row.at("status"), "ok");
      EXPECT_EQ(row.at("model"), ModelName(c.options.model));
      EXPECT_EQ(row.at("limits"), "fieller");
      EXPECT_EQ(row.at("weight"), "");
    }
  }
}

TEST(FitCommand, JsonRecordsReadBackToTheEnginesDoubles) {
  for (const OptionsCase& c : OptionCases()) {
    std::vector<std::string> args{"fit", "--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (const char* file : ExampleFiles) args.push_back(Examples + file);
    const ProcessResult run = RunCl50(args);
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.at("curves").size(), 4u);
    for (const auto& curve : json.at("curves")) {
      const DoseResponseResult r =
          EngineResult(curve.at("file"), curve.at("curve").get<int>(), c.options);
      EXPECT_EQ(curve.at("status"), "ok");
      EXPECT_EQ(curve.at("log_lc50").get<double>(), r.logLc50) << c.name;
      EXPECT_EQ(curve.at("slope_se").get<double>(), r.slopeError) << c.name;
      EXPECT_EQ(curve.at("log_likelihood").get<double>(), r.logLikelihood) << c.name;
      // Both covariances, each named: the limits' (times h when the
      // heterogeneity is applied, the errors' too) and the unscaled one.
      EXPECT_EQ(curve.at("unscaled_covariance").at(0).at(1).get<double>(), r.covariance[1]) << c.name;
      EXPECT_EQ(curve.at("used_covariance").at(1).at(1).get<double>(), r.usedCovariance[4]) << c.name;
      EXPECT_EQ(curve.at("slope_se").get<double>(), std::sqrt(r.usedCovariance[4])) << c.name;
      const nlohmann::json& fit = curve.at("goodness_of_fit");
      EXPECT_EQ(fit.at("chi_square").get<double>(), r.fit.chiSquare) << c.name;
      EXPECT_EQ(fit.at("df").get<int>(), r.fit.df) << c.name;
      EXPECT_EQ(fit.at("heterogeneity_applied").get<bool>(), r.basis.heterogeneityApplied) << c.name;
      EXPECT_EQ(fit.at("variance_scale").get<double>(), r.basis.varianceScale) << c.name;
      EXPECT_FALSE(curve.contains("chi_square")) << c.name;
      EXPECT_EQ(curve.at("aic").get<double>(), r.aic) << c.name;
      EXPECT_EQ(curve.at("deviance").at("g2").get<double>(), r.deviance.chiSquare) << c.name;
      EXPECT_EQ(curve.at("deviance").at("df").get<int>(), r.deviance.df) << c.name;
      EXPECT_EQ(curve.at("deviance").at("p").get<double>(), r.deviance.pValue) << c.name;
      EXPECT_EQ(curve.at("limits"), "fieller") << c.name;
      EXPECT_EQ(curve.at("groups_fit").at(0).at("deviance").get<double>(), r.groups[0].deviance)
          << c.name;
      EXPECT_EQ(curve.at("natural_mortality").get<double>(), r.naturalMortality) << c.name;
      ASSERT_EQ(curve.at("lethal").size(), r.lethal.size());
      for (std::size_t k = 0; k < r.lethal.size(); ++k) {
        EXPECT_EQ(curve.at("lethal").at(k).at("lcx").get<double>(), r.lethal[k].concentration);
        EXPECT_EQ(curve.at("lethal").at(k).at("lower").get<double>(), r.lethal[k].lower);
      }
      ASSERT_EQ(curve.at("groups_fit").size(), r.groups.size());
      EXPECT_EQ(curve.at("groups_fit").back().at("fitted").get<double>(), r.groups.back().fitted);
    }
  }
}

// Bliss's beetles as R analyses them (tests/fixtures/dose_response_reference.txt,
// made by scripts/reference/dose_response_reference.R), through a CSV file
// and the whole program: the same estimates and limits to 1e-8.
TEST(FitCommand, BlissBeetlesAsRAnalysesThem) {
  std::ifstream fixture(std::string(CL50_SOURCE_DIR) + "/tests/fixtures/dose_response_reference.txt");
  std::string line, csv = "concentration,total,killed\n";
  std::vector<std::vector<double>> lcx;  // x, log CLx, se, lower, upper
  double intercept = 0, slope = 0;
  bool limits = false;
  while (std::getline(fixture, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "point") {
      std::string c, n, k;
      words >> c >> n >> k;
      csv += c + "," + n + "," + k + "\n";
    } else if (word == "estimate") {
      words >> intercept >> slope;
    } else if (word == "limits") {
      double level, threshold;
      words >> level >> threshold;
      limits = level == 0.95 && threshold == 0;
    } else if (word == "lcx" && limits) {
      std::vector<double> row(5);
      for (double& v : row) words >> v;
      lcx.push_back(row);
    } else if (word == "analysis" && !lcx.empty()) {
      break;  // the probit analysis of the first set is enough
    }
  }
  ASSERT_EQ(lcx.size(), 5u);
  ScratchDirectory folder;
  WriteBytes(folder / "bliss.csv", csv);
  const ProcessResult r = RunCl50({"fit", "--format", "json", "--lc", "1,10,50,90,99",
                                   "--heterogeneity", "0", folder / "bliss.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json curve = nlohmann::json::parse(r.out).at("curves").at(0);
  auto near = [](double value, double reference) {
    return std::fabs(value - reference) <= 1e-8 * std::fabs(reference);
  };
  EXPECT_PRED2(near, curve.at("intercept").get<double>(), intercept);
  EXPECT_PRED2(near, curve.at("slope").get<double>(), slope);
  for (std::size_t k = 0; k < lcx.size(); ++k) {
    const auto& l = curve.at("lethal").at(k);
    EXPECT_EQ(l.at("x").get<double>(), lcx[k][0]);
    EXPECT_PRED2(near, l.at("log_lcx").get<double>(), lcx[k][1]);
    EXPECT_PRED2(near, l.at("log_lcx_se").get<double>(), lcx[k][2]);
    EXPECT_PRED2(near, l.at("log_lower").get<double>(), lcx[k][3]);
    EXPECT_PRED2(near, l.at("log_upper").get<double>(), lcx[k][4]);
  }
}

TEST(FitCommand, ACurveThatCannotBeAnalysedIsReportedWithStatusOne) {
  const ProcessResult csv = RunCl50({"fit", "--format", "csv", Examples + "EXEMPLES.TOX"});
  EXPECT_EQ(csv.status, 1);
  const auto rows = CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 5u * 3 + 1);  // Témoin: one row, no numbers
  const auto& temoin = rows[3];
  EXPECT_EQ(temoin.at("title"), "Témoin");
  EXPECT_NE(temoin.at("status"), "ok");
  EXPECT_FALSE(temoin.at("message").empty());
  EXPECT_EQ(temoin.at("log_lc50"), "");
  const ProcessResult json = RunCl50({"fit", "--format", "json", Examples + "EXEMPLES.TOX"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed.at("curves").at(1).at("status"), temoin.at("status"));
  EXPECT_FALSE(parsed.at("curves").at(1).contains("log_lc50"));
}

// Each missing limit says why. Four groups of six with a shallow response:
// at 86.2 % g is just below 1 and the limits of CL10 and CL90 run beyond
// the double range (their logs, -601 and 827, stay exact); at 95 % g >= 1
// and no limit exists. CSV and JSON give the state of each limit, the text
// writes the two cases apart.
TEST(FitCommand, EachMissingLimitSaysWhy) {
  ScratchDirectory folder;
  WriteBytes(folder / "shallow.csv", "concentration,total,killed\n1,6,1\n2,6,3\n4,6,2\n8,6,4\n");
  const std::string file = folder / "shallow.csv";
  struct Case {
    const char* level;
    std::vector<std::pair<std::string, std::string>> states;  // lower, upper of CL10, 50, 90
  };
  const Case cases[] = {
      {"86.2", {{"beyond_range", "ok"}, {"ok", "ok"}, {"ok", "beyond_range"}}},
      {"95", {{"undefined", "undefined"}, {"undefined", "undefined"}, {"undefined", "undefined"}}}};
  for (const Case& c : cases) {
    const auto rows = CsvRows(RunCl50({"fit", "-f", "csv", "--level", c.level, file}).out);
    const nlohmann::json json =
        nlohmann::json::parse(RunCl50({"fit", "-f", "json", "--level", c.level, file}).out);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const nlohmann::json& l = json.at("curves").at(0).at("lethal").at(k);
      const auto& [lower, upper] = c.states[k];
      EXPECT_EQ(rows[k].at("lower_status"), lower) << c.level << " " << k;
      EXPECT_EQ(rows[k].at("upper_status"), upper) << c.level << " " << k;
      EXPECT_EQ(l.at("lower_status"), lower) << c.level << " " << k;
      EXPECT_EQ(l.at("upper_status"), upper) << c.level << " " << k;
      EXPECT_EQ(l.at("lower").is_null(), lower != "ok");
      EXPECT_EQ(rows[k].at("lower").empty(), lower != "ok");
      EXPECT_EQ(l.at("upper").is_null(), upper != "ok");
      EXPECT_EQ(l.at("log_lower").is_null(), lower == "undefined");
    }
  }
  const std::string beyond = RunCl50({"fit", "--level", "86.2", file}).out;
  EXPECT_NE(beyond.find("        10     0.3729    <1E-308     1.2088\n"), std::string::npos) << beyond;
  EXPECT_NE(beyond.find("        90    51.5320    11.2063    >1E+308\n"), std::string::npos) << beyond;
  EXPECT_NE(beyond.find(">1E+308 : au-delà de 1E+308, le plus grand nombre représentable"),
            std::string::npos);
  EXPECT_NE(beyond.find("<1E-308 : en deçà de 1E-308, le plus petit nombre représentable"),
            std::string::npos);
  const std::string undefined = RunCl50({"fit", file}).out;
  EXPECT_NE(undefined.find("Limites non définies : pente non significative (g >= 1)"),
            std::string::npos);
  EXPECT_EQ(undefined.find("1E+308"), std::string::npos);
}

TEST(FitCommand, FileErrorsGiveStatusTwoAndTheOtherFilesAreAnalysed) {
  ScratchDirectory folder;
  const ProcessResult r = RunCl50({"fit", "--format", "csv", "-o", folder / "out.csv",
                                   folder / "absent.DAT", Examples + "ESSAI.DAT"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("absent.DAT: Fichier non trouvé"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(CsvRows(FileBytes(folder / "out.csv")).size(), 3u);
}

TEST(FitCommand, ControlRowsOfACsvFileAreThatCurvesControl) {
  ScratchDirectory folder;
  WriteBytes(folder / "t.csv",
             "courbe;concentration;animaux;morts\nA;0;20;3\nA;10;20;4\nA;20;20;8\nA;40;20;14\n"
             "A;80;20;19\nB;10;20;1\nB;20;20;6\nB;40;20;13\nB;80;20;19\n");
  // --control applies to B only: A has its own.
  const ProcessResult r =
      RunCl50({"fit", "--format", "json", "--control", "1/20", folder / "t.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json.at("curves").at(0).at("control").at("animals"), 20);
  EXPECT_EQ(json.at("curves").at(0).at("control").at("killed"), 3);
  EXPECT_EQ(json.at("curves").at(1).at("control").at("killed"), 1);
  EXPECT_TRUE(json.at("curves").at(0).at("natural_mortality_estimated").get<bool>());
  DoseResponseOptions options;
  options.control = {20, 1};
  EXPECT_EQ(json.at("curves").at(0).at("natural_mortality").get<double>(),
            EngineResult(folder / "t.csv", 1, options).naturalMortality);
}

// The settings of a run on one curve of a file, its control taking the
// place of the option's.
LimitsSettings SettingsFor(const Curve& entry, LimitsMethod method, std::optional<double> trim = {},
                           DoseResponseOptions options = {},
                           LimitsKind limits = LimitsKind::Fieller) {
  options.control = CurveGroupsOf(entry, options.control).control;
  return MakeLimitsSettings(method, options, trim, limits);
}

// The default format is the report "Limites de confiance" built by the
// full-screen program's code, in UTF-8, under --digits.
TEST(FitCommand, TextIsTheReportOfLimites) {
  struct Case {
    std::vector<std::string> options;
    LimitsMethod method;
    NumberFormatSettings numbers;
    LimitsKind limits = LimitsKind::Fieller;
  } cases[] = {
      {{}, LimitsMethod::Probit, NumberFormatSettings{}},
      {{"--method", "tsk", "--digits", "2", "--format", "text"},
       LimitsMethod::SpearmanKarber,
       NumberFormatSettings{.totalWidth = 9, .digitsAfter = 2}},
      {{"--method", "average", "--limits", "profile"},
       LimitsMethod::ModelAverage,
       NumberFormatSettings{},
       LimitsKind::Profile},
      {{"--model", "cloglog", "--limits", "profile", "-d", "3"},
       LimitsMethod::Cloglog,
       NumberFormatSettings{.totalWidth = 10, .digitsAfter = 3},
       LimitsKind::Profile},
  };
  const std::vector<std::string> files = {Examples + "ESSAI.DAT", Examples + "EXEMPLES.TOX"};
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"fit"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), files.begin(), files.end());
    const ProcessResult run = RunCl50(args);
    // Témoin: no model fits it.
    EXPECT_EQ(run.status, c.method == LimitsMethod::SpearmanKarber ? 0 : 1) << run.err;
    std::string expected = ProvenanceLineAtTestEpoch(files[0] + ", " + files[1]) + "\n";
    for (const std::string& file : files) {
      const FileCurves curves = LoadCurvesFile(file);
      for (std::size_t i = 0; i < curves.curves.size(); ++i) {
        const Curve& entry = curves.curves[i];
        const LimitsSettings settings = SettingsFor(entry, c.method, {}, {}, c.limits);
        const std::vector<DoseGroup> groups = DoseGroupsOf(entry);
        expected += file + ", courbe " + std::to_string(i + 1) + "\n";
        for (const std::string& line :
             LimitsReportLines(entry.title, groups, settings, AnalyseCurveLimits(groups, settings),
                               c.numbers, entry.abscissaTitle))
          expected += Cp850ToUtf8(line) + "\n";
      }
    }
    EXPECT_EQ(run.out, expected);
  }
}

// Three curves of a CSV file: the agency's acute example with its control
// (a row at concentration 0), one without partial mortality, one that never
// reaches 50 %.
const char ModelFreeCsv[] =
    "curve,concentration,total,killed\nA,0,20,1\nA,6.25,20,0\nA,12.5,20,2\nA,25,20,0\nA,50,20,0\n"
    "A,100,20,16\nB,1,10,0\nB,2,10,0\nB,4,12,12\nC,1,10,0\nC,2,10,1\nC,4,10,3\n";

TEST(FitCommand, TskRowsAndRecordsCarryTheEnginesEstimate) {
  ScratchDirectory folder;
  WriteBytes(folder / "aigu.csv", ModelFreeCsv);
  const std::string file = folder / "aigu.csv";
  const FileCurves curves = LoadCurvesFile(file);
  ASSERT_EQ(curves.curves.size(), 3u);
  std::vector<ModelFreeEstimate> engine;
  for (const Curve& entry : curves.curves)
    engine.push_back(EstimateWithoutModel(DoseGroupsOf(entry),
                                          SettingsFor(entry, LimitsMethod::SpearmanKarber).withoutModel));
  const ProcessResult csv = RunCl50({"fit", "--method", "tsk", "--format", "csv", file});
  EXPECT_EQ(csv.status, 1);  // C has no estimate
  const auto rows = CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 3u);
  const SpearmanKarberResult& a = engine[0].spearmanKarber;
  EXPECT_EQ(rows[0].at("method"), "tsk");
  EXPECT_EQ(rows[0].at("model"), "");
  EXPECT_EQ(rows[0].at("control_killed"), "1");
  EXPECT_EQ(rows[0].at("trim"), ShortestNumber(a.trim));
  EXPECT_EQ(rows[0].at("x"), "50");
  EXPECT_EQ(rows[0].at("lcx"), ShortestNumber(a.lc50));
  EXPECT_EQ(rows[0].at("lower"), ShortestNumber(a.lower));
  EXPECT_EQ(rows[0].at("log_lcx_se"), ShortestNumber(a.standardError));
  EXPECT_EQ(rows[0].at("level"), "0.95");
  EXPECT_EQ(rows[0].at("slope"), "");
  const BinomialIntervalResult& b = engine[1].interval;
  EXPECT_EQ(rows[1].at("method"), "binomial");
  EXPECT_EQ(rows[1].at("trim"), "");
  EXPECT_EQ(rows[1].at("lcx"), ShortestNumber(b.lc50));
  EXPECT_EQ(rows[1].at("lower"), "2");
  EXPECT_EQ(rows[1].at("upper"), "4");
  EXPECT_EQ(rows[1].at("level"), ShortestNumber(1 - std::ldexp(1.0, -10) - std::ldexp(1.0, -12)));
  EXPECT_EQ(rows[2].at("status"), "never_reaches_half");
  EXPECT_EQ(rows[2].at("message"), std::string(Describe(SpearmanKarberStatus::NeverReachesHalf).sentence));
  EXPECT_EQ(rows[2].at("lcx"), "");

  const ProcessResult json = RunCl50({"fit", "--method", "tsk", "--trim", "25", "--format", "json", file});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  const auto& first = parsed.at("curves").at(0);
  EXPECT_EQ(first.at("method"), "tsk");
  EXPECT_TRUE(first.at("model").is_null());
  EXPECT_EQ(first.at("estimate"), "spearman_karber");
  EXPECT_EQ(first.at("trim").get<double>(), 0.25);
  EXPECT_FALSE(first.at("automatic_trim").get<bool>());
  SpearmanKarberOptions quarter = SettingsFor(curves.curves[0], LimitsMethod::SpearmanKarber).withoutModel;
  quarter.trim = 0.25;
  const SpearmanKarberResult fixed = TrimmedSpearmanKarber(DoseGroupsOf(curves.curves[0]), quarter);
  EXPECT_EQ(first.at("lc50").get<double>(), fixed.lc50);
  EXPECT_EQ(first.at("log_upper").get<double>(), fixed.logUpper);
  EXPECT_EQ(first.at("groups_smoothed").at(1).at("smoothed").get<double>(), fixed.groups[1].smoothed);
  EXPECT_EQ(parsed.at("curves").at(1).at("estimate"), "binomial");
  EXPECT_EQ(parsed.at("curves").at(1).at("confidence").get<double>(), b.confidence);
  EXPECT_EQ(parsed.at("curves").at(2).at("status"), "never_reaches_half");
}

// By the probit, JSON adds the estimate without a model where fewer than two
// groups have a partial mortality; CSV rows keep to the method asked.
TEST(FitCommand, TheProbitsRecordCarriesTheEstimateWithoutAModel) {
  ScratchDirectory folder;
  WriteBytes(folder / "aigu.csv", ModelFreeCsv);
  const ProcessResult json = RunCl50({"fit", "--format", "json", folder / "aigu.csv", Examples + "BLISS.DAT"});
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  const auto& b = parsed.at("curves").at(1);
  EXPECT_EQ(b.at("method"), "probit");
  EXPECT_NE(b.at("status"), "ok");
  EXPECT_EQ(b.at("without_model").at("status"), "ok");
  EXPECT_EQ(b.at("without_model").at("estimate"), "binomial");
  EXPECT_EQ(b.at("without_model").at("lc50").get<double>(), std::sqrt(8.0));
  EXPECT_FALSE(parsed.at("curves").at(3).contains("without_model"));  // Bliss
  const ProcessResult csv = RunCl50({"fit", "--model", "logit", "--format", "csv", folder / "aigu.csv"});
  for (const auto& row : CsvRows(csv.out)) {
    EXPECT_EQ(row.at("method"), "logit");
    EXPECT_EQ(row.at("model"), "logit");
    EXPECT_EQ(row.at("trim"), "");
  }
}

// A set of the single-curve reference (made by
// scripts/reference/dose_response_reference.R) as a CSV file, its control a
// row at concentration 0.
std::string CsvOfReferenceSet(const std::string& name) {
  std::string csv = "concentration,total,killed\n";
  for (const FixtureLine& line : FixtureNamed("dose_response_reference.txt", name).lines) {
    if (line.key == "analysis") break;
    if (line.key == "point")
      csv += line.words[0] + "," + line.words[1] + "," + line.words[2] + "\n";
    if (line.key == "control") csv += "0," + line.words[0] + "," + line.words[1] + "\n";
  }
  return csv;
}

// R's lines `key ...` of `model` at the level and threshold of a limits
// line ("none" read as NaN), or of the average at the level.
std::vector<std::vector<double>> RLines(const std::string& set, const std::string& model,
                                        const std::string& key, double level,
                                        double threshold = -1) {
  std::vector<std::vector<double>> found;
  bool inModel = false, inBlock = false;
  for (const FixtureLine& line : FixtureNamed("dose_response_reference.txt", set).lines) {
    if (line.key == "analysis") inModel = line.words[0] == model, inBlock = false;
    if (line.key == "average") inModel = model == "average", inBlock = line.Number(0) == level;
    if (line.key == "limits") inBlock = line.Number(0) == level && line.Number(1) == threshold;
    if (!inModel || !inBlock || line.key != key) continue;
    std::vector<double> numbers;
    for (const std::string& word : line.words)
      numbers.push_back(word == "none" ? std::nan("") : std::strtod(word.c_str(), nullptr));
    found.push_back(numbers);
  }
  return found;
}

const std::vector<double> FivePercents = {1, 10, 50, 90, 99};

// --method average: each model's analysis with its AIC, difference and
// weight, and the averaged CLx, the engine's doubles exactly and R's
// numbers (drc's maED convention) to 1e-8; in CSV the models' rows with
// their weights, then the average's.
TEST(FitCommand, TheAverageOfTheModelsIsTheEnginesAndR) {
  ScratchDirectory folder;
  WriteBytes(folder / "bliss.csv", CsvOfReferenceSet("bliss_beetles_cs2"));
  const std::string file = folder / "bliss.csv";
  const ProcessResult run =
      RunCl50({"fit", "--method", "average", "--lc", "1,10,50,90,99", "-f", "json", file});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json curve = nlohmann::json::parse(run.out).at("curves").at(0);
  EXPECT_EQ(curve.at("method"), "average");
  EXPECT_TRUE(curve.at("model").is_null());
  EXPECT_EQ(curve.at("limits"), "fieller");
  EXPECT_TRUE(curve.at("failed_model").is_null());
  DoseResponseOptions options;
  options.percents = FivePercents;
  const ModelAverageResult e =
      ModelAverage(DoseGroupsOf(LoadCurvesFile(file).curves.at(0)), options);
  ASSERT_EQ(e.outcome, FitOutcome::Ok);
  const std::vector<double> weights = RLines("bliss_beetles_cs2", "average", "weights", 0.95).at(0);
  const char* names[] = {"probit", "logit", "cloglog"};
  ASSERT_EQ(curve.at("models").size(), 3u);
  for (std::size_t m = 0; m < 3; ++m) {
    const nlohmann::json& model = curve.at("models").at(m);
    EXPECT_EQ(model.at("model"), names[m]);
    EXPECT_EQ(model.at("status"), "ok");
    EXPECT_EQ(model.at("aic").get<double>(), e.models[m].aic);
    EXPECT_EQ(model.at("delta").get<double>(), e.models[m].delta);
    EXPECT_EQ(model.at("weight").get<double>(), e.models[m].weight);
    EXPECT_EQ(model.at("log_lc50").get<double>(), e.models[m].fit.logLc50);
    EXPECT_EQ(model.at("lethal").at(4).at("upper").get<double>(), e.models[m].fit.lethal[4].upper);
    ExpectAgrees("AIC", model.at("aic").get<double>(), weights[m]);
    ExpectAgrees("weight", model.at("weight").get<double>(), weights[6 + m]);
  }
  const nlohmann::json& average = curve.at("average");
  EXPECT_EQ(average.at("best_model"), "cloglog");
  EXPECT_EQ(average.at("quantile").get<double>(), e.quantile);
  const auto averaged = RLines("bliss_beetles_cs2", "average", "averaged", 0.95);
  ASSERT_EQ(averaged.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    const nlohmann::json& l = average.at("lethal").at(k);
    EXPECT_EQ(l.at("x").get<double>(), FivePercents[k]);
    EXPECT_EQ(l.at("log_lcx").get<double>(), e.lethal[k].logConcentration);
    EXPECT_EQ(l.at("log_lcx_se").get<double>(), e.lethal[k].standardError);
    EXPECT_EQ(l.at("lower").get<double>(), e.lethal[k].lower);
    EXPECT_EQ(l.at("model_log_lcx").at(2).get<double>(), e.lethal[k].modelLog[2]);
    EXPECT_EQ(l.at("lower_status"), "ok");
    ExpectAgrees("averaged log CLx", l.at("log_lcx").get<double>(), averaged[k][1]);
    ExpectAgrees("averaged SE", l.at("log_lcx_se").get<double>(), averaged[k][2]);
    ExpectAgrees("averaged limit", l.at("log_lower").get<double>(), averaged[k][3]);
    ExpectAgrees("averaged limit", l.at("log_upper").get<double>(), averaged[k][4]);
  }
  const auto rows = CsvRows(RunCl50({"fit", "--method", "average", "-f", "csv", file}).out);
  ASSERT_EQ(rows.size(), 4u * 3);  // three models and the average, each at 10 50 90
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t m = i / 3;
    EXPECT_EQ(rows[i].at("method"), "average");
    EXPECT_EQ(rows[i].at("model"), m < 3 ? names[m] : "average");
    EXPECT_EQ(rows[i].at("weight"), m < 3 ? ShortestNumber(e.models[m].weight) : "");
    EXPECT_EQ(rows[i].at("limits"), m < 3 ? "fieller" : "average");
    EXPECT_EQ(rows[i].at("aic"), m < 3 ? ShortestNumber(e.models[m].aic) : "");
  }
  EXPECT_EQ(rows[10].at("lcx"), ShortestNumber(e.lethal[2].concentration));  // the average's CL50
  EXPECT_EQ(rows[10].at("log_upper"), ShortestNumber(e.lethal[2].upperLog));
  EXPECT_EQ(rows[10].at("slope"), "");
  // A curve no model can fit: the first model named, exit status 1.
  WriteBytes(folder / "sep.csv", "concentration,total,killed\n1,10,0\n2,10,0\n4,10,10\n");
  const ProcessResult failed =
      RunCl50({"fit", "--method", "average", "-f", "json", folder / "sep.csv"});
  EXPECT_EQ(failed.status, 1);
  const nlohmann::json none = nlohmann::json::parse(failed.out).at("curves").at(0);
  EXPECT_EQ(none.at("status"), "separated");
  EXPECT_EQ(none.at("failed_model"), "probit");
  EXPECT_FALSE(none.contains("average"));
  EXPECT_TRUE(none.at("models").at(2).at("aic").is_null());
  EXPECT_EQ(none.at("without_model").at("estimate"), "binomial");
}

// --limits profile: the profile likelihood's limits in place of Fieller's,
// with and without natural mortality and heterogeneity, the engine's
// doubles exactly and R's to 1e-8; a side never bounded within the search
// is null with its status.
TEST(FitCommand, TheProfileLimitsAreTheEnginesAndR) {
  const struct {
    const char* set;
    const char* model;
  } cases[] = {{"bliss_beetles_cs2", "probit"},
               {"bliss_beetles_cs2", "cloglog"},
               {"selenium_type1", "logit"},  // natural mortality, heterogeneity applied
               {"slope_not_significant", "probit"}};
  for (const auto& c : cases) {
    ScratchDirectory folder;
    WriteBytes(folder / "set.csv", CsvOfReferenceSet(c.set));
    const std::string file = folder / "set.csv";
    const ProcessResult run = RunCl50({"fit", "--limits", "profile", "--method", c.model, "--lc",
                                       "1,10,50,90,99", "-f", "json", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json curve = nlohmann::json::parse(run.out).at("curves").at(0);
    EXPECT_EQ(curve.at("limits"), "profile");
    EXPECT_EQ(curve.at("model"), c.model);
    const Curve entry = LoadCurvesFile(file).curves.at(0);
    DoseResponseOptions options;
    options.model = std::string(c.model) == "probit"  ? ToleranceModel::Probit
                    : std::string(c.model) == "logit" ? ToleranceModel::Logit
                                                      : ToleranceModel::Cloglog;
    options.control = CurveGroupsOf(entry, {}).control;
    const ProfileLimitsResult e = ProfileLimits(DoseGroupsOf(entry), options, FivePercents);
    ASSERT_EQ(e.outcome, FitOutcome::Ok);
    EXPECT_EQ(curve.at("profile").at("criterion").get<double>(), e.criterion);
    EXPECT_EQ(curve.at("profile").at("search_upper_log").get<double>(), e.searchUpperLog);
    const auto profile = RLines(c.set, c.model, "profile", 0.95, 0.05);
    ASSERT_EQ(profile.size(), 5u) << c.set;
    for (std::size_t k = 0; k < 5; ++k) {
      const nlohmann::json& l = curve.at("lethal").at(k);
      const ProfileLimit& p = e.limits[k];
      EXPECT_EQ(l.at("log_lcx").get<double>(), p.logConcentration);
      EXPECT_EQ(l.at("has_limits").get<bool>(),
                p.lowerBound == LimitBound::Bounded && p.upperBound == LimitBound::Bounded);
      const std::pair<const char*, const char*> sides[] = {{"lower", "log_lower"},
                                                           {"upper", "log_upper"}};
      for (std::size_t side = 0; side < 2; ++side) {
        const auto& [value, log] = sides[side];
        const LimitBound bound = side == 0 ? p.lowerBound : p.upperBound;
        const double r = profile[k][1 + side];
        EXPECT_EQ(l.at(std::string(value) + "_status"), std::isnan(r) ? "not_bounded" : "ok")
            << c.set << k;
        if (bound != LimitBound::Bounded) {
          EXPECT_TRUE(l.at(value).is_null());
          EXPECT_TRUE(l.at(log).is_null());
          continue;
        }
        EXPECT_EQ(l.at(log).get<double>(), side == 0 ? p.lowerLog : p.upperLog);
        EXPECT_EQ(l.at(value).get<double>(), side == 0 ? p.lower : p.upper);
        ExpectAgrees("profile limit", l.at(log).get<double>(), r);
      }
    }
    const auto rows = CsvRows(RunCl50({"fit", "--limits", "profile", "--method", c.model, "--lc",
                                       "1,10,50,90,99", "-f", "csv", file})
                                  .out);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(rows[k].at("limits"), "profile");
      EXPECT_EQ(rows[k].at("lower_status"), curve.at("lethal").at(k).at("lower_status"));
      EXPECT_EQ(rows[k].at("upper"), e.limits[k].upperBound == LimitBound::Bounded
                                         ? ShortestNumber(e.limits[k].upper)
                                         : "");
    }
  }
}

// --format csv2, for French spreadsheets and R's read.csv2: the rows of
// csv with ";" and a decimal comma, for every kind of row; a text holding
// ";" is quoted, one holding "," is not.
TEST(FitCommand, Csv2HoldsTheRowsOfCsvWithSemicolonsAndDecimalCommas) {
  // One date for both runs, which may otherwise fall on either side of a
  // second.
  EnvironmentScope date("SOURCE_DATE_EPOCH", TestEpoch);
  ScratchDirectory dir;
  WriteBytes(dir / "t.csv", "curve,concentration,total,killed\n\"a;b, c\",1,10,1\n\"a;b, c\",2,10,4\n"
                            "\"a;b, c\",4,10,8\n");
  const std::vector<std::string> files = {Examples + "EXEMPLES.TOX", Examples + "BLISS.DAT", dir / "t.csv"};
  for (const std::vector<std::string>& method :
       {std::vector<std::string>{}, {"--method", "average"}, {"--method", "tsk"}, {"-C", "20/1"}}) {
    std::vector<std::string> args = {"fit"};
    args.insert(args.end(), method.begin(), method.end());
    args.insert(args.end(), files.begin(), files.end());
    std::vector<std::string> csv = args, csv2 = args;
    csv.insert(csv.begin() + 1, {"--format", "csv"});
    csv2.insert(csv2.begin() + 1, {"--format", "csv2"});
    const ProcessResult comma = RunCl50(csv), semicolon = RunCl50(csv2);
    EXPECT_EQ(semicolon.status, comma.status);
    ExpectCsv2HoldsTheFieldsOfCsv(comma.out, semicolon.out);
    EXPECT_NE(semicolon.out.find("\n" + dir / "t.csv" + ";1;\"a;b, c\";;"), std::string::npos)
        << semicolon.out;
  }
  // A decimal comma: the level of 95 % is 0,95.
  const std::string bliss = RunCl50({"fit", "-f", "csv2", Examples + "BLISS.DAT"}).out;
  EXPECT_EQ(CsvRows(bliss, ';').at(0).at("level"), "0,95");
}

// -o resultats.csv or resultats.json picks that format unless --format
// says otherwise; any other name, and standard output, take the text.
TEST(FitCommand, TheOutputNamePicksTheFormat) {
  ScratchDirectory dir;
  struct Case {
    std::vector<std::string> options;
    const char* name;
    const char* start;
  } cases[] = {
      {{}, "r.csv", "file,curve,"},
      {{}, "R.CSV", "file,curve,"},
      {{}, "r.json", "{\n  \"program\""},
      {{}, "r.txt", "cl50 "},
      {{}, "r", "cl50 "},
      {{"--format", "text"}, "r.csv", "cl50 "},
      {{"--format", "csv2"}, "r.csv", "file;curve;"},
      {{"-f", "json"}, "r.csv", "{\n"},
      {{"-f", "csv"}, "r.json", "file,curve,"},
  };
  for (const std::string command : {"fit", "compare"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {command, "-o", dir / c.name};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {Examples + "ESSAI.DAT", Examples + "BLISS.DAT"});
      const ProcessResult r = RunCl50(args);
      EXPECT_EQ(r.status, 0) << command << " " << c.name << ": " << r.err;
      EXPECT_TRUE(FileBytes(dir / c.name).starts_with(c.start)) << command << " " << c.name;
      std::filesystem::remove(dir / c.name);
    }
  }
}

TEST(FitCommand, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"fit"},
      {"fit", "--model", "gompertz", "x.DAT"},
      {"fit", "--lc", "0", "x.DAT"},
      {"fit", "--lc", "50,abc", "x.DAT"},
      {"fit", "--level", "100", "x.DAT"},
      {"fit", "--heterogeneity", "-1", "x.DAT"},
      {"fit", "--control", "20/20", "x.DAT"},  // all dead: nothing to estimate
      {"fit", "--control", "5/-1", "x.DAT"},
      {"fit", "--control", "10001/2", "x.DAT"},
      {"fit", "--control", "5", "x.DAT"},
      {"fit", "--format", "xml", "x.DAT"},
      {"fit", "--method", "gompertz", "x.DAT"},
      {"fit", "--model", "tsk", "x.DAT"},
      {"fit", "--model", "average", "x.DAT"},  // no model: a method
      {"fit", "--method", "Average", "x.DAT"},
      {"fit", "--limits", "wald", "x.DAT"},
      {"fit", "--limits", "", "x.DAT"},
      {"fit", "--limits"},
      {"fit", "--trim", "50", "x.DAT"},
      {"fit", "--trim", "-1", "x.DAT"},
      {"fit", "--trim", "", "x.DAT"},
      {"fit", "--trim", "dix", "x.DAT"},
      {"fit", "--digits", "11", "x.DAT"},
      {"fit", "--digits", "deux", "x.DAT"},
  };
  for (const auto& args : cases) {
    const ProcessResult r = RunCl50(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("Essayez « cl50 fit --help »"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunCl50({"fit", "--help"}).status, 0);
}

}  // namespace

}  // namespace cl50
