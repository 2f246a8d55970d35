#include "cli/output_sink.h"

#include <unistd.h>

#include <cstdio>

#include "cli/diagnostics.h"
#include "cli/input_files.h"
#include "platform/cp850.h"
#include "platform/file_results.h"

namespace cl50 {

namespace {

// A mebibyte a write: the file system takes larger blocks for much less than
// 64 KiB ones (a tenth of a batch's time for the text report).
constexpr std::size_t BlockSize = 1 << 20;

void Flush(OutputSink& sink) {
  if (sink.pending.empty() || sink.failed) {
    sink.pending.clear();
    return;
  }
  if (sink.toFile) {
    sink.failed = !WriteTextPart(sink.file, sink.pending);
  } else {
    sink.failed =
        std::fwrite(sink.pending.data(), 1, sink.pending.size(), stdout) != sink.pending.size();
  }
  sink.pending.clear();
}

void ReportFailure(const OutputSink& sink) {
  const int code = TakeIoResult();
  if (!sink.toFile) {
    ReportProblem("erreur d'écriture sur la sortie standard");
  } else {
    ReportFileProblem(sink.name, 0, FileFailureText(Utf8ToCp850(sink.name), code));
  }
}

}  // namespace

bool OpenOutput(OutputSink& sink, const std::string& typedName) {
  sink.name = typedName;
  sink.toFile = !typedName.empty();
  sink.visibleControls = !sink.toFile && isatty(STDOUT_FILENO);
  if (!sink.toFile) return true;
  std::string name;
  if (!FileNameForFiles(typedName, name)) return false;
  if (CreateTextReplacement(sink.file, name)) return true;
  ReportFailure(sink);
  return false;
}

void WriteOutput(OutputSink& sink, std::string_view text) {
  if (sink.visibleControls) {
    AppendVisibleControls(sink.pending, text, "\n");
  } else {
    sink.pending += text;
  }
  if (sink.pending.size() >= BlockSize) Flush(sink);
}

void WriteCp850Lines(OutputSink& sink, std::span<const std::string> lines) {
  // The converted text holds no control character for a terminal to obey.
  // The room of the longest text first (four bytes a byte and the line
  // ends), then each line written in place, the rest cut back.
  std::size_t room = 0;
  for (const std::string& line : lines) room += 4 * line.size() + 1;
  const std::size_t start = sink.pending.size();
  sink.pending.resize(start + room);
  char* to = sink.pending.data() + start;
  for (const std::string& line : lines) {
    to = WriteCp850AsVisibleUtf8(to, line);
    *to++ = '\n';
  }
  sink.pending.resize(static_cast<std::size_t>(to - sink.pending.data()));
  if (sink.pending.size() >= BlockSize) Flush(sink);
}

bool CloseOutput(OutputSink& sink) {
  Flush(sink);
  bool ok = !sink.failed;
  if (sink.toFile) {
    ok = CloseTextOutput(sink.file) && ok;  // after a failed write the old file stays
  } else {
    ok = std::fflush(stdout) == 0 && ok;
  }
  if (!ok) ReportFailure(sink);
  return ok;
}

}  // namespace cl50
