#pragma once
// The results of `cl50 fit`, curve by curve as they are analysed, in one of
// four forms:
//   text  after a line of provenance (version, date, files), the report
//         "Limites de confiance" of the full-screen program, in UTF-8, each
//         curve's after a line naming its file and number;
//   csv   one row per curve and CLx under a header line (one per curve for
//         the Spearman–Kärber method; for the average of the models, the
//         rows of each model, then those of the average), each ending with
//         the version and the date;
//   csv2  the same with ";" between fields and a decimal comma;
//   json  one record holding the provenance and every curve's whole result.
// The CSV and JSON field names are documented in the manual page and stay
// as they are; numbers there are the shortest texts that read back to the
// same double.
#include <optional>
#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/input_files.h"
#include "cli/output_sink.h"
#include "model/number_format.h"
#include "engine/dose_response.h"
#include "engine/limits_analysis.h"
#include "reports/limits_report.h"
#include "reports/number_text.h"
#include "reports/provenance.h"

namespace cl50 {

struct FitOptions {
  DoseResponseOptions analysis;  // --control applies to curves whose file gives none
  LimitsMethod method = LimitsMethod::Probit;
  LimitsKind limits = LimitsKind::Fieller;  // of the models' CLx
  std::optional<double> trim;  // of the Spearman–Kärber method; empty: automatic
  std::vector<int> curves;
  OutputFormat format = OutputFormat::Text;
  NumberFormatSettings numbers;  // of the text report
  std::string output;
};

// What a curve contributes to the analysis and its result.
struct CurveAnalysis {
  const std::string* file = nullptr;
  const NumberedCurve* entry = nullptr;
  LimitsSettings settings;
  std::vector<DoseGroup> groups;
  CurveLimits limits;
  GroupCounts counts;
};

// The analysis `fit` makes of a curve of `file` with the options: the one
// its every output, and `cl50 report`, gives (pointing at `file` and
// `entry`).
CurveAnalysis AnalyseFitCurve(const FitOptions& options, const std::string& file,
                              const NumberedCurve& entry);

struct FitWriter {
  OutputSink* sink = nullptr;
  const FitOptions* options = nullptr;
  int written = 0;  // curves written so far
  // The rows left out of the file whose curves the text has reached, said
  // once before its first curve.
  const std::vector<FileProblem>* rowsSaid = nullptr;
  // CSV: its style, the version and date that end every row, and the
  // curve's rows as they are made (the parts before and after the CLx of a
  // row built once a curve), kept from curve to curve.
  CsvStyle style;
  std::string csvProvenance;
  std::string rows, head, tail;
  // Text: the lines of a curve's report, their room kept from curve to curve.
  ReportLineStore lines;
};

// The start of the output: the provenance line of the text, the CSV header,
// or the JSON record up to its list of curves (program, version, date,
// files).
FitWriter StartFitOutput(OutputSink& sink, const FitOptions& options, const Provenance& provenance);
// Analyses the curve and writes its result; false when it could not be
// analysed (its message is in the output).
bool WriteCurveAnalysis(FitWriter& writer, const std::string& file, const NumberedCurve& entry);
void FinishFitOutput(FitWriter& writer);

// "probit", "logit" or "cloglog".
const char* ModelName(ToleranceModel model);

}  // namespace cl50
