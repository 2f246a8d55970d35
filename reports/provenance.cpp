#include "reports/provenance.h"

#include <utility>

#include "platform/document_date.h"

namespace cl50 {

// Written at build time (cmake/version.cmake).
extern const char ProgramVersion[];
extern const char SourceDescription[];

std::string ProgramVersionText() {
  std::string text = ProgramVersion;
  if (SourceDescription[0] != '\0') text += std::string(" (") + SourceDescription + ")";
  return text;
}

Provenance ProvenanceOf(std::vector<std::string> files) {
  return {ProgramVersionText(), Iso8601Utc(DocumentTime()), std::move(files)};
}

std::string ProvenanceLine(const Provenance& provenance) {
  std::string line = "cl50 " + provenance.version + ", " + provenance.date + ", données :";
  for (std::size_t i = 0; i < provenance.files.size(); ++i)
    line += (i == 0 ? " " : ", ") + provenance.files[i];
  if (provenance.files.empty()) line += " aucune";
  return line;
}

}  // namespace cl50
