#include "cli/model_free_output.h"

#include <cmath>

#include "reports/number_text.h"
#include "reports/goodness_of_fit.h"
#include "reports/limit_status.h"

namespace cl50 {

namespace {

const char ListIndent[] = "        ";

// The refusals that leave the smoothed groups and the trim they would need.
bool RefusedOnTheCurve(SpearmanKarberStatus status) {
  return status >= SpearmanKarberStatus::NeverReachesHalf;
}

// The states of a lower and an upper limit.
void AddCsvLimitStates(CsvFields& row, bool defined, double lower, double upper) {
  row.Word(LimitKeyword(StateOfLimit(defined && !std::isnan(lower), lower)))
      .Word(LimitKeyword(StateOfLimit(defined && !std::isnan(upper), upper)));
}

std::string JsonLimitState(bool defined, double value) {
  return JsonString(LimitKeyword(StateOfLimit(defined && !std::isnan(value), value)));
}

using Fields = std::vector<std::pair<std::string, std::string>>;

void AddSpearmanKarberFields(Fields& f, const SpearmanKarberResult& r) {
  const bool ok = r.status == SpearmanKarberStatus::Ok;
  f.push_back({"trim", ok ? JsonNumber(r.trim) : "null"});
  f.push_back({"automatic_trim", JsonBool(r.automaticTrim)});
  f.push_back({"trim_needed", RefusedOnTheCurve(r.status) ? JsonNumber(r.trim) : "null"});
  f.push_back({"pooled", JsonBool(r.pooled)});
  f.push_back({"control_mortality", JsonNumber(r.controlMortality)});
  if (ok) {
    f.push_back({"log_lc50", JsonNumber(r.logLc50)});
    f.push_back({"log_lc50_se", JsonNumber(r.standardError)});
    f.push_back({"lc50", JsonNumber(r.lc50)});
    f.push_back({"quantile", JsonNumber(r.quantile)});
    f.push_back({"has_limits", JsonBool(r.limitsDefined)});
    f.push_back({"lower", JsonLimit(r.limitsDefined, r.lower)});
    f.push_back({"upper", JsonLimit(r.limitsDefined, r.upper)});
    f.push_back({"log_lower", JsonNumber(r.logLower)});
    f.push_back({"log_upper", JsonNumber(r.logUpper)});
    f.push_back({"lower_status", JsonLimitState(r.limitsDefined, r.lower)});
    f.push_back({"upper_status", JsonLimitState(r.limitsDefined, r.upper)});
  }
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < r.groups.size(); ++i) {
    const SpearmanKarberGroup& g = r.groups[i];
    const int k = static_cast<int>(i);
    const bool inside = ok && k > r.lowerGroup && k < r.upperGroup;
    groups.push_back(
        JsonRecord()
            .Add("concentration", JsonNumber(g.concentration))
            .Add("total", std::to_string(g.total))
            .Add("killed", std::to_string(g.killed))
            .Add("observed", JsonNumber(g.observed))
            .Add("smoothed", JsonNumber(g.smoothed))
            .Add("adjusted", JsonNumber(g.adjusted))
            .Add("trimmed", inside ? JsonNumber((g.adjusted - r.trim) / (1 - 2 * r.trim)) : "null")
            .Close());
  }
  f.push_back({"groups_smoothed", JsonList(groups, ListIndent)});
  std::vector<std::string> curve;
  for (const TrimmedPoint& p : r.trimmedCurve)
    curve.push_back(JsonRecord()
                        .Add("log_concentration", JsonNumber(p.logConcentration))
                        .Add("scaled", JsonNumber(p.scaled))
                        .Close());
  f.push_back({"trimmed_curve", JsonList(curve, ListIndent)});
}

void AddBinomialFields(Fields& f, const BinomialIntervalResult& b) {
  auto end = [](double concentration, int total) {
    return std::isnan(concentration) ? std::string("null")
                                     : JsonRecord()
                                           .Add("concentration", JsonNumber(concentration))
                                           .Add("total", std::to_string(total))
                                           .Close();
  };
  f.push_back({"none_killed", end(b.noneKilledConcentration, b.noneKilledTotal)});
  f.push_back({"all_killed", end(b.allKilledConcentration, b.allKilledTotal)});
  f.push_back({"lower", JsonNumber(b.lower)});
  f.push_back({"upper", JsonNumber(b.upper)});
  f.push_back({"lower_status", JsonLimitState(true, b.lower)});
  f.push_back({"upper_status", JsonLimitState(true, b.upper)});
  f.push_back({"lc50", JsonNumber(b.lc50)});
  f.push_back({"log_lc50", JsonNumber(b.logLc50)});
  f.push_back({"confidence", JsonNumber(b.confidence)});
}

}  // namespace

const char* ModelFreeEstimateName(const ModelFreeEstimate& e) {
  return e.binomial ? "binomial" : "spearman_karber";
}

const char* ModelFreeMethodName(const ModelFreeEstimate& e) { return e.binomial ? "binomial" : "tsk"; }

OutcomeText ModelFreeOutcome(const ModelFreeEstimate& e) {
  return e.binomial ? Describe(e.interval.status) : Describe(e.spearmanKarber.status);
}

void AddModelFreeCsv(CsvFields& row, const ModelFreeEstimate& e) {
  // sigma to quantile: the model's numbers.
  const int modelFields = 8 + GoodnessOfFitCsvColumns;
  if (e.binomial) {
    const BinomialIntervalResult& b = e.interval;
    row.Number(b.logLc50).Empty().Empty(modelFields).Number(b.confidence).Empty().Count(50);
    row.Number(b.lc50).Number(b.lower).Number(b.upper).Number(b.logLc50).Empty();
    row.Number(std::log10(b.lower)).Number(std::log10(b.upper));
    AddCsvLimitStates(row, true, b.lower, b.upper);
    return;
  }
  const SpearmanKarberResult& r = e.spearmanKarber;
  if (r.status != SpearmanKarberStatus::Ok) {
    row.Empty(4 + modelFields + 10);
    return;
  }
  row.Number(r.logLc50).Number(r.standardError).Empty(modelFields).Number(r.confidence).Empty();
  row.Count(50).Number(r.lc50);
  AddCsvLimit(row, r.limitsDefined, r.lower);
  AddCsvLimit(row, r.limitsDefined, r.upper);
  row.Number(r.logLc50).Number(r.standardError).Number(r.logLower).Number(r.logUpper);
  AddCsvLimitStates(row, r.limitsDefined, r.lower, r.upper);
}

void AddModelFreeCsvTrim(CsvFields& row, const ModelFreeEstimate& e) {
  const bool used = !e.binomial && e.spearmanKarber.status == SpearmanKarberStatus::Ok;
  if (used) {
    row.Number(e.spearmanKarber.trim);
  } else {
    row.Empty();
  }
}

Fields ModelFreeJsonFields(const ModelFreeEstimate& e) {
  Fields f = {{"estimate", JsonString(ModelFreeEstimateName(e))}};
  if (e.binomial) {
    AddBinomialFields(f, e.interval);
  } else {
    AddSpearmanKarberFields(f, e.spearmanKarber);
  }
  return f;
}

}  // namespace cl50
