#include "cli/report_pdf.h"

#include "cli/report_figures.h"
#include "cli/report_pages.h"
#include "graph/pdf_pages.h"
#include "platform/figure_library.h"

namespace cl50 {

namespace {

constexpr double PointsPerMm = 72 / 25.4;

void SetColour(cairo_t* cr, FigureColour c) {
  FigureLibrary().cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1);
}

void DrawFigure(cairo_t* cr, const PagePiece& piece, const std::vector<ReportFigure>& figures) {
  if (piece.figure < 0 || static_cast<std::size_t>(piece.figure) >= figures.size()) return;
  const FigureScene scene =
      LayOutReportFigure(figures[static_cast<std::size_t>(piece.figure)], piece.width, piece.height);
  FigureLibrary().cairo_save(cr);
  FigureLibrary().cairo_translate(cr, piece.at.x, piece.at.y);
  DrawFigureScene(cr, scene);
  FigureLibrary().cairo_restore(cr);
}

void DrawPiece(cairo_t* cr, const PagePiece& piece, const std::vector<ReportFigure>& figures) {
  switch (piece.kind) {
    case PieceKind::Text:
      DrawTextBlock(cr, piece.text, piece.style, piece.at, piece.colour);
      break;
    case PieceKind::Rule:
      FigureLibrary().cairo_rectangle(cr, piece.at.x, piece.at.y - piece.height / 2, piece.width,
                                      piece.height);
      SetColour(cr, piece.colour);
      FigureLibrary().cairo_fill(cr);
      break;
    case PieceKind::Box:
      FigureLibrary().cairo_rectangle(cr, piece.at.x, piece.at.y, piece.width, piece.height);
      SetColour(cr, piece.colour);
      FigureLibrary().cairo_fill(cr);
      break;
    case PieceKind::Figure:
      DrawFigure(cr, piece, figures);
      break;
  }
}

}  // namespace

std::string ReportPdf(const ReportDocument& document, const std::vector<ReportFigure>& figures) {
  if (LoadFigureLibrary() == nullptr) return "";
  const std::vector<PagePieces> pages = LayOutReportPages(
      document, ReportFigureWidthMm * PointsPerMm, ReportFigureHeightMm * PointsPerMm);
  const PdfInformation information{document.title, document.author, document.program, document.date};
  return PdfPagesBytes(A4Width, A4Height, static_cast<int>(pages.size()), information,
                       [&](cairo_t* cr, int page) {
                         for (const PagePiece& piece : pages[static_cast<std::size_t>(page)])
                           DrawPiece(cr, piece, figures);
                       });
}

}  // namespace cl50
