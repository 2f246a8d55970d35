#include "cli/compare_command.h"

#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/compare_output.h"
#include "cli/curve_option.h"
#include "cli/diagnostics.h"
#include "cli/input_files.h"
#include "cli/option_parsing.h"
#include "cli/output_sink.h"
#include "model/curve_groups.h"
#include "model/number_format.h"
#include "platform/cp850.h"

namespace cl50 {

namespace {

constexpr const char* Command = "compare";
// The key of the option without a short form.
constexpr int IgnoreUnitsOption = 1000;

const char HelpText[] =
    "Usage : cl50 compare [OPTION]... FICHIER...\n"
    "   ou : cl50 compare [OPTION]... --curve FICHIER:N --curve FICHIER:N...\n"
    "Compare des courbes : droites séparées, parallèles et confondues, tests du\n"
    "rapport de vraisemblance (parallélisme, égalité, ensemble), puissance\n"
    "relative de chaque courbe par rapport à la première (droites parallèles,\n"
    "limites de Fieller) et rapport de leurs CL50 (droites séparées).\n"
    "\n"
    "Les courbes comparées sont celles des --curve, dans leur ordre, puis toutes\n"
    "celles de chaque FICHIER ; la première est la référence des rapports.\n"
    "\n"
    "  -c, --curve FICHIER:N    la courbe N de FICHIER (répétable)\n"
    "  -m, --model MODÈLE       probit (défaut), logit ou cloglog\n"
    "  -L, --level NIVEAU       niveau de confiance en % (défaut 95)\n"
    "  -C, --control ANIMAUX/MORTS\n"
    "                           témoin des courbes qui n'en ont pas dans leur\n"
    "                           fichier (défaut aucun)\n"
    "  -H, --heterogeneity SEUIL\n"
    "                           seuil d'hétérogénéité et du test de parallélisme\n"
    "                           en % (défaut 5)\n"
    "      --ignore-units       compare aussi des courbes d'unités différentes\n"
    "                           (refusées sans cette option)\n"
    "  -f, --format FORMAT      text (défaut : le rapport « Comparaison de\n"
    "                           courbes »), csv, csv2 (« ; » entre les champs et\n"
    "                           virgule décimale, pour les tableurs en français et\n"
    "                           read.csv2 de R) ou json ; sans --format, un\n"
    "                           FICHIER de -o en .csv ou .json choisit csv ou json\n"
    "  -d, --digits N           décimales des nombres du rapport text, de 0 à 10\n"
    "                           (défaut 4)\n"
    "  -o, --output FICHIER     écrit le résultat dans FICHIER (défaut : la\n"
    "                           sortie standard)\n"
    "  -h, --help               affiche cette aide et termine\n"
    "\n"
    "Le rapport text commence par une ligne de provenance (version, date,\n"
    "fichiers) ; les champs des formats csv et json, qui la donnent aussi, sont\n"
    "décrits dans cl50(1).\n"
    "Code de retour : 0 si la comparaison a été faite, 1 si elle n'a pas pu l'être\n"
    "(une courbe sans estimation, un ajustement commun sans convergence : le\n"
    "résultat le dit), 2 pour une erreur d'utilisation ou de fichier.\n";

bool HandleOption(CompareOptions& options, int key, const char* value) {
  ComparisonOptions& analysis = options.analysis;
  switch (key) {
    case 'c': {
      CurveReference reference;
      if (!ParseCurveReference(Command, value, reference)) return false;
      options.curves.push_back(reference);
      return true;
    }
    case 'm': return ParseModelOption(Command, value, analysis.model);
    case 'L': return ParseLevelOption(Command, value, analysis.level);
    case 'C': return ParseControlOption(Command, value, options.control);
    case 'H': return ParseHeterogeneityOption(Command, value, analysis.heterogeneityThreshold);
    case 'f': return ParseFormatOption(Command, value, options.format);
    case 'd': return ParseDigitsOption(Command, value, options.numbers);
    case 'o': options.output = value; return true;
    case IgnoreUnitsOption: options.ignoreUnits = true; return true;
    default: return false;
  }
}

// What was read: the curves, whether a file or row was refused on the way,
// and whether a curve asked for is missing.
struct ReadCurves {
  std::vector<ComparedInput> inputs;
  bool hadProblems = false;
  bool missing = false;
};

void Take(const CompareOptions& options, const std::string& file, const InputCurves& read,
          ReadCurves& out) {
  out.hadProblems = out.hadProblems || read.hadProblems;
  for (const NumberedCurve& entry : read.curves) {
    const CurveGroups groups = CurveGroupsOf(entry.curve, options.control);
    out.inputs.push_back({file, entry.number, entry.curve, groups.groups, groups.control});
  }
}

ReadCurves ReadComparedCurves(const CompareOptions& options, const std::vector<std::string>& files) {
  ReadCurves out;
  for (const CurveReference& reference : options.curves) {
    const InputCurves read = ReadInputCurves(reference.file, {reference.number});
    out.missing = out.missing || read.curves.size() != 1;
    Take(options, reference.file, read, out);
  }
  for (const std::string& file : files) {
    const InputCurves read = ReadInputCurves(file, {});
    out.missing = out.missing || read.curves.empty();
    Take(options, file, read, out);
  }
  return out;
}

}  // namespace

int RunCompareCommand(int argc, char** argv) {
  static const option LongOptions[] = {{"curve", required_argument, nullptr, 'c'},
                                       {"model", required_argument, nullptr, 'm'},
                                       {"level", required_argument, nullptr, 'L'},
                                       {"control", required_argument, nullptr, 'C'},
                                       {"heterogeneity", required_argument, nullptr, 'H'},
                                       {"format", required_argument, nullptr, 'f'},
                                       {"digits", required_argument, nullptr, 'd'},
                                       {"output", required_argument, nullptr, 'o'},
                                       {"ignore-units", no_argument, nullptr, IgnoreUnitsOption},
                                       {"help", no_argument, nullptr, HelpOption},
                                       {nullptr, 0, nullptr, 0}};
  CompareOptions options;
  bool formatGiven = false;
  const ParsedArguments parsed =
      ParseArguments({Command, HelpText, "c:m:L:C:H:f:d:o:h", LongOptions}, argc, argv,
                     [&](int key, const char* value) {
                       formatGiven = formatGiven || key == 'f';
                       return HandleOption(options, key, value);
                     });
  if (parsed.finished) return parsed.status;
  if (!formatGiven) options.format = FormatOfOutputName(options.output, options.format);
  if (parsed.operands.empty() && options.curves.empty()) {
    ReportUsageError(Command, "il faut au moins un fichier de données ou une option --curve");
    return ExitUsageOrFileError;
  }
  if (!options.output.empty()) {
    std::vector<std::string> inputs = parsed.operands;
    for (const CurveReference& reference : options.curves) inputs.push_back(reference.file);
    if (!OutputIsNoInput(options.output, inputs)) return ExitUsageOrFileError;
  }
  const ReadCurves read = ReadComparedCurves(options, parsed.operands);
  // Another set of curves than the one asked would answer another question.
  if (read.missing) {
    ReportProblem("comparaison abandonnée, une courbe demandée manque");
    return ExitUsageOrFileError;
  }
  if (read.inputs.size() < 2) {
    ReportUsageError(Command, "il faut au moins deux courbes à comparer, " +
                                  std::to_string(read.inputs.size()) + " lue");
    return ExitUsageOrFileError;
  }
  if (!options.ignoreUnits && !SameUnits(Command, read.inputs)) return ExitUsageOrFileError;
  const std::vector<ComparedCurve> curves = ComparedCurvesOf(read.inputs);
  const CurveComparison result = CompareCurves(curves, options.analysis);
  OutputSink sink;
  if (!OpenOutput(sink, options.output)) return ExitUsageOrFileError;
  WriteOutput(sink, ComparisonOutput(options, read.inputs, result, ProvenanceOf(FilesOf(read.inputs))));
  if (!CloseOutput(sink)) return ExitUsageOrFileError;
  if (read.hadProblems) return ExitUsageOrFileError;
  return result.outcome == FitOutcome::Ok ? ExitAllAnalysed : ExitSomeNotAnalysable;
}

}  // namespace cl50
