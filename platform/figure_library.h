#pragma once
// cairo and pango, loaded when a figure for a document is first made rather
// than linked: the full-screen program and the other commands start without
// them and the X11 and font libraries behind them, and a machine without
// them still runs everything but those figures. Their headers give the
// types; the functions come from the shared objects.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace cl50 {

// Every function the figures call, by its own name.
#define CL50_FIGURE_FUNCTIONS(F)                                                                 \
  F(cairo_arc) F(cairo_clip) F(cairo_close_path) F(cairo_create) F(cairo_destroy) F(cairo_fill)  \
  F(cairo_fill_preserve) F(cairo_font_options_create) F(cairo_font_options_destroy)              \
  F(cairo_font_options_set_hint_metrics) F(cairo_font_options_set_hint_style)                    \
  F(cairo_image_surface_create) F(cairo_image_surface_get_data)                                  \
  F(cairo_image_surface_get_stride) F(cairo_line_to) F(cairo_move_to) F(cairo_new_path)          \
  F(cairo_pdf_surface_create_for_stream) F(cairo_pdf_surface_set_metadata) F(cairo_rectangle)    \
  F(cairo_restore) F(cairo_rotate) F(cairo_save) F(cairo_scale) F(cairo_set_dash)                \
  F(cairo_set_line_cap) F(cairo_set_line_join) F(cairo_set_line_width) F(cairo_set_source_rgba)  \
  F(cairo_show_page) F(cairo_status) F(cairo_stroke) F(cairo_surface_destroy)                    \
  F(cairo_surface_finish) F(cairo_surface_flush) F(cairo_surface_status) F(cairo_translate)      \
  F(g_object_unref) F(pango_cairo_context_set_font_options)                                      \
  F(pango_cairo_context_set_resolution) F(pango_cairo_create_layout)                             \
  F(pango_cairo_font_map_get_default) F(pango_cairo_show_layout) F(pango_font_description_free)  \
  F(pango_font_description_new) F(pango_font_description_set_absolute_size)                      \
  F(pango_font_description_set_family) F(pango_font_description_set_style)                       \
  F(pango_font_description_set_weight)                                                           \
  F(pango_font_map_create_context) F(pango_layout_context_changed) F(pango_layout_get_baseline)  \
  F(pango_layout_get_context) F(pango_layout_get_extents) F(pango_layout_new)                    \
  F(pango_layout_set_font_description) F(pango_layout_set_text) F(pango_layout_set_width)        \
  F(pango_layout_set_wrap)

struct FigureFunctions {
#define CL50_FIGURE_FUNCTION(name) decltype(&::name) name = nullptr;
  CL50_FIGURE_FUNCTIONS(CL50_FIGURE_FUNCTION)
#undef CL50_FIGURE_FUNCTION
};

// The shared object loaded (cairo and pango come with it) and the Debian
// package that holds it.
constexpr const char* FigureLibraryName = "libpangocairo-1.0.so.0";
constexpr const char* FigureLibraryPackage = "libpangocairo-1.0-0";

// Loads the libraries on the first call and gives their functions; nullptr
// when they cannot be loaded.
const FigureFunctions* LoadFigureLibrary();
// The functions once LoadFigureLibrary has given them.
const FigureFunctions& FigureLibrary();

}  // namespace cl50
