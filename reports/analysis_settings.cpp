#include "reports/analysis_settings.h"

#include <algorithm>
#include <cstdlib>

#include "model/number_format.h"
#include "platform/number_parse.h"

namespace cl50 {

LimitsChoices LimitsDialog;

char ModelLetter(char method) { return method == 'L' || method == 'W' ? method : 'P'; }

void ResetLimitsChoices() { LimitsDialog = LimitsChoices{}; }

bool ParseLethalPercents(const std::string& text, std::vector<double>& percents) {
  std::vector<double> parsed = {50};
  const char* at = text.c_str();
  while (true) {
    while (*at == ' ') ++at;
    if (*at == '\0') break;
    if (*at < '0' || *at > '9') return false;
    char* end = nullptr;
    const long x = std::strtol(at, &end, 10);
    if (*end != ' ' && *end != '\0') return false;
    if (x < 1 || x > 99) return false;
    parsed.push_back(static_cast<double>(x));
    at = end;
  }
  std::sort(parsed.begin(), parsed.end());
  parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
  percents = parsed;
  return true;
}

bool ParseTrimPercent(const std::string& text, std::optional<double>& trim) {
  const std::string number = Trim(text);
  if (number.empty()) {
    trim.reset();
    return true;
  }
  double percent = 0;
  if (!ParseRealNumberWithComma(number, percent) || !(percent >= 0 && percent < 50)) return false;
  trim = percent / 100;
  return true;
}

DoseResponseOptions LimitsOptions(const LimitsChoices& c) {
  DoseResponseOptions options;
  const char model = ModelLetter(c.method);
  options.model = model == 'L'   ? ToleranceModel::Logit
                  : model == 'W' ? ToleranceModel::Cloglog
                                 : ToleranceModel::Probit;
  options.level = c.level / 100.0;
  options.heterogeneityThreshold = c.threshold / 100.0;
  options.control = {c.controlAnimals, c.controlKilled};
  ParseLethalPercents(c.percents, options.percents);
  return options;
}

LimitsSettings LimitsSettingsOf(const LimitsChoices& c) {
  const LimitsMethod method = c.method == 'K'   ? LimitsMethod::SpearmanKarber
                              : c.method == 'L' ? LimitsMethod::Logit
                              : c.method == 'W' ? LimitsMethod::Cloglog
                              : c.method == 'M' ? LimitsMethod::ModelAverage
                                                : LimitsMethod::Probit;
  std::optional<double> trim;
  ParseTrimPercent(c.trim, trim);
  return MakeLimitsSettings(method, LimitsOptions(c), trim,
                            c.limits == 'V' ? LimitsKind::Profile : LimitsKind::Fieller);
}

LimitsSettings WithControl(const LimitsSettings& settings, const ControlGroup& control) {
  DoseResponseOptions model = settings.model;
  model.control = control;
  return MakeLimitsSettings(settings.method, model, settings.withoutModel.trim, settings.limits);
}

ComparisonOptions ComparisonOptionsOf(const LimitsChoices& choices) {
  const DoseResponseOptions limits = LimitsOptions(choices);
  ComparisonOptions options;
  options.model = limits.model;
  options.level = limits.level;
  options.heterogeneityThreshold = limits.heterogeneityThreshold;
  return options;
}

}  // namespace cl50
