#pragma once
// The document of `cl50 report` as one self-contained HTML file: its CSS
// and its figures (inline SVG with real <text> elements) inside, nothing
// fetched from elsewhere. Read on a screen, its tables scroll sideways when
// the window is narrower than they are; printed, it takes A4 pages, tables
// and figures kept whole on a page, the page numbers at the foot.
#include <string>
#include <vector>

#include "graph/report_figure.h"
#include "reports/report_document.h"

namespace cl50 {

// `figures` holds one figure per slot of the document; empty when the
// figures could not be laid out (cairo and pango missing).
std::string ReportHtml(const ReportDocument& document, const std::vector<ReportFigure>& figures);

}  // namespace cl50
