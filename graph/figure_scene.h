#pragma once
// A figure for documents as shapes and texts in points (1/72 inch) from its
// top left corner: what a layout decides once, drawn by cairo (PNG, PDF, a
// page of a report) or written as SVG with real <text> elements. Texts are
// measured and drawn with pango in a real font, so that the layout made from
// the measures is the one drawn. Without cairo and pango on the machine
// (platform/figure_library.h) nothing is measured or drawn.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cl50 {

// The font of every figure text (Debian's fonts-dejavu-core); the SVG
// names others a viewer may have instead.
constexpr const char* FigureFontFamily = "DejaVu Sans";

struct FigureColour {
  uint8_t red = 0, green = 0, blue = 0;

  bool operator==(const FigureColour&) const = default;
};

constexpr FigureColour FigureBlack{0, 0, 0};
constexpr FigureColour FigureWhite{255, 255, 255};

struct FigurePoint {
  double x = 0, y = 0;
};

struct FigureRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// A polyline or, closed, a polygon: stroked when `width` > 0, filled when
// `fillOpacity` > 0; limited to the scene's clip rectangle when `clipped`.
struct FigurePath {
  std::vector<FigurePoint> points;
  FigureColour colour;
  double width = 1;
  bool dashed = false;
  bool closed = false;
  double fillOpacity = 0;
  bool clipped = false;
};

enum class MarkerShape : uint8_t { Circle, Square, TriangleUp, Diamond, TriangleDown };

// A plot symbol centred on `at`, `size` points across; an open one is
// filled white so that the lines under it do not cross it.
struct FigureMarker {
  FigurePoint at;
  MarkerShape shape = MarkerShape::Circle;
  bool filled = true;
  FigureColour colour;
  double size = 5;
};

enum class TextAnchor : uint8_t { Start, Middle, End };

// One line of text (UTF-8) whose baseline passes through `at`, which is its
// start, middle or end; `vertical` turns it a quarter left about `at`.
struct FigureText {
  std::string text;
  FigurePoint at;
  TextAnchor anchor = TextAnchor::Start;
  double size = 8;  // points
  bool bold = false;
  bool vertical = false;
  FigureColour colour;
};

enum class FigureItemKind : uint8_t { Path, Marker, Text };

// An item of the drawing order: which list and which element of it.
struct FigureItem {
  FigureItemKind kind = FigureItemKind::Path;
  std::size_t index = 0;
};

struct FigureScene {
  double width = 0, height = 0;  // points
  FigureRect clip;               // for the items marked clipped
  std::string title;             // the document's title, UTF-8; may be empty
  std::vector<FigurePath> paths;
  std::vector<FigureMarker> markers;
  std::vector<FigureText> texts;
  std::vector<FigureItem> order;  // the drawing order, the first underneath
};

// Each adds the item on top of those already in the scene.
void AddToScene(FigureScene& scene, FigurePath path);
void AddToScene(FigureScene& scene, FigureMarker marker);
void AddToScene(FigureScene& scene, FigureText text);

// How much room a text takes in the figure font, in points.
struct TextExtent {
  double width = 0;
  double ascent = 0;   // above the baseline
  double descent = 0;  // below it
};

TextExtent MeasureFigureText(std::string_view text, double size, bool bold = false);

// A text of a document's page, laid out by pango as the figures' texts are:
// wrapped at blanks (and within words too long for a line) to `width`
// points, or on one line when `width` is 0; in the figure font, or its
// fixed-width face for codes.
struct TextBlockStyle {
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool code = false;
  double width = 0;
};

struct TextBlockExtent {
  double width = 0;     // of its widest line
  double height = 0;    // of all its lines
  double baseline = 0;  // of its first line, from its top
};

TextBlockExtent MeasureTextBlock(std::string_view text, const TextBlockStyle& style);
// Draws it with its top left corner at `at`.
void DrawTextBlock(cairo_t* cr, std::string_view text, const TextBlockStyle& style, FigurePoint at,
                   FigureColour colour);

// The corners of a marker that is a polygon (all but the circle).
std::vector<FigurePoint> MarkerCorners(const FigureMarker& marker);

// Draws the scene on a white background into `cr`, whose user units are
// the scene's points (scale it first for pixels or a place on a page).
void DrawFigureScene(cairo_t* cr, const FigureScene& scene);

// The scene as a standalone SVG document, `width` x `height` in
// millimetres: real <text> elements in the figure font, shapes with their
// colours. `idPrefix` starts the ids the document defines, so that
// several figures can stand in one HTML page.
std::string FigureSceneSvg(const FigureScene& scene, double widthMm, double heightMm,
                           std::string_view idPrefix = "cl50-figure");

// "#rrggbb".
std::string HexColour(FigureColour colour);

}  // namespace cl50
