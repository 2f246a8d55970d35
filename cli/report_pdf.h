#pragma once
// The document of `cl50 report` as a PDF file: A4 pages laid out by
// cli/report_pages.h, drawn by cairo with pango's texts (selectable, the
// fonts embedded), the figures drawn as the figures for documents are,
// the title, author, program and date in the file's information.
#include <string>
#include <vector>

#include "graph/report_figure.h"
#include "reports/report_document.h"

namespace cl50 {

// The bytes of the file; empty when cairo could not make it or cairo and
// pango are not on the machine. `figures` holds one figure per slot.
std::string ReportPdf(const ReportDocument& document, const std::vector<ReportFigure>& figures);

}  // namespace cl50
