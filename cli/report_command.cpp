#include "cli/report_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/compare_output.h"
#include "cli/diagnostics.h"
#include "cli/fit_command.h"
#include "cli/fit_output.h"
#include "cli/input_files.h"
#include "cli/option_parsing.h"
#include "cli/report_figures.h"
#include "cli/report_html.h"
#include "cli/report_pdf.h"
#include "cli/version_text.h"
#include "model/curve_groups.h"
#include "platform/cp850.h"
#include "platform/document_date.h"
#include "platform/figure_library.h"
#include "platform/file_digest.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/whole_file.h"
#include "reports/analysis_report.h"
#include "tui/io_checks.h"

namespace cl50 {

namespace {

constexpr const char* Command = "report";

// Keys of the options without a short form (those of `fit` take 1000 on).
constexpr int CompareOption = 1100;
constexpr int TitleOption = 1101;
constexpr int AuthorOption = 1102;
constexpr int LanguageOption = 1103;
constexpr int IgnoreUnitsOption = 1104;

// The help, around the analysis options' lines (FitAnalysisOptionsHelp).
const char HelpBefore[] =
    "Usage : cl50 report [OPTION]... FICHIER... -o RAPPORT.pdf|RAPPORT.html\n"
    "Écrit en un document le rapport d'étude des courbes de chaque fichier :\n"
    "l'en-tête (titre, auteur, date, version du programme, chaque fichier d'entrée\n"
    "avec sa taille et son SHA-256, la commande), un résumé des CL50, puis pour\n"
    "chaque courbe ses données, la méthode et ses références, les CLx avec leurs\n"
    "limites, l'ajustement (avec --method average, le choix du modèle et la\n"
    "moyenne), l'estimation sans modèle quand la méthode la demande, les\n"
    "avertissements et sa figure ; avec --compare, la comparaison des courbes et\n"
    "leur figure. Les nombres sont ceux de « cl50 fit » (et de « cl50 compare »)\n"
    "avec les mêmes options.\n"
    "\n"
    "  -o, --output FICHIER     le rapport : .pdf (pages A4, polices incorporées)\n"
    "                           ou .html (un seul fichier, figures SVG incluses)\n"
    "      --title TITRE        titre du rapport (défaut : Rapport d'analyse des\n"
    "                           CL50)\n"
    "      --author AUTEUR      auteur du rapport\n"
    "      --lang LANGUE        langue des textes du rapport : fr (défaut) ou en\n"
    "      --compare            ajoute la comparaison des courbes (deux au moins)\n"
    "      --ignore-units       compare aussi des courbes d'unités différentes\n"
    "                           (refusées sans cette option)\n"
    "      --method MÉTHODE     probit (défaut), logit, cloglog, average (moyenne\n"
    "                           des trois modèles, le tableau « Choix du modèle »)\n"
    "                           ou tsk (Spearman-Kärber tronquée ; l'intervalle\n"
    "                           binomial sans mortalité partielle) ; avec un\n"
    "                           modèle, moins de deux mortalités partielles\n"
    "                           ajoutent l'estimation sans modèle\n";
const char HelpAfter[] =
    "  -h, --help               affiche cette aide et termine\n"
    "\n"
    "SOURCE_DATE_EPOCH (secondes depuis le 1er janvier 1970, UTC) fixe la date du\n"
    "rapport : les mêmes entrées donnent alors les mêmes octets.\n"
    "Code de retour : 0 si toutes les courbes ont été analysées (et comparées), 1 si\n"
    "l'une d'elles ne l'a pas été (le rapport le dit), 2 pour une erreur\n"
    "d'utilisation ou un fichier illisible (rien n'est écrit), ou des lignes\n"
    "refusées dans un fichier (le rapport est écrit et le dit).\n";

enum class ReportFormat { Pdf, Html };

struct ReportOptions {
  FitOptions fit;
  bool compare = false;
  bool ignoreUnits = false;
  std::string title, author;
  ReportLanguage language = ReportLanguage::French;
  std::string output;
};

bool ParseLanguage(const char* value, ReportLanguage& language) {
  const std::string name(value);
  if (name == "fr" || name == "en") {
    language = name == "en" ? ReportLanguage::English : ReportLanguage::French;
    return true;
  }
  ReportUsageError(Command, "--lang : « " + name + " » : fr ou en attendu");
  return false;
}

bool HandleOption(ReportOptions& options, int key, const char* value) {
  if (IsFitAnalysisOption(key)) return HandleFitAnalysisOption(Command, options.fit, key, value);
  switch (key) {
    case CompareOption: options.compare = true; return true;
    case IgnoreUnitsOption: options.ignoreUnits = true; return true;
    case TitleOption: options.title = value; return true;
    case AuthorOption: options.author = value; return true;
    case LanguageOption: return ParseLanguage(value, options.language);
    case 'o': options.output = value; return true;
    default: return false;
  }
}

bool FormatOfName(const std::string& typed, ReportFormat& format) {
  std::string lower = typed;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.ends_with(".pdf")) {
    format = ReportFormat::Pdf;
    return true;
  }
  if (lower.ends_with(".html") || lower.ends_with(".htm")) {
    format = ReportFormat::Html;
    return true;
  }
  ReportUsageError(Command, "-o : « " + typed + " » : un nom en .pdf ou en .html attendu");
  return false;
}

// A word of the command line as a shell reads it back: quoted when it holds
// anything but letters, digits and . / _ - + = , : @ %.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("./_-+=,:@%").find(static_cast<char>(c)) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandLineText(int argc, char** argv) {
  std::string text = "cl50";
  for (int i = 0; i < argc; ++i) text += " " + ShellWord(argv[i]);
  return text;
}

// Every curve read, with the file it comes from; `files` and `reads` are
// kept whole for the analyses that point into them.
struct ReadFiles {
  std::vector<InputCurves> reads;  // one per file, in order
  std::vector<InputFileRecord> records;
  bool unusable = false;    // a file could not be read, or lacks a curve asked for
  bool rowsRefused = false;
};

ReadFiles ReadFilesOf(const std::vector<std::string>& files, const std::vector<int>& wanted) {
  ReadFiles read;
  read.reads.reserve(files.size());
  for (const std::string& file : files) {
    InputCurves input = ReadInputCurves(file, wanted);
    const bool complete = wanted.empty() ? !input.curves.empty() : input.curves.size() == wanted.size();
    read.unusable = read.unusable || !complete;
    read.rowsRefused = read.rowsRefused || input.refusedRows > 0;
    InputFileRecord record{file, -1, ""};
    FileDigest digest;
    if (complete && DigestFile(Utf8ToCp850(file), digest)) {
      record.size = digest.size;
      record.sha256 = digest.sha256;
    } else if (complete) {
      ReportFileProblem(file, 0, Cp850ToUtf8(IoErrorText(TakeIoResult())));
      read.unusable = true;
    }
    read.records.push_back(record);
    read.reads.push_back(std::move(input));
  }
  return read;
}

// The curves as the comparison of `cl50 compare` takes them.
std::vector<ComparedInput> ComparedInputsOf(const std::vector<CurveAnalysis>& analyses) {
  std::vector<ComparedInput> inputs;
  for (const CurveAnalysis& a : analyses)
    inputs.push_back({*a.file, a.entry->number, a.entry->curve, a.groups, a.settings.model.control});
  return inputs;
}

ReportedComparison CompareAll(const ReportOptions& options, const std::vector<CurveAnalysis>& analyses,
                              const std::vector<ComparedInput>& inputs) {
  ReportedComparison comparison;
  comparison.options.model = analyses.front().settings.model.model;
  comparison.options.level = options.fit.analysis.level;
  comparison.options.heterogeneityThreshold = options.fit.analysis.heterogeneityThreshold;
  comparison.result = CompareCurves(ComparedCurvesOf(inputs), comparison.options);
  for (const CurveAnalysis& a : analyses) comparison.curves.push_back({a.groups, a.settings.model.control});
  return comparison;
}

ReportedCurve ReportedCurveOf(const CurveAnalysis& a, int rowsLeftOut) {
  const Curve& curve = a.entry->curve;
  return {*a.file,     a.entry->number, curve.title,           curve.abscissaTitle, a.groups,
          &a.settings, &a.limits,       HasOwnControl(curve), rowsLeftOut};
}

std::string DocumentBytes(ReportFormat format, const ReportDocument& document,
                          const std::vector<ReportFigure>& figures) {
  return format == ReportFormat::Pdf ? ReportPdf(document, figures) : ReportHtml(document, figures);
}

struct ParsedReport {
  ReportOptions options;
  ReportFormat format = ReportFormat::Pdf;
  std::string outputName;  // CP850
  std::vector<std::string> files;
};

// The options and files, all checked; false once the status is known.
bool ParseReport(int argc, char** argv, ParsedReport& report, int& status) {
  std::vector<option> longOptions = FitAnalysisLongOptions();
  longOptions.insert(longOptions.end(), {{"compare", no_argument, nullptr, CompareOption},
                                         {"ignore-units", no_argument, nullptr, IgnoreUnitsOption},
                                         {"title", required_argument, nullptr, TitleOption},
                                         {"author", required_argument, nullptr, AuthorOption},
                                         {"lang", required_argument, nullptr, LanguageOption},
                                         {"output", required_argument, nullptr, 'o'},
                                         {"help", no_argument, nullptr, HelpOption},
                                         {nullptr, 0, nullptr, 0}});
  const std::string shortOptions = std::string(FitAnalysisShortOptions) + "o:h";
  const std::string help = std::string(HelpBefore) + FitAnalysisOptionsHelp + HelpAfter;
  ReportOptions& options = report.options;
  const ParsedArguments parsed =
      ParseArguments({Command, help.c_str(), shortOptions.c_str(), longOptions.data()}, argc, argv,
                     [&](int key, const char* value) { return HandleOption(options, key, value); });
  status = parsed.status;
  if (parsed.finished) return false;
  status = ExitUsageOrFileError;
  if (parsed.operands.empty()) {
    ReportUsageError(Command, "il faut au moins un fichier de données");
    return false;
  }
  if (options.output.empty()) {
    ReportUsageError(Command, "il faut le nom du rapport : -o RAPPORT.pdf ou -o RAPPORT.html");
    return false;
  }
  report.files = parsed.operands;
  return FormatOfName(options.output, report.format) &&
         FileNameForFiles(options.output, report.outputName) &&
         OutputIsNoInput(options.output, report.files);
}

}  // namespace

int RunReportCommand(int argc, char** argv) {
  ParsedReport parsed;
  int status = ExitAllAnalysed;
  if (!ParseReport(argc, argv, parsed, status)) return status;
  const ReportOptions& options = parsed.options;
  if (LoadFigureLibrary() == nullptr) {
    ReportFileProblem(options.output, 0,
                      std::string("cairo et pango manquent : installez ") + FigureLibraryPackage);
    return ExitUsageOrFileError;
  }
  const ReadFiles read = ReadFilesOf(parsed.files, options.fit.curves);
  if (read.unusable) {
    ReportProblem(options.output + " n'est pas écrit : un fichier ou une courbe manque");
    return ExitUsageOrFileError;
  }
  // One analysis per curve, the one `cl50 fit` makes.
  std::vector<CurveAnalysis> analyses;
  AnalysisReport report;
  std::vector<const Curve*> data;
  for (std::size_t f = 0; f < read.reads.size(); ++f)
    for (const NumberedCurve& entry : read.reads[f].curves)
      analyses.push_back(AnalyseFitCurve(options.fit, parsed.files[f], entry));
  for (std::size_t f = 0, k = 0; f < read.reads.size(); ++f)
    for (std::size_t n = 0; n < read.reads[f].curves.size(); ++n, ++k) {
      report.curves.push_back(ReportedCurveOf(analyses[k], read.reads[f].refusedRows));
      data.push_back(&read.reads[f].curves[n].curve);
    }
  if (options.compare && analyses.size() < 2) {
    ReportUsageError(Command, "--compare : il faut au moins deux courbes à comparer, " +
                                  std::to_string(analyses.size()) + " lue");
    return ExitUsageOrFileError;
  }
  ReportedComparison comparison;
  if (options.compare) {
    const std::vector<ComparedInput> inputs = ComparedInputsOf(analyses);
    if (!options.ignoreUnits && !SameUnits(Command, inputs)) return ExitUsageOrFileError;
    comparison = CompareAll(options, analyses, inputs);
    report.comparison = &comparison;
  }
  report.language = options.language;
  report.provenance = {options.title, options.author, Iso8601Utc(DocumentTime()),
                       "cl50 " + ProgramVersionText(), CommandLineText(argc, argv), read.records};
  report.settings.settings = MakeLimitsSettings(options.fit.method, options.fit.analysis,
                                                options.fit.trim, options.fit.limits);
  report.settings.curves = options.fit.curves;
  const ReportDocument document = MakeReportDocument(report);
  const std::vector<ReportFigure> figures = MakeReportFigures(document, report, data);
  const std::string bytes = DocumentBytes(parsed.format, document, figures);
  if (bytes.empty()) {
    ReportFileProblem(options.output, 0, "le rapport n'a pas pu être fait");
    return ExitUsageOrFileError;
  }
  if (!SaveWholeFile(parsed.outputName, bytes)) {
    ReportFileProblem(options.output, 0, FileFailureText(parsed.outputName, TakeIoResult()));
    return ExitUsageOrFileError;
  }
  status = ExitAllAnalysed;
  for (const CurveAnalysis& a : analyses)
    if (!Analysed(a.limits, a.settings)) status = ExitSomeNotAnalysable;
  if (options.compare && comparison.result.outcome != FitOutcome::Ok) status = ExitSomeNotAnalysable;
  return read.rowsRefused ? ExitUsageOrFileError : status;
}

}  // namespace cl50
