// What `cl50 fit --format csv` does for each file: read a .TOX file of 50
// curves, analyse each with the engine and write its CSV rows. 1,000 such
// files in under 2 s of one core is 2 ms a file (bench/cli_bench.sh times
// the whole program and R on the same data).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cli/fit_output.h"
#include "cli/input_files.h"
#include "cli/output_sink.h"
#include "curves/tox_file.h"
#include "model/curve.h"
#include "platform/file_results.h"

namespace cl50 {

namespace {

// 50 curves of 8 points with partial mortalities, as an experiment gives them.
std::unique_ptr<CurveTable> ExperimentTable() {
  auto table = std::make_unique<CurveTable>();
  table->count = MaxCurves;
  for (int c = 0; c < MaxCurves; ++c) {
    Curve& curve = table->curves[c];
    curve.title = "Courbe " + std::to_string(c + 1);
    curve.abscissaTitle = "mg/l";
    curve.pointCount = 8;
    static const int16_t killed[8] = {0, 1, 3, 6, 10, 14, 17, 20};
    for (int i = 0; i < 8; ++i)
      curve.points[i] = {(1 + c % 7) * 0.5 * (i + 1), 20, killed[i]};
  }
  return table;
}

void BM_FitToxFileToCsv(benchmark::State& state) {
  char pattern[] = "/tmp/cl50-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string input = dir + "/EXPERIENCE.TOX";
  SaveToxFile(input, *ExperimentTable());
  FitOptions options;
  options.format = OutputFormat::Csv;
  OutputSink sink;
  OpenOutput(sink, dir + "/out.csv");
  FitWriter writer = StartFitOutput(sink, options, ProvenanceOf({input}));
  for (auto _ : state) {
    const InputCurves curves = ReadInputCurves(input, {});
    for (const NumberedCurve& entry : curves.curves) WriteCurveAnalysis(writer, input, entry);
  }
  FinishFitOutput(writer);
  CloseOutput(sink);
  TakeIoResult();
  std::filesystem::remove_all(dir);
  state.counters["curves"] = benchmark::Counter(static_cast<double>(state.iterations()) * MaxCurves,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FitToxFileToCsv)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace cl50
