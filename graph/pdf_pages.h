#pragma once
// A PDF file of pages of one size drawn with cairo, its information (title,
// author, the program that made it, the date) set: the file form of the
// figures for documents and of the report's pages. The date given makes
// the same pages give the same bytes.
#include <cairo.h>

#include <functional>
#include <string>

namespace cl50 {

struct PdfInformation {
  std::string title;
  std::string author;        // may be empty
  std::string creator;       // may be empty
  std::string creationDate;  // ISO 8601; empty: the time it is made
};

// Calls `draw` for each page in turn (0 to pageCount - 1) on a context whose
// units are points from the page's top left corner. The bytes of the file;
// empty when cairo could not make it or is not on the machine.
std::string PdfPagesBytes(double width, double height, int pageCount, const PdfInformation& information,
                          const std::function<void(cairo_t*, int)>& draw);

}  // namespace cl50
