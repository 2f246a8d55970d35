#include "cli/plot_report.h"

#include "cli/diagnostics.h"
#include "cli/option_parsing.h"
#include "reports/provenance.h"
#include "graph/plot_band.h"
#include "platform/cp850.h"
#include "platform/document_date.h"
#include "platform/figure_library.h"
#include "platform/file_results.h"
#include "platform/whole_file.h"
#include "tui/io_checks.h"

namespace cl50 {

namespace {

// The figure's side in millimetres, and its resolution.
constexpr int SmallestSideMm = 40;
constexpr int LargestSideMm = 500;
constexpr int SmallestDpi = 50;
constexpr int LargestDpi = 1200;
constexpr int StandardDpi = 300;

FigureFileOptions FileOptions(FigureFormat format, const ReportStyleOptions& options) {
  FigureFileOptions file;
  file.format = format;
  file.widthMm = options.widthMm;
  file.heightMm = options.heightMm;
  file.dpi = options.dpi;
  file.a4Page = options.page == "a4";
  file.creator = "cl50 " + ProgramVersionText();
  file.creationDate = Iso8601Utc(DocumentTime());
  return file;
}

}  // namespace

bool ParseStyleOption(std::string_view command, const std::string& value, bool& report) {
  if (value == "screen" || value == "report") {
    report = value == "report";
    return true;
  }
  ReportUsageError(command, "--style : « " + value + " » : screen ou report attendu");
  return false;
}

bool ParseDpiOption(std::string_view command, const char* value, int& dpi) {
  long parsed = 0;
  if (!ParseIntegerOption(command, "--dpi", value, SmallestDpi, LargestDpi, parsed)) return false;
  dpi = static_cast<int>(parsed);
  return true;
}

bool ParsePageOption(std::string_view command, const std::string& value, std::string& page) {
  if (value == "figure" || value == "a4") {
    page = value;
    return true;
  }
  ReportUsageError(command, "--page : « " + value + " » : figure ou a4 attendu");
  return false;
}

bool CheckReportStyleOptions(std::string_view command, ReportStyleOptions& options,
                             FigureFormat format, int largestSide) {
  if (!options.page.empty() && format != FigureFormat::Pdf) {
    ReportUsageError(command, "--page ne vaut que pour un PDF");
    return false;
  }
  if (!options.size.empty() &&
      !ParseSizeOption(command, options.size.c_str(), SmallestSideMm, LargestSideMm,
                       options.widthMm, options.heightMm, "millimètres"))
    return false;
  if (options.dpi == 0) options.dpi = StandardDpi;
  const int width = FigurePixels(options.widthMm, options.dpi);
  const int height = FigurePixels(options.heightMm, options.dpi);
  if (format == FigureFormat::Png && (width > largestSide || height > largestSide)) {
    ReportUsageError(command, "une image de " + std::to_string(width) + "x" +
                                  std::to_string(height) + " pixels est trop grande (" +
                                  std::to_string(largestSide) +
                                  " au plus) : réduisez --dpi ou --size");
    return false;
  }
  return true;
}

bool WriteReportStyleFigure(const std::vector<Curve>& curves, const GraphFits& fits,
                            const DoseResponseOptions& analysis, FigureFormat format,
                            const std::string& name, const std::string& typedName,
                            const ReportStyleOptions& options, AxisKind yScale, bool band) {
  // The numbers and the band of the analysis the fitted curves come from.
  std::vector<DoseResponseResult> analyses;
  for (const PlottedFit& fit : fits.curves) analyses.push_back(fit.analysis);
  const ReportFigure figure = PlotReportFigure(curves, analyses, analysis.level, yScale, band);
  const std::string bytes = ReportFigureBytes(figure, FileOptions(format, options));
  if (!bytes.empty() && SaveWholeFile(name, bytes)) return true;
  const int code = TakeIoResult();
  std::string why = "l'image n'a pas pu être faite";
  if (code != 0) why = Cp850ToUtf8(IoErrorText(code));
  if (LoadFigureLibrary() == nullptr)
    why = std::string("cairo et pango manquent : installez ") + FigureLibraryPackage;
  ReportFileProblem(typedName, 0, why);
  return false;
}

}  // namespace cl50
