#include "curves/data_files.h"

#include "curves/csv_file.h"
#include "curves/curve_entry.h"
#include "curves/dat_file.h"
#include "curves/input_source.h"
#include "curves/tox_file.h"
#include "model/curve.h"
#include "model/curve_sources.h"
#include "model/data_location.h"
#include "platform/file_paths.h"
#include "tui/form.h"
#include "tui/io_checks.h"
#include "tui/screen.h"

namespace cl50 {

namespace {

// Curves from the file of the kind asked, into the table from curve `first`
// on; `cancelled` after Esc.
void ReadCurvesFile(int first, bool& cancelled) {
  if (InputSource.fileKind == 'A') {
    ReadDatFile(first, cancelled);
  } else if (InputSource.fileKind == 'C') {
    ReadCsvCurves(first, cancelled);
  } else {
    ReadToxFile(first, cancelled);
  }
}

// Curves from the source the user names, into the table from curve `first`
// on (1 replaces, count + 1 appends); the source is noted for the reports.
void TakeCurvesIn(int first) {
  bool cancelled;
  AskInputSource(cancelled);
  if (cancelled) return;
  if (!InputSource.inputFromFile) {
    if (EnterCurves(first)) NoteCurveSource("", first == 1);
    return;
  }
  ReadCurvesFile(first, cancelled);
  // The file prompt keeps the name it read in the default file name.
  if (!cancelled && !IoChecks.errorFlag) NoteCurveSource(DataLocation.defaultFileName, first == 1);
}

}  // namespace

void ReadCommand() { TakeCurvesIn(1); }

void AddCurvesCommand() { TakeCurvesIn(Curves.count + 1); }

// The kind of file, the one of the last read by default; the default name
// takes the kind's suffix in place of its own.
void SaveCommand() {
  DrawFrame("", 5, 7, 15, 66, SingleLine, true);
  char kind = InputSource.fileKind;
  bool escaped;
  AskChoice(6, 23, "Fichier Binaire, ASCII ou CSV ?", "BAC", kind, escaped);
  if (escaped) return;
  const PathParts parts = SplitPath(DataLocation.defaultFileName);
  DataLocation.defaultFileName = parts.directory + parts.name + "." + SuffixOfKind(kind);
  if (kind == 'B')
    WriteToxFile();
  else if (kind == 'A')
    WriteDatFile();
  else
    WriteCsvCurves();
}

}  // namespace cl50
