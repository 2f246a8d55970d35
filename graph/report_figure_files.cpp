// A report figure as the bytes of an SVG, PNG or PDF file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graph/pdf_pages.h"
#include "graph/report_figure.h"
#include "platform/figure_library.h"
#include "platform/png_writer.h"

namespace cl50 {

namespace {

constexpr double PointsPerMm = 72 / 25.4;
constexpr double A4WidthMm = 210, A4HeightMm = 297;
// The figure stands this far from the top and the sides of an A4 page.
constexpr double A4MarginMm = 20;

std::string PngBytes(const FigureScene& scene, const FigureFileOptions& options) {
  const int width = FigurePixels(options.widthMm, options.dpi);
  const int height = FigurePixels(options.heightMm, options.dpi);
  cairo_surface_t* surface =
      FigureLibrary().cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (FigureLibrary().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    FigureLibrary().cairo_surface_destroy(surface);
    return "";
  }
  cairo_t* cr = FigureLibrary().cairo_create(surface);
  FigureLibrary().cairo_scale(cr, width / scene.width, height / scene.height);
  DrawFigureScene(cr, scene);
  const bool drawn = FigureLibrary().cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  FigureLibrary().cairo_destroy(cr);
  FigureLibrary().cairo_surface_flush(surface);
  std::vector<uint8_t> rgb;
  if (drawn) {
    rgb.reserve(3ul * width * height);
    const unsigned char* data = FigureLibrary().cairo_image_surface_get_data(surface);
    const int stride = FigureLibrary().cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        rgb.push_back(static_cast<uint8_t>(row[x] >> 16));
        rgb.push_back(static_cast<uint8_t>(row[x] >> 8));
        rgb.push_back(static_cast<uint8_t>(row[x]));
      }
    }
  }
  FigureLibrary().cairo_surface_destroy(surface);
  return drawn ? RgbPng(rgb, width, height, options.dpi) : "";
}

std::string PdfBytes(const ReportFigure& figure, const FigureScene& scene,
                     const FigureFileOptions& options) {
  const double pageWidth = options.a4Page ? A4WidthMm * PointsPerMm : scene.width;
  const double pageHeight = options.a4Page ? A4HeightMm * PointsPerMm : scene.height;
  const PdfInformation information{
      figure.title.empty() ? std::string(Say(figure.language, Words::FigureDocumentTitle)) : figure.title,
      "", options.creator, options.creationDate};
  return PdfPagesBytes(pageWidth, pageHeight, 1, information, [&](cairo_t* cr, int) {
    if (options.a4Page) {
      // At its size, or smaller when it is wider or taller than the page
      // within its margins.
      const double margin = A4MarginMm * PointsPerMm;
      const double scale = std::min(
          {1.0, (pageWidth - 2 * margin) / scene.width, (pageHeight - 2 * margin) / scene.height});
      FigureLibrary().cairo_translate(cr, (pageWidth - scale * scene.width) / 2, margin);
      FigureLibrary().cairo_scale(cr, scale, scale);
    }
    DrawFigureScene(cr, scene);
  });
}

}  // namespace

int FigurePixels(double mm, double dpi) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); }

std::string ReportFigureBytes(const ReportFigure& figure, const FigureFileOptions& options) {
  // The SVG too: its layout comes from the measures of the texts.
  if (LoadFigureLibrary() == nullptr) return "";
  const FigureScene scene =
      LayOutReportFigure(figure, options.widthMm * PointsPerMm, options.heightMm * PointsPerMm);
  switch (options.format) {
    case FigureFormat::Svg:
      return FigureSceneSvg(scene, options.widthMm, options.heightMm);
    case FigureFormat::Png:
      return PngBytes(scene, options);
    case FigureFormat::Pdf:
      return PdfBytes(figure, scene, options);
  }
  return "";
}

}  // namespace cl50
