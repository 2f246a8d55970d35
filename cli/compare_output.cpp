#include "cli/compare_output.h"

#include <algorithm>
#include <cmath>

#include "cli/diagnostics.h"
#include "cli/fit_output.h"
#include "reports/number_text.h"
#include "reports/provenance.h"
#include "platform/cp850.h"
#include "reports/comparison_report.h"
#include "reports/goodness_of_fit.h"
#include "reports/limit_status.h"
#include "engine/dose_response.h"

namespace cl50 {

namespace {

// The columns, comma-separated.
std::string CsvNames() {
  return "file,curve,title,unit,model,level,heterogeneity_threshold,groups,animals,"
         "control_animals,control_killed,natural_mortality,log_lc50,log_lc50_se,slope,slope_se,"
         "potency,potency_lower,potency_upper,log_potency,log_potency_se,log_potency_lower,"
         "log_potency_upper,potency_excludes_one,potency_meaningful,potency_lower_status,"
         "potency_upper_status,lc50_ratio,lc50_ratio_lower,lc50_ratio_upper,log_lc50_ratio,"
         "log_lc50_ratio_se,log_lc50_ratio_lower,log_lc50_ratio_upper,lc50_ratio_excludes_one,"
         "lc50_ratio_lower_status,lc50_ratio_upper_status,"
         "parallelism_chi_square,parallelism_df,parallelism_p,equality_chi_square,equality_df,"
         "equality_p,overall_chi_square,overall_df,overall_p,common_slope,common_slope_se," +
         GoodnessOfFitCsvHeader("separate_") + GoodnessOfFitCsvHeader("parallel_") +
         "g,status,message,version,date";
}

// The fields from potency to lc50_ratio_upper_status, and from
// parallelism_chi_square to common_slope_se.
constexpr int RatioFieldCount = 21;
constexpr int TestFieldCount = 11;

// The states of the limits lower and upper of 10^log.
void AddCsvLimitStates(CsvFields& row, bool defined, double lowerLog, double upperLog) {
  row.Word(LimitKeyword(StateOfLimit(defined, std::pow(10.0, lowerLog))))
      .Word(LimitKeyword(StateOfLimit(defined, std::pow(10.0, upperLog))));
}

bool Compared(const CurveComparison& c) { return c.outcome == FitOutcome::Ok; }

// A curve's own fit, when the comparison got that far.
const DoseResponseResult* SeparateOf(const CurveComparison& c, size_t j) {
  if (j >= c.separate.size() || c.separate[j].outcome != FitOutcome::Ok) return nullptr;
  return &c.separate[j];
}

// "Comparaison impossible : courbe 2 : " and the outcome's message, as `fit` gives it.
std::string Message(const CurveComparison& c) {
  if (c.outcome == FitOutcome::Ok) return "";
  return Cp850ToUtf8(ComparisonStopText(c)) + ". " + std::string(Describe(c.outcome).sentence);
}

// --- text ------------------------------------------------------------------------

std::string Label(const ComparedInput& input) {
  return Utf8ToCp850(input.file) + ":" + std::to_string(input.number) + " " + input.curve.title;
}

std::string Text(const CompareOptions& options, std::span<const ComparedInput> inputs,
                 const CurveComparison& c, const Provenance& provenance) {
  std::vector<std::string> labels, units;
  for (const ComparedInput& input : inputs) {
    labels.push_back(Label(input));
    units.push_back(input.curve.abscissaTitle);
  }
  const std::vector<ComparedCurve> curves = ComparedCurvesOf(inputs);
  std::string text = VisibleControls(ProvenanceLine(provenance)) + "\n";
  for (const std::string& line :
       ComparisonReportLines(labels, curves, options.analysis, c, options.numbers, CommonUnit(units))) {
    AppendCp850AsVisibleUtf8(text, line);  // control characters of titles as escapes
    text += '\n';
  }
  return text;
}

// --- CSV -------------------------------------------------------------------------

void AddCsvRatioFields(CsvFields& row, const CurveComparison& c, size_t j) {
  if (!Compared(c) || j == 0) {
    row.Empty(RatioFieldCount);
    return;
  }
  const RelativePotency& potency = c.potencies[j - 1];
  const RatioEstimate& p = potency.logPotency;
  row.Number(std::pow(10.0, p.value));
  AddCsvLimit(row, p.hasLimits, std::pow(10.0, p.lower));
  AddCsvLimit(row, p.hasLimits, std::pow(10.0, p.upper));
  row.Number(p.value).Number(p.standardError);
  if (p.hasLimits) {
    row.Number(p.lower).Number(p.upper).Bool(potency.excludesOne);
  } else {
    row.Empty(3);
  }
  row.Bool(!c.parallelismRejected);
  AddCsvLimitStates(row, p.hasLimits, p.lower, p.upper);
  const Lc50Ratio& r = c.ratios[j - 1];
  row.Number(std::pow(10.0, r.logRatio));
  AddCsvLimit(row, true, std::pow(10.0, r.lowerLog));
  AddCsvLimit(row, true, std::pow(10.0, r.upperLog));
  row.Number(r.logRatio).Number(r.standardError).Number(r.lowerLog).Number(r.upperLog);
  row.Bool(r.excludesOne);
  AddCsvLimitStates(row, true, r.lowerLog, r.upperLog);
}

void AddCsvTest(CsvFields& row, const LikelihoodRatioTest& t) {
  row.Number(t.chiSquare).Count(t.df).Number(t.pValue);
}

// From parallelism_chi_square to the end of the row, the same on every row.
void AddCsvComparisonFields(CsvFields& row, const CurveComparison& c, const Provenance& provenance) {
  if (!Compared(c)) {
    row.Empty(TestFieldCount + 2 * GoodnessOfFitCsvColumns + 1);
  } else {
    AddCsvTest(row, c.parallelism);
    AddCsvTest(row, c.equality);
    AddCsvTest(row, c.overall);
    row.Number(c.commonSlope).Number(c.commonSlopeError);
    AddGoodnessOfFitCsv(row, c.separateFit, c.ratioBasis);
    AddGoodnessOfFitCsv(row, c.parallelFit, c.potencyBasis);
    row.Number(c.potencies.front().logPotency.g);
  }
  row.Word(Describe(c.outcome).keyword).Text(Message(c)).Text(provenance.version);
  row.Word(provenance.date).EndRow();
}

std::string Csv(const CompareOptions& options, std::span<const ComparedInput> inputs,
                const CurveComparison& c, const Provenance& provenance) {
  const CsvStyle style = options.format == OutputFormat::Csv2 ? SemicolonCsv : CommaCsv;
  std::string comparison;
  CsvFields shared{comparison, style};
  AddCsvComparisonFields(shared, c, provenance);
  std::string text = CsvHeaderLine(CsvNames(), style);
  CsvFields row{text, style};
  for (size_t j = 0; j < inputs.size(); ++j) {
    const ComparedInput& input = inputs[j];
    const GroupCounts counts = UsableGroupCounts(input.groups);
    row.Text(input.file)
        .Count(input.number)
        .Text(Cp850ToUtf8(input.curve.title))
        .Text(Cp850ToUtf8(input.curve.abscissaTitle))
        .Word(ModelName(options.analysis.model))
        .Number(options.analysis.level)
        .Number(options.analysis.heterogeneityThreshold)
        .Count(counts.groups)
        .Count(counts.animals)
        .Count(input.control.total)
        .Count(input.control.killed);
    const DoseResponseResult* own = SeparateOf(c, j);
    if (own != nullptr && own->mortalityEstimated) {
      row.Number(own->naturalMortality);
    } else {
      row.Empty();
    }
    if (Compared(c)) {
      const SeparateLine& s = c.separateLines[j];
      row.Number(s.logLc50).Number(s.logLc50Error).Number(s.slope).Number(s.slopeError);
    } else if (own != nullptr) {  // no errors without the comparison
      row.Number(own->logLc50).Empty().Number(own->slope).Empty();
    } else {
      row.Empty(4);
    }
    AddCsvRatioFields(row, c, j);
    row.Written(comparison);
  }
  return text;
}

// --- JSON ------------------------------------------------------------------------

std::string JsonCurve(const ComparedInput& input, const CurveComparison& c, size_t j) {
  const GroupCounts counts = UsableGroupCounts(input.groups);
  JsonRecord r;
  r.Add("file", JsonString(input.file))
      .Add("curve", std::to_string(input.number))
      .Add("title", JsonString(Cp850ToUtf8(input.curve.title)))
      .Add("unit", JsonString(Cp850ToUtf8(input.curve.abscissaTitle)))
      .Add("groups", std::to_string(counts.groups))
      .Add("animals", std::to_string(counts.animals))
      .Add("control", JsonRecord()
                          .Add("animals", std::to_string(input.control.total))
                          .Add("killed", std::to_string(input.control.killed))
                          .Close());
  const DoseResponseResult* own = SeparateOf(c, j);
  r.Add("status", JsonString(own != nullptr ? "ok" : j < c.separate.size()
                                                         ? std::string(Describe(c.separate[j].outcome).keyword)
                                                         : "not_fitted"));
  if (own == nullptr) return r.Close();
  r.Add("intercept", JsonNumber(own->intercept))
      .Add("slope", JsonNumber(own->slope))
      .Add("log_lc50", JsonNumber(own->logLc50))
      .Add("natural_mortality_estimated", JsonBool(own->mortalityEstimated))
      .Add("natural_mortality", JsonNumber(own->naturalMortality))
      .Add("log_likelihood", JsonNumber(own->logLikelihood))
      .Add("goodness_of_fit", GoodnessOfFitJson(own->fit, own->basis));
  if (Compared(c))
    r.Add("log_lc50_se", JsonNumber(c.separateLines[j].logLc50Error))
        .Add("slope_se", JsonNumber(c.separateLines[j].slopeError));
  return r.Close();
}

std::string JsonTest(const LikelihoodRatioTest& t) {
  return JsonRecord()
      .Add("chi_square", JsonNumber(t.chiSquare))
      .Add("df", std::to_string(t.df))
      .Add("p", JsonNumber(t.pValue))
      .Close();
}

// The natural mortalities of a joint fit, one per curve (null without).
std::string JsonMortalities(const CurveComparison& c, const std::vector<double>& estimate,
                            size_t first) {
  std::vector<std::string> values;
  size_t next = first;
  for (const DoseResponseResult& r : c.separate)
    values.push_back(r.mortalityEstimated ? JsonNumber(estimate[next++]) : "null");
  return JsonArray(values);
}

// The parallel lines' covariance times `scale`, row by row.
std::string JsonParallelCovariance(const CurveComparison& c, double scale) {
  const size_t k = c.parallelEstimate.size();
  std::vector<std::string> rows;
  for (size_t i = 0; i < k; ++i) {
    std::vector<double> row;
    for (size_t j = 0; j < k; ++j) row.push_back(c.parallelCovariance[i * k + j] * scale);
    rows.push_back(JsonNumbers(row));
  }
  return JsonArray(rows);
}

std::string JsonParallel(const CurveComparison& c) {
  const size_t m = c.separate.size();
  const std::span<const double> intercepts(c.parallelEstimate.data(), m);
  return JsonRecord()
      .Add("intercepts", JsonNumbers(intercepts))
      .Add("slope", JsonNumber(c.commonSlope))
      .Add("slope_se", JsonNumber(c.commonSlopeError))
      .Add("natural_mortality", JsonMortalities(c, c.parallelEstimate, m + 1))
      .Add("log_likelihood", JsonNumber(c.parallelLogLikelihood))
      .Add("iterations", std::to_string(c.parallelIterations))
      .Add("used_covariance", JsonParallelCovariance(c, c.potencyBasis.varianceScale))
      .Add("unscaled_covariance", JsonParallelCovariance(c, 1))
      .Add("goodness_of_fit", GoodnessOfFitJson(c.parallelFit, c.potencyBasis))
      .Add("g", JsonNumber(c.potencies.front().logPotency.g))
      .Close();
}

std::string JsonCommon(const CurveComparison& c) {
  return JsonRecord()
      .Add("intercept", JsonNumber(c.commonEstimate[0]))
      .Add("slope", JsonNumber(c.commonEstimate[1]))
      .Add("natural_mortality", JsonMortalities(c, c.commonEstimate, 2))
      .Add("log_likelihood", JsonNumber(c.commonLogLikelihood))
      .Add("iterations", std::to_string(c.commonIterations))
      .Close();
}

// The state of the limit 10^log as a JSON string.
std::string JsonLimitState(bool defined, double log) {
  return JsonString(LimitKeyword(StateOfLimit(defined, std::pow(10.0, log))));
}

std::string JsonPotency(const CurveComparison& c, size_t j) {
  const RelativePotency& potency = c.potencies[j - 1];
  const RatioEstimate& p = potency.logPotency;
  auto limit = [&](double v) { return p.hasLimits ? JsonNumber(v) : "null"; };
  return JsonRecord()
      .Add("curve", std::to_string(j + 1))
      .Add("potency", JsonNumber(std::pow(10.0, p.value)))
      .Add("log_potency", JsonNumber(p.value))
      .Add("log_potency_se", JsonNumber(p.standardError))
      .Add("has_limits", JsonBool(p.hasLimits))
      .Add("lower", JsonLimit(p.hasLimits, std::pow(10.0, p.lower)))
      .Add("upper", JsonLimit(p.hasLimits, std::pow(10.0, p.upper)))
      .Add("log_lower", limit(p.lower))
      .Add("log_upper", limit(p.upper))
      .Add("excludes_one", p.hasLimits ? JsonBool(potency.excludesOne) : "null")
      .Add("meaningful", JsonBool(!c.parallelismRejected))
      .Add("lower_status", JsonLimitState(p.hasLimits, p.lower))
      .Add("upper_status", JsonLimitState(p.hasLimits, p.upper))
      .Close();
}

std::string JsonRatio(const CurveComparison& c, size_t j) {
  const Lc50Ratio& r = c.ratios[j - 1];
  return JsonRecord()
      .Add("curve", std::to_string(j + 1))
      .Add("ratio", JsonNumber(std::pow(10.0, r.logRatio)))
      .Add("log_ratio", JsonNumber(r.logRatio))
      .Add("log_ratio_se", JsonNumber(r.standardError))
      .Add("lower", JsonLimit(true, std::pow(10.0, r.lowerLog)))
      .Add("upper", JsonLimit(true, std::pow(10.0, r.upperLog)))
      .Add("log_lower", JsonNumber(r.lowerLog))
      .Add("log_upper", JsonNumber(r.upperLog))
      .Add("excludes_one", JsonBool(r.excludesOne))
      .Add("lower_status", JsonLimitState(true, r.lowerLog))
      .Add("upper_status", JsonLimitState(true, r.upperLog))
      .Close();
}

std::string Json(const CompareOptions& options, std::span<const ComparedInput> inputs,
                 const CurveComparison& c, const Provenance& provenance) {
  std::string text = "{\n";
  auto add = [&](const char* name, const std::string& value, bool last = false) {
    text += "  " + JsonField(name, value) + (last ? "\n" : ",\n");
  };
  add("program", "\"cl50\"");
  add("version", JsonString(provenance.version));
  add("date", JsonString(provenance.date));
  std::vector<std::string> files;
  for (const std::string& file : provenance.files) files.push_back(JsonString(file));
  add("files", JsonArray(files));
  add("status", JsonString(Describe(c.outcome).keyword));
  add("message", JsonString(Message(c)));
  add("model", JsonString(ModelName(options.analysis.model)));
  add("level", JsonNumber(options.analysis.level));
  add("heterogeneity_threshold", JsonNumber(options.analysis.heterogeneityThreshold));
  add("failed_curve", c.failedFit == ComparedFit::Separate ? std::to_string(c.failedCurve + 1) : "null");
  std::vector<std::string> curves;
  for (size_t j = 0; j < inputs.size(); ++j) curves.push_back(JsonCurve(inputs[j], c, j));
  const bool compared = Compared(c);
  add("curves", JsonList(curves, "    "), !compared);
  if (!compared) return text + "}\n";
  add("separate", JsonRecord()
                      .Add("log_likelihood", JsonNumber(c.separateLogLikelihood))
                      .Add("goodness_of_fit", GoodnessOfFitJson(c.separateFit, c.ratioBasis))
                      .Close());
  add("parallel", JsonParallel(c));
  add("common", JsonCommon(c));
  add("tests", JsonRecord()
                   .Add("parallelism", JsonTest(c.parallelism))
                   .Add("equality", JsonTest(c.equality))
                   .Add("overall", JsonTest(c.overall))
                   .Close());
  add("parallelism_rejected", JsonBool(c.parallelismRejected));
  std::vector<std::string> potencies, ratios;
  for (size_t j = 1; j < inputs.size(); ++j) {
    potencies.push_back(JsonPotency(c, j));
    ratios.push_back(JsonRatio(c, j));
  }
  add("potencies", JsonList(potencies, "    "));
  add("lc50_ratios", JsonList(ratios, "    "), true);
  return text + "}\n";
}

}  // namespace

std::vector<ComparedCurve> ComparedCurvesOf(std::span<const ComparedInput> inputs) {
  std::vector<ComparedCurve> curves;
  for (const ComparedInput& input : inputs) curves.push_back({input.groups, input.control});
  return curves;
}

std::vector<std::string> FilesOf(std::span<const ComparedInput> inputs) {
  std::vector<std::string> files;
  for (const ComparedInput& input : inputs)
    if (std::find(files.begin(), files.end(), input.file) == files.end()) files.push_back(input.file);
  return files;
}

std::string ComparisonOutput(const CompareOptions& options, std::span<const ComparedInput> inputs,
                             const CurveComparison& result, const Provenance& provenance) {
  switch (options.format) {
    case OutputFormat::Text: return Text(options, inputs, result, provenance);
    case OutputFormat::Csv:
    case OutputFormat::Csv2: return Csv(options, inputs, result, provenance);
    case OutputFormat::Json: return Json(options, inputs, result, provenance);
  }
  return "";
}

// Curves of different units have no potency between them: refused, with
// both named, unless --ignore-units.
bool SameUnits(std::string_view command, std::span<const ComparedInput> inputs) {
  for (const ComparedInput& a : inputs) {
    for (const ComparedInput& b : inputs) {
      if (!UnitsDiffer(a.curve.abscissaTitle, b.curve.abscissaTitle)) continue;
      ReportProblem("unités différentes : " + Cp850ToUtf8(Trim(a.curve.abscissaTitle)) +
                    " (" + a.file + ", courbe " + std::to_string(a.number) + ") et " +
                    Cp850ToUtf8(Trim(b.curve.abscissaTitle)) + " (" + b.file + ", courbe " +
                    std::to_string(b.number) + ") ; cl50 " + std::string(command) +
                    " --ignore-units les compare quand même");
      return false;
    }
  }
  return true;
}

}  // namespace cl50
