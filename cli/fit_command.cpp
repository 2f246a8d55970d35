#include "cli/fit_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/curve_option.h"
#include "cli/diagnostics.h"
#include "cli/fit_output.h"
#include "cli/input_files.h"
#include "cli/option_parsing.h"
#include "cli/output_sink.h"
#include "model/number_format.h"
#include "platform/number_parse.h"
#include "reports/analysis_settings.h"

namespace cl50 {

namespace {

constexpr const char* Command = "fit";

// Keys of the options that have no short form.
constexpr int MethodOption = 1000;
constexpr int TrimOption = 1001;
constexpr int LimitsOption = 1002;

// The help, around the analysis options' lines (FitAnalysisOptionsHelp).
const char HelpBefore[] =
    "Usage : cl50 fit [OPTION]... FICHIER...\n"
    "Analyse chaque courbe de chaque fichier : ajustement par le maximum de\n"
    "vraisemblance (probit, logit ou cloglog), CLx avec leurs limites de\n"
    "confiance (Fieller ou profil de vraisemblance), khi-deux d'ajustement,\n"
    "déviance, AIC, hétérogénéité, mortalité naturelle ; moyenne des trois\n"
    "modèles pondérée par l'AIC ; ou CL50 sans modèle (Spearman-Kärber\n"
    "tronquée, intervalle binomial).\n"
    "\n"
    "      --method MÉTHODE     probit (défaut), logit, cloglog, average (moyenne\n"
    "                           des trois modèles) ou tsk (Spearman-Kärber\n"
    "                           tronquée ; l'intervalle binomial sans mortalité\n"
    "                           partielle) ; avec un modèle, moins de deux\n"
    "                           mortalités partielles ajoutent l'estimation sans\n"
    "                           modèle (text et json)\n";
const char HelpAfter[] =
    "  -f, --format FORMAT      text (défaut : le rapport « Limites de confiance »),\n"
    "                           csv, csv2 (« ; » entre les champs et virgule\n"
    "                           décimale, pour les tableurs en français et\n"
    "                           read.csv2 de R) ou json ; sans --format, un\n"
    "                           FICHIER de -o en .csv ou .json choisit csv ou json\n"
    "  -d, --digits N           décimales des nombres du rapport text, de 0 à 10\n"
    "                           (défaut 4)\n"
    "  -o, --output FICHIER     écrit les résultats dans FICHIER (défaut : la\n"
    "                           sortie standard)\n"
    "  -h, --help               affiche cette aide et termine\n"
    "\n"
    "Le rapport text commence par une ligne de provenance (version, date,\n"
    "fichiers) ; les champs des formats csv et json, qui la donnent aussi, sont\n"
    "décrits dans cl50(1).\n"
    "Code de retour : 0 si toutes les courbes ont été analysées, 1 si l'une d'elles\n"
    "n'a pas pu l'être (elle est tout de même rapportée, avec son message), 2 pour\n"
    "une erreur d'utilisation ou de fichier.\n";

bool UsageError(std::string_view command, const std::string& message) {
  ReportUsageError(command, message);
  return false;
}

// "10,50,90" (or with blanks): percentages strictly between 0 and 100.
bool ParsePercents(std::string_view command, const char* text, std::vector<double>& percents) {
  percents.clear();
  std::string all(text);
  for (char& c : all)
    if (c == ' ' || c == ';') c = ',';
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t comma = std::min(all.find(',', start), all.size());
    const std::string part = all.substr(start, comma - start);
    start = comma + 1;
    if (part.empty()) continue;
    double x = 0;
    if (!ParseRealNumber(part, x) || !(x > 0 && x < 100)) {
      return UsageError(command, "--lc : « " + part +
                        " » n'est pas un pourcentage strictement entre 0 "
                        "et 100");
    }
    percents.push_back(x);
  }
  if (percents.empty()) return UsageError(command, "--lc : aucun pourcentage");
  return true;
}

bool ParseMethod(std::string_view command, const char* text, LimitsMethod& method) {
  const std::string name(text);
  if (name == "probit") {
    method = LimitsMethod::Probit;
  } else if (name == "logit") {
    method = LimitsMethod::Logit;
  } else if (name == "cloglog") {
    method = LimitsMethod::Cloglog;
  } else if (name == "average") {
    method = LimitsMethod::ModelAverage;
  } else if (name == "tsk") {
    method = LimitsMethod::SpearmanKarber;
  } else {
    return UsageError(command, "--method : « " + name +
                      " » : probit, logit, cloglog, average ou tsk attendu");
  }
  return true;
}

// --model probit|logit|cloglog, the method by its older name.
bool ParseModel(std::string_view command, const char* text, LimitsMethod& method) {
  ToleranceModel model = ToleranceModel::Probit;
  if (!ParseModelOption(command, text, model)) return false;
  method = model == ToleranceModel::Logit     ? LimitsMethod::Logit
           : model == ToleranceModel::Cloglog ? LimitsMethod::Cloglog
                                              : LimitsMethod::Probit;
  return true;
}

bool ParseLimits(std::string_view command, const char* text, LimitsKind& limits) {
  const std::string name(text);
  if (name == "fieller") {
    limits = LimitsKind::Fieller;
  } else if (name == "profile") {
    limits = LimitsKind::Profile;
  } else {
    return UsageError(command, "--limits : « " + name + " » : fieller ou profile attendu");
  }
  return true;
}

// "auto", or per cent from 0 to less than 50 (a decimal point or comma).
bool ParseTrim(std::string_view command, const char* text, std::optional<double>& trim) {
  const std::string value(text);
  if (value == "auto") {
    trim.reset();
    return true;
  }
  if (!Trim(value).empty() && ParseTrimPercent(value, trim)) return true;
  return UsageError(command, "--trim : « " + value + " » : auto ou un pourcentage de 0 à moins de 50");
}

bool HandleOption(FitOptions& options, int key, const char* value) {
  if (IsFitAnalysisOption(key)) return HandleFitAnalysisOption(Command, options, key, value);
  switch (key) {
    case 'f': return ParseFormatOption(Command, value, options.format);
    case 'd': return ParseDigitsOption(Command, value, options.numbers);
    case 'o': options.output = value; return true;
    default: return false;
  }
}

}  // namespace

std::vector<option> FitAnalysisLongOptions() {
  return {{"method", required_argument, nullptr, MethodOption},
          {"model", required_argument, nullptr, 'm'},
          {"trim", required_argument, nullptr, TrimOption},
          {"limits", required_argument, nullptr, LimitsOption},
          {"lc", required_argument, nullptr, 'l'},
          {"level", required_argument, nullptr, 'L'},
          {"control", required_argument, nullptr, 'C'},
          {"heterogeneity", required_argument, nullptr, 'H'},
          {"curve", required_argument, nullptr, 'c'}};
}

bool IsFitAnalysisOption(int key) {
  for (const option& o : FitAnalysisLongOptions())
    if (o.val == key) return true;
  return false;
}

bool HandleFitAnalysisOption(std::string_view command, FitOptions& options, int key,
                             const char* value) {
  DoseResponseOptions& analysis = options.analysis;
  switch (key) {
    case MethodOption: return ParseMethod(command, value, options.method);
    case 'm': return ParseModel(command, value, options.method);
    case TrimOption: return ParseTrim(command, value, options.trim);
    case LimitsOption: return ParseLimits(command, value, options.limits);
    case 'l': return ParsePercents(command, value, analysis.percents);
    case 'L': return ParseLevelOption(command, value, analysis.level);
    case 'C': return ParseControlOption(command, value, analysis.control);
    case 'H': return ParseHeterogeneityOption(command, value, analysis.heterogeneityThreshold);
    case 'c': return AddCurveNumbers(command, value, options.curves);
    default: return false;
  }
}

int RunFitCommand(int argc, char** argv) {
  std::vector<option> longOptions = FitAnalysisLongOptions();
  longOptions.insert(longOptions.end(), {{"format", required_argument, nullptr, 'f'},
                                         {"digits", required_argument, nullptr, 'd'},
                                         {"output", required_argument, nullptr, 'o'},
                                         {"help", no_argument, nullptr, HelpOption},
                                         {nullptr, 0, nullptr, 0}});
  const std::string help = std::string(HelpBefore) + FitAnalysisOptionsHelp + HelpAfter;
  FitOptions options;
  bool formatGiven = false;
  const ParsedArguments parsed =
      ParseArguments({Command, help.c_str(), (std::string(FitAnalysisShortOptions) + "f:d:o:h").c_str(),
                      longOptions.data()},
                     argc, argv, [&](int key, const char* value) {
                       formatGiven = formatGiven || key == 'f';
                       return HandleOption(options, key, value);
                     });
  if (parsed.finished) return parsed.status;
  if (!formatGiven) options.format = FormatOfOutputName(options.output, options.format);
  if (parsed.operands.empty()) {
    ReportUsageError(Command, "il faut au moins un fichier de données");
    return ExitUsageOrFileError;
  }
  if (!options.output.empty() && !OutputIsNoInput(options.output, parsed.operands))
    return ExitUsageOrFileError;
  OutputSink sink;
  if (!OpenOutput(sink, options.output)) return ExitUsageOrFileError;
  FitWriter writer = StartFitOutput(sink, options, ProvenanceOf(parsed.operands));
  int status = ExitAllAnalysed;
  // One file at a time: memory does not grow with the number of files.
  for (const std::string& file : parsed.operands) {
    const InputCurves input = ReadInputCurves(file, options.curves);
    if (input.hadProblems) status = ExitUsageOrFileError;
    for (const NumberedCurve& entry : input.curves) {
      if (!WriteCurveAnalysis(writer, file, entry))
        status = WorseStatus(status, ExitSomeNotAnalysable);
    }
  }
  FinishFitOutput(writer);
  if (!CloseOutput(sink)) return ExitUsageOrFileError;
  return status;
}

}  // namespace cl50
