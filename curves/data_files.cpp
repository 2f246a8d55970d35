#include "curves/data_files.h"

#include "curves/curve.h"
#include "curves/curve_entry.h"
#include "curves/input_source.h"

namespace {

// Curves from the source the user names, into the table from curve `first`
// on (1 replaces, count + 1 appends).
void TakeCurvesIn(int first) {
  bool cancelled;
  AskInputSource(cancelled);
  if (cancelled) return;
  if (!InputFromFile) {
    EnterCurves(first);
    return;
  }
  if (AsciiFiles) {
    // ASCII file: ReadDatFile (first, cancelled) goes here. Until the .DAT
    // reader exists the command returns to the menu.
    return;
  }
  // Binary file: ReadToxFile (first, cancelled) goes here. Until the .TOX
  // reader exists the command returns to the menu.
}

}  // namespace

void ReadCommand() { TakeCurvesIn(1); }

void AddCurvesCommand() { TakeCurvesIn(Curves.count + 1); }

// Not built yet: the command returns to the menu.
void SaveCommand() {}
