#include "cli/analysis_options.h"

#include <string>
#include <utility>

#include "cli/diagnostics.h"
#include "reports/number_text.h"
#include "cli/option_parsing.h"
#include "model/curve.h"
#include "platform/file_paths.h"
#include "platform/host_names.h"
#include "platform/number_parse.h"

namespace cl50 {

namespace {

bool Refuse(std::string_view command, const std::string& message) {
  ReportUsageError(command, message);
  return false;
}

// The digits before the point of the design's number format.
constexpr int DigitsBefore = 4;

}  // namespace

bool ParseRealOption(std::string_view command, std::string_view option, const char* text,
                     double low, double high, bool open, double& value) {
  double parsed = 0;
  if (!ParseRealNumberWithComma(text, parsed) ||
      !(open ? parsed > low && parsed < high : parsed >= low && parsed <= high)) {
    return Refuse(command, std::string(option) + " : « " + text + " » n'est pas un nombre " +
                               (open ? "strictement " : "") + "entre " + ShortestNumber(low) +
                               " et " + ShortestNumber(high));
  }
  value = parsed;
  return true;
}

bool ParseModelOption(std::string_view command, const char* text, ToleranceModel& model) {
  const std::string name(text);
  if (name == "probit") {
    model = ToleranceModel::Probit;
  } else if (name == "logit") {
    model = ToleranceModel::Logit;
  } else if (name == "cloglog") {
    model = ToleranceModel::Cloglog;
  } else {
    return Refuse(command, "--model : « " + name + " » : probit, logit ou cloglog attendu");
  }
  return true;
}

bool ParseLevelOption(std::string_view command, const char* text, double& level) {
  double percent = 0;
  if (!ParseRealOption(command, "--level", text, 0, 100, true, percent)) return false;
  level = percent / 100;
  return true;
}

bool ParseHeterogeneityOption(std::string_view command, const char* text, double& threshold) {
  double percent = 0;
  if (!ParseRealOption(command, "--heterogeneity", text, 0, 100, false, percent)) return false;
  threshold = percent / 100;
  return true;
}

bool ParseControlOption(std::string_view command, const char* text, ControlGroup& control) {
  const std::string all(text);
  const std::size_t slash = all.find('/');
  int16_t animals = 0, killed = 0;
  if (slash == std::string::npos || !ParseIntegerNumber(all.substr(0, slash), animals) ||
      !ParseIntegerNumber(all.substr(slash + 1), killed) || killed < 0 || animals < 0 ||
      animals > MaxAnimals || killed > MaxAnimals) {
    return Refuse(command, "--control : « " + all + " » n'est pas ANIMAUX/MORTS (0 ≤ morts ≤ animaux ≤ " +
                               std::to_string(MaxAnimals) + ")");
  }
  if (killed > animals) {
    std::swap(animals, killed);
    ReportProblem("avertissement : --control " + all + " lu comme " +
                  CountText(animals, "animal", "animaux") + ", " +
                  CountText(killed, "mort", "morts") + " (l'ordre est ANIMAUX/MORTS)");
  }
  if (animals > 0 && killed == animals) {
    return Refuse(command, "--control : « " + all +
                               " » : tous les animaux du témoin sont morts (mortalité naturelle "
                               "de 100 %), rien à estimer");
  }
  control.total = animals;
  control.killed = killed;
  return true;
}

bool ParseFormatOption(std::string_view command, const char* text, OutputFormat& format) {
  const std::string name(text);
  if (name == "text") {
    format = OutputFormat::Text;
  } else if (name == "csv") {
    format = OutputFormat::Csv;
  } else if (name == "csv2") {
    format = OutputFormat::Csv2;
  } else if (name == "json") {
    format = OutputFormat::Json;
  } else {
    return Refuse(command, "--format : « " + name + " » : text, csv, csv2 ou json attendu");
  }
  return true;
}

OutputFormat FormatOfOutputName(const std::string& typedName, OutputFormat format) {
  const std::string extension = SplitPath(typedName).extension;
  if (EqualIgnoringCase(extension, ".csv")) return OutputFormat::Csv;
  if (EqualIgnoringCase(extension, ".json")) return OutputFormat::Json;
  return format;
}

bool ParseDigitsOption(std::string_view command, const char* text, NumberFormatSettings& format) {
  long digits = 0;
  if (!ParseIntegerOption(command, "--digits", text, 0, 10, digits)) return false;
  format.digitsBefore = DigitsBefore;
  format.digitsAfter = static_cast<int16_t>(digits);
  format.totalWidth = ColumnWidthOf(format);
  return true;
}

}  // namespace cl50
