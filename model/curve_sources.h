#pragma once
// Where the curves of the table were taken from, for the first line of the
// reports that are printed or saved: the data files that "Lit" and
// "Ajoute" read, in their order ("Lit" starts the list again), and the
// keyboard. Names as the file prompt took them (CP850); an empty name
// stands for curves typed at the keyboard.
#include <string>
#include <vector>

namespace cl50 {

struct CurveSourceList {
  std::vector<std::string> names;

  bool operator==(const CurveSourceList&) const = default;
};

extern CurveSourceList CurveSources;

// Start-up state: no source.
void ResetCurveSources();

// Curves came into the table from `name` (empty: the keyboard), in place
// of the table's curves when `replacing`, after them otherwise; a source
// noted before is not noted twice.
void NoteCurveSource(const std::string& name, bool replacing);

}  // namespace cl50
