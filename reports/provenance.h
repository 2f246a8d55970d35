#pragma once
// Where a result comes from: the program's version, the date the output
// was made and the data it was made from. Every output of the analyses
// carries it: the text reports ("Limites de confiance", "Comparaison de
// courbes") in their first line when they are printed, saved or written by
// the command line, the CSV outputs in columns of every row, the JSON
// outputs in fields at the top. SOURCE_DATE_EPOCH fixes the date
// (platform/document_date.h), so that the same inputs give the same bytes.
#include <string>
#include <vector>

namespace cl50 {

// The program's version: the project's version, then the checkout's `git
// describe` in brackets when the program was built from one.
std::string ProgramVersionText();

struct Provenance {
  std::string version;             // ProgramVersionText()
  std::string date;                // ISO 8601, UTC: 2024-05-01T12:00:00Z
  std::vector<std::string> files;  // UTF-8: the data files, in the order read
};

// What the keyboard stands for among the data of a full-screen report.
constexpr const char* KeyboardSource = "(clavier)";

// The provenance of an output made now from `files`.
Provenance ProvenanceOf(std::vector<std::string> files);

// "cl50 1.0 (9ae658e), 2024-05-01T12:00:00Z, données : a.TOX, b.DAT"
// (UTF-8; the names as they are, none cut).
std::string ProvenanceLine(const Provenance& provenance);

}  // namespace cl50
