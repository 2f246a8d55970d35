#include "cli/report_html.h"

#include <algorithm>

#include "cli/report_figures.h"
#include "graph/figure_scene.h"
#include "platform/svg_writer.h"

namespace cl50 {

namespace {

constexpr double PointsPerMm = 72 / 25.4;

// The style of the page: A4 in print, tables and figures never cut, the
// numbers right-aligned in the figures' font.
const char Style[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #fff; color: #111;
  font: 10.5pt/1.4 "DejaVu Sans", Verdana, Arial, Helvetica, sans-serif; }
main { max-width: 180mm; margin: 0 auto; padding: 10mm 6mm 16mm; }
h1 { font-size: 18pt; margin: 0 0 0.5em; }
h2 { font-size: 14pt; margin: 1.6em 0 0.5em; padding-bottom: 0.15em; border-bottom: 1px solid #888; }
h3 { font-size: 11.5pt; margin: 1.1em 0 0.4em; }
h1, h2, h3 { break-after: avoid; page-break-after: avoid; }
p { margin: 0.4em 0; }
dl { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.15em 1em; margin: 0.5em 0; }
dt { font-weight: bold; }
dd { margin: 0; overflow-wrap: anywhere; }
.code { font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: 0.9em; }
dd.code, td.code { overflow-wrap: anywhere; word-break: break-all; }
.table { margin: 0.6em 0 0.9em; overflow-x: auto; break-inside: avoid; page-break-inside: avoid; }
table { border-collapse: collapse; font-size: 9.5pt; }
caption { caption-side: top; text-align: left; font-weight: bold; padding: 0 0 0.25em; }
th, td { padding: 0.2em 0.45em; vertical-align: top; border-bottom: 1px solid #ddd; text-align: left; }
thead th { border-top: 1.5px solid #333; border-bottom: 1.5px solid #333; }
tbody tr:last-child td { border-bottom: 1.5px solid #333; }
th.number, td.number { text-align: right; font-variant-numeric: tabular-nums; }
td.number { white-space: nowrap; }
.notes { margin: 0.25em 0 0; font-size: 8.5pt; color: #444; }
.warning { margin: 0.4em 0; padding: 0.35em 0.7em; border-left: 4px solid #c60; background: #fff4e5; }
figure { margin: 1em 0; text-align: center; break-inside: avoid; page-break-inside: avoid; }
figure svg { max-width: 100%; height: auto; }
figcaption { margin-top: 0.3em; font-size: 9pt; font-style: italic; color: #333; text-align: left; }
@page { size: A4; margin: 16mm 15mm 18mm; }
@media print {
  main { max-width: none; padding: 0; }
  .table { overflow: visible; }
}
)";

std::string Escaped(const std::string& text) { return XmlEscaped(text); }

// A CSS string: quotes and backslashes escaped, and no "<" that could
// close the style element.
std::string CssString(const std::string& text) {
  std::string css = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') css += '\\';
    if (c == '<') {
      css += "\\3C ";
      continue;
    }
    css += c;
  }
  return css + "\"";
}

// The page numbers printed at the foot: "Page {} sur {}" as CSS.
std::string PageFooter(const std::string& label) {
  std::string content;
  std::size_t start = 0;
  const char* counters[] = {"counter(page)", "counter(pages)"};
  int next = 0;
  for (std::size_t at = label.find("{}"); at != std::string::npos && next < 2;
       start = at + 2, at = label.find("{}", start)) {
    content += CssString(label.substr(start, at - start)) + " " + counters[next++] + " ";
  }
  content += CssString(label.substr(start));
  return "@page { @bottom-center { content: " + content +
         "; font: 8pt \"DejaVu Sans\", Verdana, sans-serif; color: #555; } }\n";
}

const char* CellClass(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Number: return " class=\"number\"";
    case ColumnKind::Code: return " class=\"code\"";
    case ColumnKind::Text: break;
  }
  return "";
}

std::string TableHtml(const DocumentTable& table) {
  std::string html = "<div class=\"table\"><table>\n";
  if (!table.caption.empty()) html += "<caption>" + Escaped(table.caption) + "</caption>\n";
  html += "<thead><tr>";
  for (const DocumentColumn& column : table.columns)
    html += std::string("<th") + CellClass(column.kind) + " scope=\"col\">" + Escaped(column.heading) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const std::vector<std::string>& row : table.rows) {
    html += "<tr>";
    for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c)
      html += std::string("<td") + CellClass(table.columns[c].kind) + ">" + Escaped(row[c]) + "</td>";
    html += "</tr>\n";
  }
  html += "</tbody></table>\n";
  for (const std::string& note : table.notes) html += "<p class=\"notes\">" + Escaped(note) + "</p>\n";
  return html + "</div>\n";
}

std::string FieldsHtml(const std::vector<DocumentField>& fields) {
  std::string html = "<dl>\n";
  for (const DocumentField& field : fields)
    html += "<dt>" + Escaped(field.label) + "</dt><dd" + (field.code ? " class=\"code\"" : "") + ">" +
            Escaped(field.value) + "</dd>\n";
  return html + "</dl>\n";
}

// The figure as SVG inside the page: its ids its own, without the XML
// declaration of a file.
std::string FigureHtml(const DocumentBlock& block, const std::vector<ReportFigure>& figures) {
  std::string html = "<figure>\n";
  if (block.figure >= 0 && static_cast<std::size_t>(block.figure) < figures.size()) {
    const FigureScene scene =
        LayOutReportFigure(figures[static_cast<std::size_t>(block.figure)],
                           ReportFigureWidthMm * PointsPerMm, ReportFigureHeightMm * PointsPerMm);
    std::string svg = FigureSceneSvg(scene, ReportFigureWidthMm, ReportFigureHeightMm,
                                     "cl50-figure-" + std::to_string(block.figure + 1));
    if (svg.starts_with("<?xml")) svg.erase(0, svg.find('\n') + 1);
    html += svg;
  }
  return html + "<figcaption>" + Escaped(block.text) + "</figcaption>\n</figure>\n";
}

std::string BlockHtml(const DocumentBlock& block, const std::vector<ReportFigure>& figures) {
  switch (block.kind) {
    case BlockKind::Heading: {
      const std::string tag = "h" + std::to_string(std::clamp(block.level, 1, 3));
      return "<" + tag + ">" + Escaped(block.text) + "</" + tag + ">\n";
    }
    case BlockKind::Paragraph: return "<p>" + Escaped(block.text) + "</p>\n";
    case BlockKind::Warning: return "<p class=\"warning\">⚠ " + Escaped(block.text) + "</p>\n";
    case BlockKind::Fields: return FieldsHtml(block.fields);
    case BlockKind::Table: return TableHtml(block.table);
    case BlockKind::Figure: return FigureHtml(block, figures);
  }
  return "";
}

}  // namespace

std::string ReportHtml(const ReportDocument& document, const std::vector<ReportFigure>& figures) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"" + document.languageCode + "\">\n<head>\n";
  // Void elements closed, so that the page is also well-formed XML.
  html += "<meta charset=\"utf-8\"/>\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  html += "<title>" + Escaped(document.title) + "</title>\n";
  if (!document.author.empty()) html += "<meta name=\"author\" content=\"" + Escaped(document.author) + "\"/>\n";
  html += "<meta name=\"generator\" content=\"" + Escaped(document.program) + "\"/>\n";
  html += "<meta name=\"date\" content=\"" + Escaped(document.date) + "\"/>\n";
  html += std::string("<style>") + Style + PageFooter(document.pageLabel) + "</style>\n";
  html += "</head>\n<body>\n<main>\n";
  for (const DocumentBlock& block : document.blocks) html += BlockHtml(block, figures);
  return html + "</main>\n</body>\n</html>\n";
}

}  // namespace cl50
