#include "graph/pdf_pages.h"

#include "platform/figure_library.h"

namespace cl50 {

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetInformation(cairo_surface_t* surface, const PdfInformation& information) {
  const auto set = [&](cairo_pdf_metadata_t key, const std::string& value) {
    if (!value.empty()) FigureLibrary().cairo_pdf_surface_set_metadata(surface, key, value.c_str());
  };
  set(CAIRO_PDF_METADATA_TITLE, information.title);
  set(CAIRO_PDF_METADATA_AUTHOR, information.author);
  set(CAIRO_PDF_METADATA_CREATOR, information.creator);
  set(CAIRO_PDF_METADATA_CREATE_DATE, information.creationDate);
}

}  // namespace

std::string PdfPagesBytes(double width, double height, int pageCount, const PdfInformation& information,
                          const std::function<void(cairo_t*, int)>& draw) {
  if (LoadFigureLibrary() == nullptr) return "";
  std::string bytes;
  cairo_surface_t* surface =
      FigureLibrary().cairo_pdf_surface_create_for_stream(AppendToString, &bytes, width, height);
  SetInformation(surface, information);
  cairo_t* cr = FigureLibrary().cairo_create(surface);
  for (int page = 0; page < pageCount; ++page) {
    FigureLibrary().cairo_save(cr);
    draw(cr, page);
    FigureLibrary().cairo_restore(cr);
    FigureLibrary().cairo_show_page(cr);
  }
  const bool drawn = FigureLibrary().cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  FigureLibrary().cairo_destroy(cr);
  FigureLibrary().cairo_surface_finish(surface);
  const bool finished = FigureLibrary().cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  FigureLibrary().cairo_surface_destroy(surface);
  return drawn && finished ? bytes : "";
}

}  // namespace cl50
