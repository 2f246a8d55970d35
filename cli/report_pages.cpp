#include "cli/report_pages.h"

#include <algorithm>
#include <numeric>

#include "reports/report_language.h"

namespace cl50 {

namespace {

// Sizes in points.
constexpr double ContentWidth = A4Width - 2 * PageMargin;
constexpr double ContentTop = PageMargin;
constexpr double ContentBottom = A4Height - PageMargin;
constexpr double BodySize = 10;
constexpr double TableSize = 8.5;
constexpr double NoteSize = 7.5;
constexpr double CaptionSize = 8.5;
constexpr double FooterSize = 8;
constexpr double HeadingSizes[] = {17, 13, 10.5};
constexpr double HeadingSpace[] = {0, 16, 10};
constexpr double ParagraphGap = 5;
constexpr double BlockGap = 8;
constexpr double CellPadding = 4;   // left and right of a cell's text
constexpr double CellLead = 2;      // above and below it
constexpr double FieldGap = 10;     // between a label and its value
constexpr double BoxPadding = 5;
constexpr double BoxBar = 3;        // the coloured bar of a warning
constexpr double StrongRule = 0.8;
constexpr double ThinRule = 0.3;
// About the height of a line of labelled values.
constexpr double FieldRow = 1.3 * BodySize;
// What a heading keeps with it of a heading that follows it.
constexpr double RoomAfterHeading = 48;
// A column of words or codes keeps at least this width.
constexpr double NarrowestColumn = 2 * CellPadding + 6 * TableSize;
// Labels take at most this part of the width.
constexpr double WidestLabel = 0.38;

constexpr FigureColour Ink{17, 17, 17};
constexpr FigureColour Grey{68, 68, 68};
constexpr FigureColour RuleGrey{204, 204, 204};
constexpr FigureColour WarningBar{204, 102, 0};
constexpr FigureColour WarningFill{255, 244, 229};

struct Flow {
  std::vector<PagePieces> pages;
  double y = ContentTop;

  Flow() { pages.emplace_back(); }
  double Room() const { return ContentBottom - y; }
  bool AtTop() const { return y <= ContentTop; }
  void NewPage() {
    pages.emplace_back();
    y = ContentTop;
  }
  // A new page unless `height` fits below (or the page is still empty).
  void Need(double height) {
    if (height > Room() && !AtTop()) NewPage();
  }
  void Add(PagePiece piece) { pages.back().push_back(std::move(piece)); }
};

TextBlockStyle Style(double size, double width, bool bold = false) {
  TextBlockStyle style;
  style.size = size;
  style.width = width;
  style.bold = bold;
  return style;
}

PagePiece Text(std::string text, const TextBlockStyle& style, FigurePoint at,
               FigureColour colour = Ink) {
  PagePiece piece;
  piece.kind = PieceKind::Text;
  piece.text = std::move(text);
  piece.style = style;
  piece.at = at;
  piece.colour = colour;
  return piece;
}

// A rule (`height` its thickness, centred on `at`'s line) or a box.
PagePiece Shape(PieceKind kind, FigurePoint at, double width, double height, FigureColour colour) {
  PagePiece piece;
  piece.kind = kind;
  piece.at = at;
  piece.width = width;
  piece.height = height;
  piece.colour = colour;
  return piece;
}

PagePiece Rule(FigurePoint at, double length, double thickness, FigureColour colour) {
  return Shape(PieceKind::Rule, at, length, thickness, colour);
}

PagePiece Box(FigurePoint at, double width, double height, FigureColour colour) {
  return Shape(PieceKind::Box, at, width, height, colour);
}

double HeightOf(const std::string& text, const TextBlockStyle& style) {
  return MeasureTextBlock(text, style).height;
}

// --- headings, paragraphs, warnings -------------------------------------------------

// A heading goes to the next page with what follows it: as much of the
// next block as has to stand with it (`lead`).
void AddHeading(Flow& flow, const DocumentBlock& block, double lead) {
  const int level = std::clamp(block.level, 1, 3);
  const TextBlockStyle style = Style(HeadingSizes[level - 1], ContentWidth, true);
  const double height = HeightOf(block.text, style);
  if (!flow.AtTop()) flow.y += HeadingSpace[level - 1];
  flow.Need(height + 7 + lead);
  flow.Add(Text(block.text, style, {PageMargin, flow.y}));
  flow.y += height + 3;
  if (level == 2) {
    flow.Add(Rule({PageMargin, flow.y}, ContentWidth, ThinRule, Grey));
    flow.y += 4;
  }
}

void AddParagraph(Flow& flow, const std::string& text, double size, FigureColour colour,
                  bool italic = false) {
  TextBlockStyle style = Style(size, ContentWidth);
  style.italic = italic;
  const double height = HeightOf(text, style);
  flow.Need(height);
  flow.Add(Text(text, style, {PageMargin, flow.y}, colour));
  flow.y += height + ParagraphGap;
}

const TextBlockStyle WarningStyle() { return Style(BodySize, ContentWidth - BoxBar - 2 * BoxPadding); }

double WarningHeight(const std::string& shown) { return HeightOf(shown, WarningStyle()) + 2 * BoxPadding; }

void AddWarning(Flow& flow, const std::string& text) {
  const TextBlockStyle style = WarningStyle();
  const std::string shown = "⚠ " + text;
  const double height = WarningHeight(shown);
  flow.Need(height);
  flow.Add(Box({PageMargin, flow.y}, ContentWidth, height, WarningFill));
  flow.Add(Box({PageMargin, flow.y}, BoxBar, height, WarningBar));
  flow.Add(Text(shown, style, {PageMargin + BoxBar + BoxPadding, flow.y + BoxPadding}));
  flow.y += height + ParagraphGap;
}

// --- labelled values ----------------------------------------------------------------

TextBlockStyle ValueStyle(const DocumentField& field, double width) {
  TextBlockStyle style = Style(field.code ? BodySize - 1 : BodySize, width);
  style.code = field.code;
  return style;
}

void AddFields(Flow& flow, const std::vector<DocumentField>& fields) {
  double labelWidth = 0;
  for (const DocumentField& field : fields)
    labelWidth = std::max(labelWidth, MeasureTextBlock(field.label, Style(BodySize, 0, true)).width);
  labelWidth = std::min(labelWidth, WidestLabel * ContentWidth);
  const double valueLeft = PageMargin + labelWidth + FieldGap;
  const double valueWidth = ContentWidth - labelWidth - FieldGap;
  for (const DocumentField& field : fields) {
    const TextBlockStyle label = Style(BodySize, labelWidth, true);
    const TextBlockStyle value = ValueStyle(field, valueWidth);
    const double height = std::max(HeightOf(field.label, label), HeightOf(field.value, value));
    flow.Need(height);
    flow.Add(Text(field.label, label, {PageMargin, flow.y}));
    flow.Add(Text(field.value, value, {valueLeft, flow.y}));
    flow.y += height + 1.5;
  }
  flow.y += BlockGap - 1.5;
}

// --- tables -------------------------------------------------------------------------

TextBlockStyle CellStyle(ColumnKind kind, double width, bool heading) {
  TextBlockStyle style = Style(kind == ColumnKind::Code ? TableSize - 0.5 : TableSize, width, heading);
  style.code = kind == ColumnKind::Code && !heading;
  return style;
}

double WidestWord(const std::string& text, const TextBlockStyle& style) {
  double widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    widest = std::max(widest, MeasureTextBlock(text.substr(start, end - start), style).width);
    start = end + 1;
  }
  return widest;
}

// Each column as wide as its widest cell and its heading on one line when
// the table fits so; else headings wrap at blanks; what is still too wide
// comes off the columns of words and codes, which wrap.
std::vector<double> ColumnWidths(const DocumentTable& table) {
  const std::size_t n = table.columns.size();
  std::vector<double> cells(n, 0), headings(n, 0), words(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    const DocumentColumn& column = table.columns[c];
    const TextBlockStyle heading = CellStyle(column.kind, 0, true);
    headings[c] = MeasureTextBlock(column.heading, heading).width;
    words[c] = WidestWord(column.heading, heading);
    for (const std::vector<std::string>& row : table.rows)
      if (c < row.size())
        cells[c] = std::max(cells[c], MeasureTextBlock(row[c], CellStyle(column.kind, 0, false)).width);
  }
  std::vector<double> widths(n);
  for (std::size_t c = 0; c < n; ++c) widths[c] = std::max(cells[c], headings[c]) + 2 * CellPadding;
  auto total = [&] { return std::accumulate(widths.begin(), widths.end(), 0.0); };
  if (total() <= ContentWidth) return widths;
  for (std::size_t c = 0; c < n; ++c) widths[c] = std::max(cells[c], words[c]) + 2 * CellPadding;
  // Words first, down to a few characters; codes (digests) only then.
  for (ColumnKind kind : {ColumnKind::Text, ColumnKind::Code}) {
    const double excess = total() - ContentWidth;
    if (excess <= 0) break;
    double shrinkable = 0;
    for (std::size_t c = 0; c < n; ++c)
      if (table.columns[c].kind == kind) shrinkable += widths[c] - NarrowestColumn;
    for (std::size_t c = 0; c < n && shrinkable > 0; ++c) {
      if (table.columns[c].kind != kind) continue;
      const double share = (widths[c] - NarrowestColumn) / shrinkable;
      widths[c] = std::max(widths[c] - std::min(excess, shrinkable) * share, NarrowestColumn);
    }
  }
  return widths;
}

struct TableRow {
  std::vector<std::string> cells;
  double height = 0;
  bool heading = false;
};

TableRow MeasuredRow(const DocumentTable& table, const std::vector<double>& widths,
                     std::vector<std::string> cells, bool heading) {
  TableRow row{std::move(cells), 0, heading};
  for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
    const TextBlockStyle style = CellStyle(table.columns[c].kind, widths[c] - 2 * CellPadding, heading);
    row.height = std::max(row.height, HeightOf(row.cells[c], style));
  }
  row.height += 2 * CellLead;
  return row;
}

void PlaceRow(Flow& flow, const DocumentTable& table, const std::vector<double>& widths,
              const TableRow& row, double tableWidth, bool last) {
  double x = PageMargin;
  for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
    const ColumnKind kind = table.columns[c].kind;
    const TextBlockStyle style = CellStyle(kind, widths[c] - 2 * CellPadding, row.heading);
    double left = x + CellPadding;
    // Numbers, and the headings over them, stand on the right of their column.
    if (kind == ColumnKind::Number)
      left = x + widths[c] - CellPadding - MeasureTextBlock(row.cells[c], style).width;
    flow.Add(Text(row.cells[c], style, {left, flow.y + CellLead}));
    x += widths[c];
  }
  flow.y += row.height;
  const bool strong = row.heading || last;
  flow.Add(Rule({PageMargin, flow.y}, tableWidth, strong ? StrongRule : ThinRule,
                strong ? Ink : RuleGrey));
}

struct MeasuredTable {
  std::vector<double> widths;
  double width = 0;
  double caption = 0;  // the height of the caption and its gap
  TableRow heading;
  std::vector<TableRow> rows;
  double height = 0;  // caption, rules, rows and notes
};

constexpr double NoteGap = 1;
constexpr double CaptionGap = 2;

TextBlockStyle TableCaptionStyle() { return Style(TableSize + 0.5, ContentWidth, true); }

MeasuredTable MeasureTable(const DocumentTable& table) {
  MeasuredTable m;
  m.widths = ColumnWidths(table);
  m.width = std::accumulate(m.widths.begin(), m.widths.end(), 0.0);
  std::vector<std::string> headings;
  for (const DocumentColumn& column : table.columns) headings.push_back(column.heading);
  m.heading = MeasuredRow(table, m.widths, headings, true);
  if (!table.caption.empty()) m.caption = HeightOf(table.caption, TableCaptionStyle()) + CaptionGap;
  m.height = m.caption + m.heading.height + StrongRule + 2;
  for (const std::vector<std::string>& cells : table.rows) {
    m.rows.push_back(MeasuredRow(table, m.widths, cells, false));
    m.height += m.rows.back().height;
  }
  for (const std::string& text : table.notes) m.height += HeightOf(text, Style(NoteSize, ContentWidth)) + NoteGap;
  return m;
}

// A table kept whole on a page: one no taller than a page less the room of
// its heading.
bool KeptWhole(const MeasuredTable& m) { return m.height <= ContentBottom - ContentTop - RoomAfterHeading; }

void AddTable(Flow& flow, const DocumentTable& table) {
  const MeasuredTable m = MeasureTable(table);
  // Whole on this page or the next; longer, from here on over the next
  // pages, under its headings repeated.
  flow.Need(KeptWhole(m) ? m.height
                         : m.caption + m.heading.height + (m.rows.empty() ? 0 : m.rows[0].height));
  if (!table.caption.empty()) {
    flow.Add(Text(table.caption, TableCaptionStyle(), {PageMargin, flow.y}));
    flow.y += m.caption;
  }
  auto startPart = [&] {
    flow.Add(Rule({PageMargin, flow.y}, m.width, StrongRule, Ink));
    PlaceRow(flow, table, m.widths, m.heading, m.width, false);
  };
  startPart();
  for (std::size_t r = 0; r < m.rows.size(); ++r) {
    if (m.rows[r].height > flow.Room() && r > 0) {
      flow.NewPage();
      startPart();
    }
    PlaceRow(flow, table, m.widths, m.rows[r], m.width, r + 1 == m.rows.size());
  }
  flow.y += 2;
  const TextBlockStyle note = Style(NoteSize, ContentWidth);
  for (const std::string& text : table.notes) {
    const double h = HeightOf(text, note);
    flow.Need(h);
    flow.Add(Text(text, note, {PageMargin, flow.y}, Grey));
    flow.y += h + NoteGap;
  }
  flow.y += BlockGap;
}

// --- figures ------------------------------------------------------------------------

TextBlockStyle CaptionStyle() {
  TextBlockStyle caption = Style(CaptionSize, ContentWidth);
  caption.italic = true;
  return caption;
}

void AddFigure(Flow& flow, const DocumentBlock& block, double width, double height) {
  const TextBlockStyle caption = CaptionStyle();
  const double captionHeight = HeightOf(block.text, caption);
  flow.Need(height + 4 + captionHeight);
  PagePiece figure;
  figure.kind = PieceKind::Figure;
  figure.at = {PageMargin + (ContentWidth - width) / 2, flow.y};
  figure.width = width;
  figure.height = height;
  figure.figure = block.figure;
  flow.Add(figure);
  flow.y += height + 4;
  flow.Add(Text(block.text, caption, {PageMargin, flow.y}, Grey));
  flow.y += captionHeight + BlockGap + 4;
}

// How much of a block must stand on the page of the heading before it.
double LeadHeight(const DocumentBlock& block, double figureHeight) {
  switch (block.kind) {
    case BlockKind::Heading: return RoomAfterHeading;
    case BlockKind::Paragraph: return HeightOf(block.text, Style(BodySize, ContentWidth));
    case BlockKind::Warning: return WarningHeight("⚠ " + block.text);
    case BlockKind::Fields: return FieldRow * static_cast<double>(block.fields.size());
    case BlockKind::Table: {
      const MeasuredTable m = MeasureTable(block.table);
      return KeptWhole(m) ? m.height
                          : m.caption + m.heading.height + (m.rows.empty() ? 0 : m.rows[0].height);
    }
    case BlockKind::Figure: return figureHeight + 4 + HeightOf(block.text, CaptionStyle());
  }
  return 0;
}

void AddFooters(std::vector<PagePieces>& pages, const std::string& label) {
  const std::string total = std::to_string(pages.size());
  const TextBlockStyle style = Style(FooterSize, 0);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string text = Fill(label, {std::to_string(p + 1), total});
    const TextBlockExtent extent = MeasureTextBlock(text, style);
    pages[p].push_back(Text(text, style, {(A4Width - extent.width) / 2, FooterBaseline - extent.baseline}, Grey));
  }
}

}  // namespace

std::vector<PagePieces> LayOutReportPages(const ReportDocument& document, double figureWidth,
                                          double figureHeight) {
  Flow flow;
  const std::vector<DocumentBlock>& blocks = document.blocks;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const DocumentBlock& block = blocks[b];
    switch (block.kind) {
      case BlockKind::Heading:
        AddHeading(flow, block, b + 1 < blocks.size() ? LeadHeight(blocks[b + 1], figureHeight) : 0);
        break;
      case BlockKind::Paragraph: AddParagraph(flow, block.text, BodySize, Ink); break;
      case BlockKind::Warning: AddWarning(flow, block.text); break;
      case BlockKind::Fields: AddFields(flow, block.fields); break;
      case BlockKind::Table: AddTable(flow, block.table); break;
      case BlockKind::Figure: AddFigure(flow, block, figureWidth, figureHeight); break;
    }
  }
  AddFooters(flow.pages, document.pageLabel);
  return flow.pages;
}

}  // namespace cl50
