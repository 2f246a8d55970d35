#include "reports/report_document.h"

#include <utility>

namespace cl50 {

namespace {

DocumentBlock& Add(ReportDocument& document, BlockKind kind) {
  DocumentBlock& block = document.blocks.emplace_back();
  block.kind = kind;
  return block;
}

}  // namespace

void AddHeading(ReportDocument& document, int level, std::string text) {
  DocumentBlock& block = Add(document, BlockKind::Heading);
  block.level = level;
  block.text = std::move(text);
}

void AddParagraph(ReportDocument& document, std::string text) {
  Add(document, BlockKind::Paragraph).text = std::move(text);
}

void AddWarning(ReportDocument& document, std::string text) {
  Add(document, BlockKind::Warning).text = std::move(text);
}

void AddFields(ReportDocument& document, std::vector<DocumentField> fields) {
  if (fields.empty()) return;
  Add(document, BlockKind::Fields).fields = std::move(fields);
}

void AddTable(ReportDocument& document, DocumentTable table) {
  Add(document, BlockKind::Table).table = std::move(table);
}

int AddFigure(ReportDocument& document, FigureSlot slot, std::string caption) {
  const int place = static_cast<int>(document.figures.size());
  document.figures.push_back(std::move(slot));
  DocumentBlock& block = Add(document, BlockKind::Figure);
  block.text = std::move(caption);
  block.figure = place;
  return place;
}

}  // namespace cl50
