#pragma once
// The document of `cl50 report` set on A4 pages, in points from each page's
// top left corner: every text measured by pango in the figures' font and
// wrapped to its width, headings kept with what follows them, a table kept
// whole on a page when it fits on one (otherwise continued under its
// headings repeated), figures kept with their captions, a warning in its
// box, the page number at the foot of each page. The PDF writer
// (cli/report_pdf.h) draws the pieces as they are placed here.
#include <string>
#include <vector>

#include "graph/figure_scene.h"
#include "reports/report_document.h"

namespace cl50 {

constexpr double A4Width = 595.2756;  // points: 210 mm
constexpr double A4Height = 841.8898;  // 297 mm
constexpr double PageMargin = 56.6929;  // 20 mm on every side
// The foot of the page, where its number stands.
constexpr double FooterBaseline = A4Height - 28.3465;  // 10 mm from the bottom

enum class PieceKind { Text, Rule, Box, Figure };

struct PagePiece {
  PieceKind kind = PieceKind::Text;
  FigurePoint at;  // top left corner; a rule's start
  double width = 0, height = 0;  // a rule's length; a rule's thickness is `height`
  std::string text;
  TextBlockStyle style;
  FigureColour colour;
  int figure = -1;  // the document's figure slot
};

using PagePieces = std::vector<PagePiece>;

// The pieces of every page, the footer's number among them.
std::vector<PagePieces> LayOutReportPages(const ReportDocument& document, double figureWidth,
                                          double figureHeight);

}  // namespace cl50
