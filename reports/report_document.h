#pragma once
// The document of `cl50 report` as a plain record of blocks, built from the
// analyses (reports/report_header.h, reports/curve_section.h,
// reports/comparison_section.h) and written as HTML or laid out on PDF
// pages by the command line: headings, paragraphs, lists of labelled
// values, tables, the places of the figures and the warnings, every text
// already in UTF-8 in the report's language. Nothing here knows a page or
// a markup: the writers decide how each kind of block looks.
#include <string>
#include <vector>

namespace cl50 {

enum class BlockKind { Heading, Paragraph, Fields, Table, Figure, Warning };

// A label and its value, one line of a list ("Date : 2024-05-01T12:00:00Z").
struct DocumentField {
  std::string label;
  std::string value;
  bool code = false;  // a digest, a command line: in a fixed-width font
};

// How a column's cells stand: words on the left, numbers on the right,
// codes (digests) on the left in a fixed-width font.
enum class ColumnKind { Text, Number, Code };

struct DocumentColumn {
  std::string heading;
  ColumnKind kind = ColumnKind::Number;
};

struct DocumentTable {
  std::string caption;  // above the table, what it holds; may be empty
  std::vector<DocumentColumn> columns;
  std::vector<std::vector<std::string>> rows;  // as many cells as columns
  std::vector<std::string> notes;              // under the table
};

struct DocumentBlock {
  BlockKind kind = BlockKind::Paragraph;
  int level = 1;     // of a heading: 1 the report's title, 2 a part, 3 a section
  std::string text;  // of a heading, a paragraph, a warning; a figure's caption
  std::vector<DocumentField> fields;
  DocumentTable table;
  int figure = -1;  // of a figure: its place in ReportDocument::figures
};

// What a figure shows: the curves of the report (their places among its
// analyses, from 0), each with its observed points, its fitted curve and
// the band of its fiducial limits; those of its own analysis, or, for the
// comparison's, of the comparison's separate lines.
struct FigureSlot {
  std::vector<int> curves;
  bool comparison = false;
};

struct ReportDocument {
  std::string languageCode;  // "fr" or "en", as HTML names languages
  std::string title;
  std::string author;     // may be empty
  std::string date;       // ISO 8601, as the header gives it
  std::string program;    // "cl50 1.0 (...)": what made it
  std::string pageLabel;  // the footer of a page: "Page {} sur {}"
  std::vector<DocumentBlock> blocks;
  std::vector<FigureSlot> figures;
};

void AddHeading(ReportDocument& document, int level, std::string text);
void AddParagraph(ReportDocument& document, std::string text);
void AddWarning(ReportDocument& document, std::string text);
void AddFields(ReportDocument& document, std::vector<DocumentField> fields);
void AddTable(ReportDocument& document, DocumentTable table);
// A figure of the curves, under its caption; returns its slot.
int AddFigure(ReportDocument& document, FigureSlot slot, std::string caption);

}  // namespace cl50
