#pragma once
// The result of `cl50 compare` in one of four forms:
//   text  after a line of provenance (version, date, files), the report
//         "Comparaison de courbes" of the full-screen program, in UTF-8;
//   csv   one row per curve under a header line: the curve, its own line,
//         its relative potency and LC50 ratio against the first curve
//         (empty for the first), then the tests and the fits, the version
//         and the date, the same on every row;
//   csv2  the same with ";" between fields and a decimal comma;
//   json  one record holding the whole comparison.
// The CSV and JSON field names are documented in the manual page and stay
// as they are; numbers there are the shortest texts that read back to the
// same double.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/curve_option.h"
#include "model/curve.h"
#include "model/number_format.h"
#include "engine/curve_comparison.h"
#include "reports/provenance.h"

namespace cl50 {

struct CompareOptions {
  ComparisonOptions analysis;
  ControlGroup control;  // of the curves whose file gives none
  std::vector<CurveReference> curves;  // --curve, in their order
  bool ignoreUnits = false;            // --ignore-units: compare curves of different units
  OutputFormat format = OutputFormat::Text;
  NumberFormatSettings numbers;  // of the text report
  std::string output;
};

// One curve of the comparison as it was read.
struct ComparedInput {
  std::string file;  // as typed
  int number = 0;    // in its file, from 1
  Curve curve;
  std::vector<DoseGroup> groups;
  ControlGroup control;  // its file's, or --control
};

// Curves of different units have no potency between them: false, after
// naming both and the option of `command` that compares them anyway, when
// two units differ.
bool SameUnits(std::string_view command, std::span<const ComparedInput> inputs);

// The curves as the engine takes them (pointing into `inputs`).
std::vector<ComparedCurve> ComparedCurvesOf(std::span<const ComparedInput> inputs);

// The files of `inputs`, each once, in the order of their first curve.
std::vector<std::string> FilesOf(std::span<const ComparedInput> inputs);

// The whole output of the comparison `result` of `inputs`, with its
// provenance: the first line of the text, the last columns of the CSV, the
// first fields of the JSON.
std::string ComparisonOutput(const CompareOptions& options, std::span<const ComparedInput> inputs,
                             const CurveComparison& result, const Provenance& provenance);

}  // namespace cl50
