#include "graph/figure_scene.h"

#include <cmath>
#include <numbers>

#include "platform/figure_library.h"

namespace cl50 {

namespace {

// Metrics without hinting: a text is as wide on a 300 dpi PNG as on a PDF
// page or in the measure that placed it.
void UnhintedMetrics(PangoContext* context) {
  cairo_font_options_t* options = FigureLibrary().cairo_font_options_create();
  FigureLibrary().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  FigureLibrary().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  FigureLibrary().pango_cairo_context_set_font_options(context, options);
  FigureLibrary().cairo_font_options_destroy(options);
  // One point of text is one unit of the surface.
  FigureLibrary().pango_cairo_context_set_resolution(context, 72);
}

// The face of the codes of a document (digests, command lines).
constexpr const char* CodeFontFamily = "DejaVu Sans Mono";

void SetFont(PangoLayout* layout, double size, bool bold, bool italic = false, bool code = false) {
  PangoFontDescription* font = FigureLibrary().pango_font_description_new();
  FigureLibrary().pango_font_description_set_family(font, code ? CodeFontFamily : FigureFontFamily);
  FigureLibrary().pango_font_description_set_weight(font,
                                                    bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  if (italic) FigureLibrary().pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
  FigureLibrary().pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  FigureLibrary().pango_layout_set_font_description(layout, font);
  FigureLibrary().pango_font_description_free(font);
}

// The context texts are measured in, for the whole run.
PangoContext* MeasuringContext() {
  static PangoContext* context = [] {
    PangoContext* made = FigureLibrary().pango_font_map_create_context(
        FigureLibrary().pango_cairo_font_map_get_default());
    UnhintedMetrics(made);
    return made;
  }();
  return context;
}

TextExtent ExtentOf(PangoLayout* layout) {
  PangoRectangle logical;
  FigureLibrary().pango_layout_get_extents(layout, nullptr, &logical);
  const double baseline =
      static_cast<double>(FigureLibrary().pango_layout_get_baseline(layout)) / PANGO_SCALE;
  TextExtent extent;
  extent.width = static_cast<double>(logical.width) / PANGO_SCALE;
  extent.ascent = baseline - static_cast<double>(logical.y) / PANGO_SCALE;
  extent.descent = static_cast<double>(logical.y + logical.height) / PANGO_SCALE - baseline;
  return extent;
}

void SetColour(cairo_t* cr, FigureColour c, double alpha = 1) {
  FigureLibrary().cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha);
}

void TracePoints(cairo_t* cr, const std::vector<FigurePoint>& points, bool closed) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      FigureLibrary().cairo_move_to(cr, points[i].x, points[i].y);
    else
      FigureLibrary().cairo_line_to(cr, points[i].x, points[i].y);
  }
  if (closed) FigureLibrary().cairo_close_path(cr);
}

void ClipTo(cairo_t* cr, const FigureRect& r) {
  FigureLibrary().cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  FigureLibrary().cairo_clip(cr);
}

void DrawPath(cairo_t* cr, const FigurePath& path, const FigureRect& clip) {
  if (path.points.size() < 2) return;
  FigureLibrary().cairo_save(cr);
  if (path.clipped) ClipTo(cr, clip);
  TracePoints(cr, path.points, path.closed);
  if (path.fillOpacity > 0) {
    SetColour(cr, path.colour, path.fillOpacity);
    FigureLibrary().cairo_fill_preserve(cr);
  }
  if (path.width > 0) {
    SetColour(cr, path.colour);
    FigureLibrary().cairo_set_line_width(cr, path.width);
    FigureLibrary().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FigureLibrary().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double dashes[] = {3 * path.width, 2 * path.width};
    if (path.dashed) FigureLibrary().cairo_set_dash(cr, dashes, 2, 0);
    FigureLibrary().cairo_stroke(cr);
  }
  FigureLibrary().cairo_new_path(cr);
  FigureLibrary().cairo_restore(cr);
}

// Markers are outlined a little thinner than their size says.
double MarkerLineWidth(const FigureMarker& marker) { return marker.size / 6; }

void DrawMarker(cairo_t* cr, const FigureMarker& marker) {
  FigureLibrary().cairo_save(cr);
  FigureLibrary().cairo_new_path(cr);  // an arc would start with a line from the current point
  if (marker.shape == MarkerShape::Circle) {
    FigureLibrary().cairo_arc(cr, marker.at.x, marker.at.y, marker.size / 2, 0,
                              2 * std::numbers::pi);
  } else {
    TracePoints(cr, MarkerCorners(marker), true);
  }
  SetColour(cr, marker.filled ? marker.colour : FigureWhite);
  FigureLibrary().cairo_fill_preserve(cr);
  SetColour(cr, marker.colour);
  FigureLibrary().cairo_set_line_width(cr, MarkerLineWidth(marker));
  FigureLibrary().cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  FigureLibrary().cairo_stroke(cr);
  FigureLibrary().cairo_restore(cr);
}

void DrawText(cairo_t* cr, const FigureText& text) {
  PangoLayout* layout = FigureLibrary().pango_cairo_create_layout(cr);
  UnhintedMetrics(FigureLibrary().pango_layout_get_context(layout));
  FigureLibrary().pango_layout_context_changed(layout);
  SetFont(layout, text.size, text.bold);
  FigureLibrary().pango_layout_set_text(layout, text.text.data(),
                                        static_cast<int>(text.text.size()));
  const TextExtent extent = ExtentOf(layout);
  double start = 0;
  if (text.anchor == TextAnchor::Middle) start = -extent.width / 2;
  if (text.anchor == TextAnchor::End) start = -extent.width;
  FigureLibrary().cairo_save(cr);
  FigureLibrary().cairo_translate(cr, text.at.x, text.at.y);
  if (text.vertical) FigureLibrary().cairo_rotate(cr, -std::numbers::pi / 2);
  const double baseline =
      static_cast<double>(FigureLibrary().pango_layout_get_baseline(layout)) / PANGO_SCALE;
  FigureLibrary().cairo_move_to(cr, start, -baseline);
  SetColour(cr, text.colour);
  FigureLibrary().pango_cairo_show_layout(cr, layout);
  FigureLibrary().cairo_restore(cr);
  FigureLibrary().g_object_unref(layout);
}

}  // namespace

TextExtent MeasureFigureText(std::string_view text, double size, bool bold) {
  if (LoadFigureLibrary() == nullptr) return {};
  PangoLayout* layout = FigureLibrary().pango_layout_new(MeasuringContext());
  SetFont(layout, size, bold);
  FigureLibrary().pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  const TextExtent extent = ExtentOf(layout);
  FigureLibrary().g_object_unref(layout);
  return extent;
}

namespace {

void SetBlock(PangoLayout* layout, std::string_view text, const TextBlockStyle& style) {
  SetFont(layout, style.size, style.bold, style.italic, style.code);
  if (style.width > 0) {
    FigureLibrary().pango_layout_set_width(layout, static_cast<int>(style.width * PANGO_SCALE));
    FigureLibrary().pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  FigureLibrary().pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

TextBlockExtent BlockExtentOf(PangoLayout* layout) {
  PangoRectangle logical;
  FigureLibrary().pango_layout_get_extents(layout, nullptr, &logical);
  TextBlockExtent extent;
  extent.width = static_cast<double>(logical.x + logical.width) / PANGO_SCALE;
  extent.height = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
  extent.baseline = static_cast<double>(FigureLibrary().pango_layout_get_baseline(layout)) / PANGO_SCALE;
  return extent;
}

}  // namespace

TextBlockExtent MeasureTextBlock(std::string_view text, const TextBlockStyle& style) {
  if (LoadFigureLibrary() == nullptr) return {};
  PangoLayout* layout = FigureLibrary().pango_layout_new(MeasuringContext());
  SetBlock(layout, text, style);
  const TextBlockExtent extent = BlockExtentOf(layout);
  FigureLibrary().g_object_unref(layout);
  return extent;
}

void DrawTextBlock(cairo_t* cr, std::string_view text, const TextBlockStyle& style, FigurePoint at,
                   FigureColour colour) {
  if (LoadFigureLibrary() == nullptr) return;
  PangoLayout* layout = FigureLibrary().pango_cairo_create_layout(cr);
  UnhintedMetrics(FigureLibrary().pango_layout_get_context(layout));
  FigureLibrary().pango_layout_context_changed(layout);
  SetBlock(layout, text, style);
  FigureLibrary().cairo_save(cr);
  FigureLibrary().cairo_move_to(cr, at.x, at.y);
  SetColour(cr, colour);
  FigureLibrary().pango_cairo_show_layout(cr, layout);
  FigureLibrary().cairo_restore(cr);
  FigureLibrary().g_object_unref(layout);
}

std::vector<FigurePoint> MarkerCorners(const FigureMarker& marker) {
  const double x = marker.at.x, y = marker.at.y;
  // Each shape a little smaller than its box so that all look the same size.
  switch (marker.shape) {
    case MarkerShape::Square: {
      const double h = marker.size * 0.42;
      return {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
    }
    case MarkerShape::TriangleUp:
    case MarkerShape::TriangleDown: {
      const double r = marker.size * 0.6;
      const double s = marker.shape == MarkerShape::TriangleUp ? 1 : -1;
      const double half = r * std::sqrt(3.0) / 2;
      return {{x, y - s * r}, {x + half, y + s * r / 2}, {x - half, y + s * r / 2}};
    }
    case MarkerShape::Diamond: {
      const double h = marker.size * 0.58;
      return {{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}};
    }
    case MarkerShape::Circle:
      break;
  }
  return {};
}

void DrawFigureScene(cairo_t* cr, const FigureScene& scene) {
  if (LoadFigureLibrary() == nullptr) return;
  FigureLibrary().cairo_save(cr);
  FigureLibrary().cairo_rectangle(cr, 0, 0, scene.width, scene.height);
  SetColour(cr, FigureWhite);
  FigureLibrary().cairo_fill(cr);
  for (const FigureItem& item : scene.order) {
    switch (item.kind) {
      case FigureItemKind::Path:
        DrawPath(cr, scene.paths[item.index], scene.clip);
        break;
      case FigureItemKind::Marker:
        DrawMarker(cr, scene.markers[item.index]);
        break;
      case FigureItemKind::Text:
        DrawText(cr, scene.texts[item.index]);
        break;
    }
  }
  FigureLibrary().cairo_restore(cr);
}

void AddToScene(FigureScene& scene, FigurePath path) {
  scene.order.push_back({FigureItemKind::Path, scene.paths.size()});
  scene.paths.push_back(std::move(path));
}

void AddToScene(FigureScene& scene, FigureMarker marker) {
  scene.order.push_back({FigureItemKind::Marker, scene.markers.size()});
  scene.markers.push_back(marker);
}

void AddToScene(FigureScene& scene, FigureText text) {
  scene.order.push_back({FigureItemKind::Text, scene.texts.size()});
  scene.texts.push_back(std::move(text));
}

std::string HexColour(FigureColour colour) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (uint8_t part : {colour.red, colour.green, colour.blue}) {
    text += digits[part >> 4];
    text += digits[part & 15];
  }
  return text;
}

}  // namespace cl50
