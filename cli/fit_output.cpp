#include "cli/fit_output.h"

#include <cmath>
#include <span>
#include <vector>

#include "cli/model_free_output.h"
#include "reports/provenance.h"
#include "engine/dose_response.h"
#include "model/curve_groups.h"
#include "platform/cp850.h"
#include "reports/goodness_of_fit.h"
#include "reports/lethal_tables.h"
#include "reports/limit_status.h"
#include "reports/limits_layout.h"
#include "reports/limits_report.h"
#include "reports/number_text.h"

namespace cl50 {

namespace {

// The columns, comma-separated.
std::string CsvNames() {
  return "file,curve,title,unit,model,groups,animals,control_animals,control_killed,"
         "log_lc50,log_lc50_se,sigma,sigma_se,slope,slope_se,intercept,intercept_se,"
         "natural_mortality,natural_mortality_se," +
         GoodnessOfFitCsvHeader() +
         "level,g,x,lcx,lower,upper,log_lcx,log_lcx_se,log_lower,log_upper,lower_status,"
         "upper_status,status,message,method,trim,rows_left_out," +
         DevianceCsvHeader() + "aic,limits,weight,version,date";
}

// The fields from log_lc50 to g, from x to upper_status, and from log_lc50
// to natural_mortality_se.
constexpr int CurveFieldCount = 12 + GoodnessOfFitCsvColumns;
constexpr int LethalFieldCount = 10;
constexpr int EstimateFieldCount = 10;

// The text report names at most this many rows left out of a file.
constexpr std::size_t MostRowsSaid = 20;

const std::vector<FileProblem>& RowsLeftOut(const NumberedCurve& entry) {
  static const std::vector<FileProblem> none;
  return entry.rowsLeftOut ? *entry.rowsLeftOut : none;
}

// The lines of the curve's file that the reader left out, blank-separated:
// the CSV's last field.
std::string CsvRowsLeftOut(const NumberedCurve& entry) {
  std::string lines;
  for (const FileProblem& row : RowsLeftOut(entry))
    lines += (lines.empty() ? "" : " ") + std::to_string(row.line);
  return lines;
}

const char* MethodName(LimitsMethod method) {
  switch (method) {
    case LimitsMethod::Probit: return "probit";
    case LimitsMethod::Logit: return "logit";
    case LimitsMethod::SpearmanKarber: return "tsk";
    case LimitsMethod::Cloglog: return "cloglog";
    case LimitsMethod::ModelAverage: return "average";
  }
  return "";
}

const char* LimitsName(LimitsKind limits) {
  return limits == LimitsKind::Profile ? "profile" : "fieller";
}

bool ByModel(const CurveAnalysis& a) { return a.settings.method != LimitsMethod::SpearmanKarber; }

CurveAnalysis Analyse(const FitOptions& options, const std::string& file,
                      const NumberedCurve& entry) {
  CurveAnalysis analysis;
  analysis.file = &file;
  analysis.entry = &entry;
  const CurveGroups groups = CurveGroupsOf(entry.curve, options.analysis.control);
  DoseResponseOptions model = options.analysis;
  model.control = groups.control;
  analysis.settings = MakeLimitsSettings(options.method, model, options.trim, options.limits);
  analysis.groups = groups.groups;
  analysis.limits = AnalyseCurveLimits(analysis.groups, analysis.settings);
  analysis.counts = UsableGroupCounts(analysis.groups);
  return analysis;
}

bool Analysed(const CurveAnalysis& a) { return Analysed(a.limits, a.settings); }

bool Averaged(const CurveAnalysis& a) { return a.limits.hasAverage; }

// The CLx of a model's analysis with the limits asked; `profile` null for
// Fieller's.
std::vector<LethalRow> LethalRowsOf(const DoseResponseResult& fit,
                                    const ProfileLimitsResult* profile) {
  return profile ? ProfileRows(fit, *profile) : FiellerRows(fit);
}

// The profile limits of the curve's model, or of the m-th averaged one;
// null with Fieller's.
const ProfileLimitsResult* ProfileOf(const CurveAnalysis& a, std::size_t m = 0) {
  if (a.settings.limits != LimitsKind::Profile) return nullptr;
  if (Averaged(a))
    return a.limits.average.outcome == FitOutcome::Ok ? &a.limits.modelProfiles[m] : nullptr;
  return a.limits.hasProfile ? &a.limits.profile : nullptr;
}

// The curve's outcome, by the method asked.
OutcomeText CurveOutcome(const CurveAnalysis& a) {
  return ByModel(a) ? Describe(a.limits.fit.outcome) : ModelFreeOutcome(a.limits.withoutModel);
}

// --- CSV -------------------------------------------------------------------------

// From file to control_killed, `model` in its column (empty for the methods
// without one).
void AddCsvCurveStart(CsvFields& row, const CurveAnalysis& a, std::string_view model) {
  const Curve& curve = a.entry->curve;
  row.Text(*a.file)
      .Count(a.entry->number)
      .Text(Cp850ToUtf8(curve.title))
      .Text(Cp850ToUtf8(curve.abscissaTitle))
      .Word(model)
      .Count(a.counts.groups)
      .Count(a.counts.animals)
      .Count(a.settings.model.control.total)
      .Count(a.settings.model.control.killed);
}

// From log_lc50 to g of the analysis `r`, empty without an estimate.
void AddCsvFitFields(CsvFields& row, const CurveAnalysis& a, const DoseResponseResult& r) {
  if (r.outcome != FitOutcome::Ok) {
    row.Empty(CurveFieldCount);
    return;
  }
  row.Number(r.logLc50).Number(r.logLc50Error);
  if (r.model == ToleranceModel::Probit) {
    row.Number(r.sigma).Number(r.sigmaError);
  } else {
    row.Empty(2);
  }
  row.Number(r.slope).Number(r.slopeError).Number(r.intercept).Number(r.interceptError);
  row.Number(r.naturalMortality);
  if (r.mortalityEstimated) {
    row.Number(r.mortalityError);
  } else {
    row.Empty();
  }
  AddGoodnessOfFitCsv(row, r.fit, r.basis);
  row.Number(a.settings.model.level).Number(r.g);
}

void AddCsvLethalFields(CsvFields& row, const LethalRow& l) {
  auto value = [&](const LimitSide& side) {
    if (HasValue(l, side)) {
      row.Number(side.value);
    } else {
      row.Empty();
    }
  };
  auto log = [&](const LimitSide& side) {
    if (l.hasLimits && side.bound == LimitBound::Bounded) {
      row.Number(side.log);
    } else {
      row.Empty();
    }
  };
  row.Number(l.percent).Number(l.concentration);
  value(l.lower);
  value(l.upper);
  row.Number(l.logConcentration).Number(l.standardError);
  log(l.lower);
  log(l.upper);
  row.Word(LimitSideKeyword(l, l.lower)).Word(LimitSideKeyword(l, l.upper));
}

// From status to rows_left_out: the outcome, the method, the trim (empty)
// and the lines left out of the file.
void AddCsvStatus(CsvFields& row, const CurveAnalysis& a, const OutcomeText& outcome,
                  std::string_view method) {
  row.Word(outcome.keyword).Text(outcome.sentence).Word(method).Empty().Word(CsvRowsLeftOut(*a.entry));
}

// From deviance to the end of the row: the deviance and AIC of `r` when it
// has an estimate, the limits, the weight (empty when not a number), the
// version and the date.
void AddCsvTail(CsvFields& row, const FitWriter& writer, const DoseResponseResult* r,
                std::string_view limits, double weight) {
  if (r != nullptr && r->outcome == FitOutcome::Ok) {
    AddDevianceCsv(row, r->deviance);
    row.Number(r->aic);
  } else {
    row.Empty(DevianceCsvColumns + 1);
  }
  row.Word(limits).Number(weight).Written(writer.csvProvenance).EndRow();
}

// The rows of a curve: `head` (from file to g) before each CLx, or before
// empty CLx fields when there is none, `tail` after.
void AddCsvRows(FitWriter& writer, std::span<const LethalRow> lethal) {
  CsvFields row{writer.rows, writer.style};
  if (lethal.empty()) {
    row.Written(writer.head).Empty(LethalFieldCount).Written(writer.tail);
    return;
  }
  for (const LethalRow& l : lethal) {
    row.Written(writer.head);
    AddCsvLethalFields(row, l);
    row.Written(writer.tail);
  }
}

// Empties the writer's head and tail for a new part of the rows.
std::pair<CsvFields, CsvFields> StartRowParts(FitWriter& writer) {
  writer.head.clear();
  writer.tail.clear();
  return {CsvFields{writer.head, writer.style}, CsvFields{writer.tail, writer.style}};
}

// The rows of the analysis `r` by `model`: one per CLx, or one without
// numbers; `weight` its weight in the average (NaN without one).
void WriteCsvModel(FitWriter& writer, const CurveAnalysis& a, ToleranceModel model,
                   const DoseResponseResult& r, const ProfileLimitsResult* profile, double weight) {
  auto [head, tail] = StartRowParts(writer);
  AddCsvCurveStart(head, a, ModelName(model));
  AddCsvFitFields(head, a, r);
  AddCsvStatus(tail, a, Describe(r.outcome), MethodName(a.settings.method));
  AddCsvTail(tail, writer, &r, LimitsName(a.settings.limits), weight);
  if (r.outcome != FitOutcome::Ok || r.lethal.empty()) {
    AddCsvRows(writer, {});
    return;
  }
  AddCsvRows(writer, LethalRowsOf(r, profile));
}

// The models, each with its weight, then the average (model "average"):
// its CLx with their limits, or one row with its outcome.
void WriteCsvAverage(FitWriter& writer, const CurveAnalysis& a) {
  const ModelAverageResult& average = a.limits.average;
  const bool ok = average.outcome == FitOutcome::Ok;
  for (std::size_t m = 0; m < average.models.size(); ++m) {
    const WeightedModel& model = average.models[m];
    WriteCsvModel(writer, a, model.model, model.fit, ProfileOf(a, m), ok ? model.weight : NAN);
  }
  auto [head, tail] = StartRowParts(writer);
  AddCsvCurveStart(head, a, "average");
  head.Empty(EstimateFieldCount + GoodnessOfFitCsvColumns).Number(a.settings.model.level).Empty();
  AddCsvStatus(tail, a, Describe(average.outcome), "average");
  AddCsvTail(tail, writer, nullptr, "average", NAN);
  AddCsvRows(writer, ok ? AverageRows(average) : std::vector<LethalRow>{});
}

void WriteCsvWithoutModel(FitWriter& writer, const CurveAnalysis& a) {
  const ModelFreeEstimate& e = a.limits.withoutModel;
  const OutcomeText outcome = CurveOutcome(a);
  CsvFields row{writer.rows, writer.style};
  AddCsvCurveStart(row, a, "");
  AddModelFreeCsv(row, e);
  row.Word(outcome.keyword).Text(outcome.sentence).Word(ModelFreeMethodName(e));
  AddModelFreeCsvTrim(row, e);
  row.Word(CsvRowsLeftOut(*a.entry));
  AddCsvTail(row, writer, nullptr, "", NAN);
}

void WriteCsv(FitWriter& writer, const CurveAnalysis& a) {
  writer.rows.clear();
  if (!ByModel(a)) {
    WriteCsvWithoutModel(writer, a);
  } else if (Averaged(a)) {
    WriteCsvAverage(writer, a);
  } else {
    WriteCsvModel(writer, a, a.settings.model.model, a.limits.fit, ProfileOf(a), NAN);
  }
  WriteOutput(*writer.sink, writer.rows);
}

// --- Text ------------------------------------------------------------------------

// The rows of the file left out, before its first curve's report: what
// standard error said, in the report itself.
std::string RowsLeftOutText(FitWriter& writer, const CurveAnalysis& a) {
  const std::vector<FileProblem>& rows = RowsLeftOut(*a.entry);
  if (rows.empty() || writer.rowsSaid == &rows) return "";
  writer.rowsSaid = &rows;
  std::string text;
  for (std::size_t k = 0; k < rows.size() && k < MostRowsSaid; ++k)
    text += *a.file + ":" + std::to_string(rows[k].line) + ": ligne écartée : " +
            Cp850ToUtf8(rows[k].message) + "\n";
  if (rows.size() > MostRowsSaid)
    text += *a.file + " : et " +
            CountText(static_cast<long>(rows.size() - MostRowsSaid), "autre ligne écartée",
                      "autres lignes écartées") +
            "\n";
  return text;
}

void WriteText(FitWriter& writer, const CurveAnalysis& a) {
  // Each report starts and ends with an empty line.
  // Control characters of the name and the title show as escapes.
  std::string& text = writer.rows;
  text = RowsLeftOutText(writer, a);
  AppendVisibleControls(text, *a.file);
  text += ", courbe " + std::to_string(a.entry->number) + "\n";
  WriteOutput(*writer.sink, text);
  const Curve& curve = a.entry->curve;
  FillLimitsReport(writer.lines, curve.title, a.groups, a.settings, a.limits,
                   writer.options->numbers, curve.abscissaTitle);
  WriteCp850Lines(*writer.sink, writer.lines.lines);
}

// --- JSON ------------------------------------------------------------------------

// The lists of a curve's record, one item a line.
const char ListIndent[] = "        ";

// The n × n matrix at the top left of a 3 × 3 one, row by row.
std::string JsonMatrix(const std::array<double, 9>& m, int n) {
  std::vector<std::string> rows;
  for (int i = 0; i < n; ++i) rows.push_back(JsonNumbers(std::span(m).subspan(3 * i, n)));
  return JsonArray(rows);
}

// The fields of a CLx, up to its limits' states, in `record`.
JsonRecord& AddJsonLethal(JsonRecord& record, const LethalRow& l) {
  auto value = [&](const LimitSide& side) {
    return HasValue(l, side) ? JsonNumber(side.value) : "null";
  };
  auto log = [&](const LimitSide& side) {
    return l.hasLimits && side.bound == LimitBound::Bounded ? JsonNumber(side.log) : "null";
  };
  const bool bounded = l.lower.bound == LimitBound::Bounded && l.upper.bound == LimitBound::Bounded;
  return record.Add("x", JsonNumber(l.percent))
      .Add("lcx", JsonNumber(l.concentration))
      .Add("log_lcx", JsonNumber(l.logConcentration))
      .Add("log_lcx_se", JsonNumber(l.standardError))
      .Add("has_limits", JsonBool(l.hasLimits && bounded))
      .Add("lower", value(l.lower))
      .Add("upper", value(l.upper))
      .Add("log_lower", log(l.lower))
      .Add("log_upper", log(l.upper))
      .Add("lower_status", JsonString(LimitSideKeyword(l, l.lower)))
      .Add("upper_status", JsonString(LimitSideKeyword(l, l.upper)));
}

std::string JsonLethal(const LethalRow& l) {
  JsonRecord record;
  return AddJsonLethal(record, l).Close();
}

std::string JsonGroup(const CurveAnalysis& a, const GroupFit& g) {
  const bool control = g.index < 0;
  const DoseGroup group = control ? DoseGroup{0, a.settings.model.control.total, a.settings.model.control.killed}
                                  : a.groups[static_cast<std::size_t>(g.index)];
  return JsonRecord()
      .Add("point", control ? "null" : std::to_string(g.index + 1))
      .Add("concentration", JsonNumber(group.concentration))
      .Add("total", std::to_string(group.total))
      .Add("killed", std::to_string(group.killed))
      .Add("observed", JsonNumber(g.observed))
      .Add("fitted", JsonNumber(g.fitted))
      .Add("chi_square", JsonNumber(g.chiSquare))
      .Add("deviance", JsonNumber(g.deviance))
      .Close();
}

// The fields of the analysis `r` with an estimate, each after a comma on a
// line of its own at `indent`.
std::string JsonResult(const CurveAnalysis& a, const DoseResponseResult& r,
                       const ProfileLimitsResult* profile, const std::string& indent) {
  const bool probit = r.model == ToleranceModel::Probit;
  std::string text;
  auto add = [&](const char* name, const std::string& value) {
    text += ",\n" + indent + JsonField(name, value);
  };
  add("iterations", std::to_string(r.iterations));
  add("ignored_points", std::to_string(r.ignoredGroups));
  add("parameters", std::to_string(r.parameters));
  add("intercept", JsonNumber(r.intercept));
  add("intercept_se", JsonNumber(r.interceptError));
  add("slope", JsonNumber(r.slope));
  add("slope_se", JsonNumber(r.slopeError));
  add("natural_mortality_estimated", JsonBool(r.mortalityEstimated));
  add("natural_mortality", JsonNumber(r.naturalMortality));
  add("natural_mortality_se", r.mortalityEstimated ? JsonNumber(r.mortalityError) : "null");
  add("log_lc50", JsonNumber(r.logLc50));
  add("log_lc50_se", JsonNumber(r.logLc50Error));
  add("sigma", probit ? JsonNumber(r.sigma) : "null");
  add("sigma_se", probit ? JsonNumber(r.sigmaError) : "null");
  add("used_covariance", JsonMatrix(r.usedCovariance, r.parameters));
  add("unscaled_covariance", JsonMatrix(r.covariance, r.parameters));
  add("log_likelihood", JsonNumber(r.logLikelihood));
  add("aic", JsonNumber(r.aic));
  add("goodness_of_fit", GoodnessOfFitJson(r.fit, r.basis));
  add("deviance", DevianceJson(r.deviance));
  add("g", JsonNumber(r.g));
  add("few_partial_mortalities", JsonBool(r.fewPartialMortalities));
  if (profile != nullptr)
    add("profile", JsonRecord()
                       .Add("criterion", JsonNumber(profile->criterion))
                       .Add("search_lower_log", JsonNumber(profile->searchLowerLog))
                       .Add("search_upper_log", JsonNumber(profile->searchUpperLog))
                       .Close());
  std::vector<std::string> lethal, groups;
  for (const LethalRow& l : LethalRowsOf(r, profile)) lethal.push_back(JsonLethal(l));
  for (const GroupFit& g : r.groups) groups.push_back(JsonGroup(a, g));
  add("lethal", JsonList(lethal, indent + "  "));
  add("groups_fit", JsonList(groups, indent + "  "));
  return text;
}

// The three models of the average, each an object: its name, outcome, AIC,
// difference and weight, then its analysis.
std::string JsonAveragedModels(const CurveAnalysis& a) {
  const ModelAverageResult& average = a.limits.average;
  const bool ok = average.outcome == FitOutcome::Ok;
  const std::string indent = std::string(ListIndent) + "  ";
  std::vector<std::string> models;
  for (std::size_t m = 0; m < average.models.size(); ++m) {
    const WeightedModel& w = average.models[m];
    const OutcomeText outcome = Describe(w.fit.outcome);
    std::string text = "{\n" + indent + JsonField("model", JsonString(ModelName(w.model)));
    auto add = [&](const char* name, const std::string& value) {
      text += ",\n" + indent + JsonField(name, value);
    };
    add("status", JsonString(outcome.keyword));
    add("message", JsonString(outcome.sentence));
    add("aic", ok ? JsonNumber(w.aic) : "null");
    add("delta", ok ? JsonNumber(w.delta) : "null");
    add("weight", ok ? JsonNumber(w.weight) : "null");
    if (w.fit.outcome == FitOutcome::Ok) text += JsonResult(a, w.fit, ProfileOf(a, m), indent);
    models.push_back(text + "\n" + ListIndent + "}");
  }
  return JsonList(models, ListIndent);
}

// The averaged CLx: the normal quantile of their limits, the model of least
// AIC, and per x the average with its limits and each model's log CLx and
// standard error.
std::string JsonAverage(const ModelAverageResult& average) {
  std::vector<std::string> lethal;
  const std::vector<LethalRow> rows = AverageRows(average);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    JsonRecord record;
    AddJsonLethal(record, rows[i])
        .Add("model_log_lcx", JsonNumbers(average.lethal[i].modelLog))
        .Add("model_log_lcx_se", JsonNumbers(average.lethal[i].modelError));
    lethal.push_back(record.Close());
  }
  const std::string indent = ListIndent;
  return "{\n" + indent + JsonField("quantile", JsonNumber(average.quantile)) + ",\n" + indent +
         JsonField("best_model",
                   JsonString(ModelName(average.models[BestModelIndex(average)].model))) +
         ",\n" + indent + JsonField("lethal", JsonList(lethal, indent + "  ")) + "\n      }";
}

// The estimate without a model that follows a model's: an object of its own.
std::string JsonWithoutModel(const ModelFreeEstimate& e) {
  std::string text = "{\n        " + JsonField("status", JsonString(ModelFreeOutcome(e).keyword)) +
                     ",\n        " + JsonField("message", JsonString(ModelFreeOutcome(e).sentence));
  for (const auto& [name, value] : ModelFreeJsonFields(e))
    text += ",\n        " + JsonField(name.c_str(), value);
  return text + "\n      }";
}

std::string JsonCurve(const CurveAnalysis& a) {
  const Curve& curve = a.entry->curve;
  std::string text = "    {\n      " + JsonField("file", JsonString(*a.file));
  auto add = [&](const char* name, const std::string& value) {
    text += ",\n      " + JsonField(name, value);
  };
  add("curve", std::to_string(a.entry->number));
  add("title", JsonString(Cp850ToUtf8(curve.title)));
  add("unit", JsonString(Cp850ToUtf8(curve.abscissaTitle)));
  add("status", JsonString(CurveOutcome(a).keyword));
  add("message", JsonString(CurveOutcome(a).sentence));
  add("model", ByModel(a) && !Averaged(a) ? JsonString(ModelName(a.settings.model.model)) : "null");
  add("method", JsonString(MethodName(a.settings.method)));
  if (ByModel(a)) add("limits", JsonString(LimitsName(a.settings.limits)));
  add("level", JsonNumber(a.settings.model.level));
  add("heterogeneity_threshold", JsonNumber(a.settings.model.heterogeneityThreshold));
  add("groups", std::to_string(a.counts.groups));
  add("animals", std::to_string(a.counts.animals));
  add("control", JsonRecord()
                     .Add("animals", std::to_string(a.settings.model.control.total))
                     .Add("killed", std::to_string(a.settings.model.control.killed))
                     .Close());
  std::vector<std::string> leftOut;
  for (const FileProblem& row : RowsLeftOut(*a.entry))
    leftOut.push_back(JsonRecord()
                          .Add("line", std::to_string(row.line))
                          .Add("message", JsonString(Cp850ToUtf8(row.message)))
                          .Close());
  add("rows_left_out", JsonArray(leftOut));
  if (!ByModel(a)) {
    for (const auto& [name, value] : ModelFreeJsonFields(a.limits.withoutModel)) add(name.c_str(), value);
  } else {
    if (Averaged(a)) {
      const ModelAverageResult& average = a.limits.average;
      add("failed_model", average.failedModel >= 0
                              ? JsonString(ModelName(average.models[average.failedModel].model))
                              : "null");
      add("models", JsonAveragedModels(a));
      if (average.outcome == FitOutcome::Ok) add("average", JsonAverage(average));
    } else if (Analysed(a)) {
      text += JsonResult(a, a.limits.fit, ProfileOf(a), "      ");
    }
    if (a.limits.hasEstimateWithoutModel) add("without_model", JsonWithoutModel(a.limits.withoutModel));
  }
  return text + "\n    }";
}

std::string JsonStart(const Provenance& provenance) {
  std::vector<std::string> files;
  for (const std::string& file : provenance.files) files.push_back(JsonString(file));
  return "{\n  " + JsonField("program", "\"cl50\"") + ",\n  " +
         JsonField("version", JsonString(provenance.version)) + ",\n  " +
         JsonField("date", JsonString(provenance.date)) + ",\n  " +
         JsonField("files", JsonArray(files)) + ",\n  \"curves\": [";
}

bool IsCsv(OutputFormat format) { return format == OutputFormat::Csv || format == OutputFormat::Csv2; }

}  // namespace

CurveAnalysis AnalyseFitCurve(const FitOptions& options, const std::string& file,
                              const NumberedCurve& entry) {
  return Analyse(options, file, entry);
}

const char* ModelName(ToleranceModel model) { return ModelKeyword(model); }

FitWriter StartFitOutput(OutputSink& sink, const FitOptions& options, const Provenance& provenance) {
  FitWriter writer;
  writer.sink = &sink;
  writer.options = &options;
  writer.style = options.format == OutputFormat::Csv2 ? SemicolonCsv : CommaCsv;
  if (IsCsv(options.format)) {
    CsvFields(writer.csvProvenance, writer.style).Text(provenance.version).Word(provenance.date);
    WriteOutput(sink, CsvHeaderLine(CsvNames(), writer.style));
  }
  if (options.format == OutputFormat::Json) WriteOutput(sink, JsonStart(provenance));
  if (options.format == OutputFormat::Text)
    WriteOutput(sink, VisibleControls(ProvenanceLine(provenance)) + "\n");
  return writer;
}

bool WriteCurveAnalysis(FitWriter& writer, const std::string& file, const NumberedCurve& entry) {
  const CurveAnalysis a = Analyse(*writer.options, file, entry);
  switch (writer.options->format) {
    case OutputFormat::Csv:
    case OutputFormat::Csv2: WriteCsv(writer, a); break;
    case OutputFormat::Json:
      WriteOutput(*writer.sink, (writer.written > 0 ? ",\n" : "\n") + JsonCurve(a));
      break;
    case OutputFormat::Text: WriteText(writer, a); break;
  }
  ++writer.written;
  return Analysed(a);
}

void FinishFitOutput(FitWriter& writer) {
  if (writer.options->format == OutputFormat::Json)
    WriteOutput(*writer.sink, writer.written > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

}  // namespace cl50
