#include "cli/plot_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/curve_option.h"
#include "cli/diagnostics.h"
#include "cli/input_files.h"
#include "cli/option_parsing.h"
#include "cli/plot_report.h"
#include "graph/axis_scaling.h"
#include "graph/curve_fits.h"
#include "graph/graph_settings.h"
#include "graph/plot.h"
#include "model/curve.h"
#include "model/curve_groups.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/graphics.h"
#include "platform/graphics_display.h"
#include "platform/graphics_vector.h"
#include "platform/host_names.h"
#include "platform/png_writer.h"
#include "platform/svg_writer.h"
#include "platform/whole_file.h"
#include "reports/limits_layout.h"

namespace cl50 {

namespace {

constexpr const char* Command = "plot";
constexpr int SmallestSide = 16;
constexpr int LargestSide = 8192;

enum class PictureKind { Png, Svg, Pdf, Unknown };

// Keys of the options that have no short form.
constexpr int YScaleOption = 1000;
constexpr int BandOption = 1001;
constexpr int StyleOption = 1002;
constexpr int DpiOption = 1003;
constexpr int PageOption = 1004;

struct PlotOptions {
  std::vector<int> curves;
  std::string output;
  int width = GraphWidth;
  int height = GraphHeight;
  AxisKind yScale = Linear;
  bool band = false;
  DoseResponseOptions analysis;  // --control applies to curves whose file gives none
  ReportStyleOptions report;     // --style report, and its --size, --dpi, --page
};

const char HelpText[] =
    "Usage : cl50 plot [OPTION]... FICHIER... -o SORTIE.png|SORTIE.svg|SORTIE.pdf\n"
    "Dessine le graphique de la mortalité en fonction de la concentration, tel que\n"
    "« Trace » le dessine avec les réglages de départ : points observés, courbe\n"
    "ajustée, axe des concentrations logarithmique. La courbe ajustée est celle de\n"
    "l'analyse que fait « cl50 fit » avec les mêmes options et le témoin du\n"
    "fichier : c + (1 - c) F(a + b x), c la mortalité naturelle.\n"
    "Les 9 premières courbes choisies sont tracées, dans l'ordre des fichiers.\n"
    "\n"
    "  -o, --output FICHIER  le fichier à écrire : PNG (.png), SVG (.svg) ou, avec\n"
    "                        --style report, PDF (.pdf)\n"
    "  -c, --curve N         trace la courbe N de chaque fichier (répétable, ou\n"
    "                        N,M,...) ; par défaut toutes\n"
    "  -s, --size LxH        taille de l'image en pixels (défaut 640x480) ; avec\n"
    "                        --style report, en millimètres (défaut 160x120)\n"
    "      --y-scale ÉCHELLE axe des mortalités : linear (défaut) ou probit\n"
    "                        (mortalité en probits, graduée en %)\n"
    "      --band            limites de confiance fiduciaires de cette analyse\n"
    "                        en pointillés autour de chaque courbe ajustée ; en\n"
    "                        zone ombrée avec --style report\n"
    "  -m, --model MODÈLE    probit (défaut), logit ou cloglog\n"
    "  -L, --level NIVEAU    niveau de confiance de --band en % (défaut 95)\n"
    "  -C, --control ANIMAUX/MORTS\n"
    "                        témoin des courbes qui n'en ont pas dans leur\n"
    "                        fichier (défaut aucun)\n"
    "  -H, --heterogeneity SEUIL\n"
    "                        seuil d'hétérogénéité en % (défaut 5)\n"
    "      --style STYLE     screen (défaut) : le graphique de l'écran ; report :\n"
    "                        la figure d'un rapport, fond blanc, une couleur et un\n"
    "                        symbole par courbe, légende avec la CL50 et ses\n"
    "                        limites, police DejaVu Sans, textes éditables en SVG\n"
    "      --dpi N           résolution du PNG de --style report (défaut 300)\n"
    "      --page PAGE       PDF : figure (défaut, la page à la taille de la\n"
    "                        figure) ou a4 (la figure en haut d'une page A4)\n"
    "  -h, --help            affiche cette aide et termine\n"
    "\n"
    "Une courbe sans estimation est tracée sans courbe ajustée ; avec --band,\n"
    "l'image dit pourquoi.\n"
    "Code de retour : 0 si le graphique est écrit, 1 si une courbe n'a pas pu être\n"
    "ajustée, 2 pour une erreur d'utilisation ou de fichier.\n";

bool ParseYScale(const std::string& value, AxisKind& kind) {
  if (value == "linear" || value == "probit") {
    kind = value == "probit" ? Probit : Linear;
    return true;
  }
  ReportUsageError(Command, "--y-scale : « " + value + " » : linear ou probit attendu");
  return false;
}

PictureKind PictureKindOf(const std::string& name) {
  const std::string extension = SplitPath(name).extension;
  if (EqualIgnoringCase(extension, ".png")) return PictureKind::Png;
  if (EqualIgnoringCase(extension, ".svg")) return PictureKind::Svg;
  if (EqualIgnoringCase(extension, ".pdf")) return PictureKind::Pdf;
  return PictureKind::Unknown;
}

FigureFormat FigureFormatOf(PictureKind kind) {
  if (kind == PictureKind::Pdf) return FigureFormat::Pdf;
  return kind == PictureKind::Png ? FigureFormat::Png : FigureFormat::Svg;
}

// The options of one style refused in the other, the size read in its unit.
bool CheckStyleOptions(PlotOptions& options, PictureKind kind) {
  if (options.report.on)
    return CheckReportStyleOptions(Command, options.report, FigureFormatOf(kind), LargestSide);
  if (kind == PictureKind::Pdf) {
    ReportUsageError(Command, options.output + " : le PDF demande --style report");
    return false;
  }
  if (options.report.dpi != 0 || !options.report.page.empty()) {
    ReportUsageError(Command, std::string(options.report.dpi != 0 ? "--dpi" : "--page") +
                                  " ne vaut qu'avec --style report");
    return false;
  }
  const std::string& size = options.report.size;
  return size.empty() || ParseSizeOption(Command, size.c_str(), SmallestSide, LargestSide,
                                         options.width, options.height);
}

// Curves of the files in order, at most the graph's nine, each with the
// control its analysis takes.
struct PlotInput {
  std::vector<Curve> curves;
  std::vector<ControlGroup> controls;
  int status = ExitAllAnalysed;
};

PlotInput GatherCurves(const std::vector<std::string>& files, const PlotOptions& options) {
  PlotInput input;
  int offered = 0;
  for (const std::string& file : files) {
    const InputCurves read = ReadInputCurves(file, options.curves);
    if (read.hadProblems) input.status = ExitUsageOrFileError;
    for (const NumberedCurve& entry : read.curves) {
      ++offered;
      if (input.curves.size() >= MaxPlottedCurves) continue;
      input.curves.push_back(entry.curve);
      input.controls.push_back(CurveGroupsOf(entry.curve, options.analysis.control).control);
    }
  }
  if (offered > MaxPlottedCurves) {
    ReportProblem("avertissement : " + std::to_string(offered) +
                  " courbes choisies, le graphique trace les 9 premières");
  }
  // The axis is titled with the last curve's unit: curves of other units
  // would stand on it at the wrong place.
  for (const Curve& curve : input.curves) {
    const std::string& last = input.curves.back().abscissaTitle;
    if (!UnitsDiffer(curve.abscissaTitle, last)) continue;
    ReportProblem("avertissement : unités différentes : " + Cp850ToUtf8(Trim(curve.abscissaTitle)) +
                  " et " + Cp850ToUtf8(Trim(last)) + " ; l'axe des concentrations porte « " +
                  Cp850ToUtf8(Trim(last)) + " »");
    break;
  }
  return input;
}

// Each curve's analysis as `cl50 fit` makes it, its own control included;
// one without an estimate is reported, and drawn without a fitted curve.
GraphFits AnalyseCurves(const PlotInput& input, const PlotOptions& options, int& status) {
  GraphFits fits;
  for (std::size_t k = 0; k < input.curves.size(); ++k) {
    fits.curves.push_back(AnalysedFitOf(input.curves[k], options.analysis, options.band));
    const PlottedFit& fit = fits.curves.back();
    if (fit.fitted) continue;
    status = WorseStatus(status, ExitSomeNotAnalysable);
    ReportProblem("courbe " + std::to_string(k + 1) + " (« " + Cp850ToUtf8(input.curves[k].title) +
                  " ») : pas de courbe ajustée : " + std::string(Describe(fit.outcome).sentence));
  }
  if (options.band) fits.band = BandText(options.analysis, BandControlText(input.controls));
  return fits;
}

// The curves as the only ones of the table, all marked for the graph, drawn
// into the picture with the scale and band asked for and recorded as
// shapes, without a display.
void DrawPlot(const std::vector<Curve>& curves, const GraphFits& fits, const PlotOptions& options) {
  ClearCurveTable();
  ResetGraphSettings();
  GraphSettings.yAxis.kind = options.yScale;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    Curves.curves[k] = curves[k];
    GraphSelection.marks[k] = true;
  }
  Curves.count = static_cast<int16_t>(curves.size());
  ScaleAxesFromData();
  ChooseGraphicsDisplay(GraphicsDisplayKind::Memory);
  StartVectorRecording();
  const GraphSettingsRecord& s = GraphSettings;
  OpenGraph(s.frameLeft, s.frameTop, s.frameRight, s.frameBottom, true);
  DrawGraph(fits);
  StopVectorRecording();
  CloseGraph();
}

bool WritePicture(PictureKind kind, const std::string& name, const PlotOptions& options) {
  if (kind == PictureKind::Svg)
    return WriteDrawingSvg(RecordedDrawing(), name, options.width, options.height);
  const std::string png = PicturePng(GraphPicture(), options.width, options.height);
  if (png.empty()) return false;
  return SaveWholeFile(name, png);
}

int Plot(const std::vector<std::string>& files, PlotOptions& options) {
  const PictureKind kind = PictureKindOf(options.output);
  if (kind == PictureKind::Unknown) {
    ReportUsageError(Command, options.output + " : suffixe inconnu ; .png, .svg ou .pdf attendu");
    return ExitUsageOrFileError;
  }
  if (!CheckStyleOptions(options, kind)) return ExitUsageOrFileError;
  std::string outputName;
  if (!FileNameForFiles(options.output, outputName) || !OutputIsNoInput(options.output, files))
    return ExitUsageOrFileError;
  const PlotInput input = GatherCurves(files, options);
  if (input.curves.empty()) {
    ReportProblem("aucune courbe à tracer : " + options.output + " n'est pas écrit");
    return ExitUsageOrFileError;
  }
  int status = input.status;
  const GraphFits fits = AnalyseCurves(input, options, status);
  if (options.report.on) {
    const bool written =
        WriteReportStyleFigure(input.curves, fits, options.analysis, FigureFormatOf(kind), outputName,
                               options.output, options.report, options.yScale, options.band);
    return written ? status : ExitUsageOrFileError;
  }
  DrawPlot(input.curves, fits, options);
  if (!WritePicture(kind, outputName, options)) {
    const int code = TakeIoResult();
    ReportFileProblem(
        options.output, 0,
        code != 0 ? FileFailureText(outputName, code) : "l'image n'a pas pu être faite");
    return ExitUsageOrFileError;
  }
  return status;
}

}  // namespace

int RunPlotCommand(int argc, char** argv) {
  static const option LongOptions[] = {{"output", required_argument, nullptr, 'o'},
                                       {"curve", required_argument, nullptr, 'c'},
                                       {"size", required_argument, nullptr, 's'},
                                       {"y-scale", required_argument, nullptr, YScaleOption},
                                       {"band", no_argument, nullptr, BandOption},
                                       {"model", required_argument, nullptr, 'm'},
                                       {"level", required_argument, nullptr, 'L'},
                                       {"control", required_argument, nullptr, 'C'},
                                       {"heterogeneity", required_argument, nullptr, 'H'},
                                       {"style", required_argument, nullptr, StyleOption},
                                       {"dpi", required_argument, nullptr, DpiOption},
                                       {"page", required_argument, nullptr, PageOption},
                                       {"help", no_argument, nullptr, HelpOption},
                                       {nullptr, 0, nullptr, 0}};
  PlotOptions options;
  const ParsedArguments parsed = ParseArguments(
      {Command, HelpText, "o:c:s:m:L:C:H:h", LongOptions}, argc, argv, [&](int key, const char* value) {
        DoseResponseOptions& analysis = options.analysis;
        switch (key) {
          case 'o': options.output = value; return true;
          case 'c': return AddCurveNumbers(Command, value, options.curves);
          case 's': options.report.size = value; return true;  // read with the style
          case YScaleOption: return ParseYScale(value, options.yScale);
          case BandOption: options.band = true; return true;
          case 'm': return ParseModelOption(Command, value, analysis.model);
          case 'L': return ParseLevelOption(Command, value, analysis.level);
          case 'C': return ParseControlOption(Command, value, analysis.control);
          case 'H': return ParseHeterogeneityOption(Command, value, analysis.heterogeneityThreshold);
          case StyleOption: return ParseStyleOption(Command, value, options.report.on);
          case DpiOption: return ParseDpiOption(Command, value, options.report.dpi);
          case PageOption: return ParsePageOption(Command, value, options.report.page);
          default: return false;
        }
      });
  if (parsed.finished) return parsed.status;
  if (options.output.empty()) {
    ReportUsageError(Command, "il faut le fichier à écrire : -o SORTIE.png, .svg ou .pdf");
    return ExitUsageOrFileError;
  }
  if (parsed.operands.empty()) {
    ReportUsageError(Command, "il faut au moins un fichier de données");
    return ExitUsageOrFileError;
  }
  return Plot(parsed.operands, options);
}

}  // namespace cl50
