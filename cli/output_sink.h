#pragma once
// Where a command's results go: standard output, or the file of -o, written
// in place of an old one only once complete (a replacement), so that a run
// that fails part way leaves the old file whole. Writes are gathered and go
// out in large blocks, whatever the number of curves. Anything written to a
// terminal shows the control characters of titles and names as visible
// escapes (platform/cp850.h, VisibleControls); text reports show them so
// wherever they go, CSV and JSON written to a file carry them by their own
// rules.
#include <span>
#include <string>
#include <string_view>

#include "platform/text_files.h"

namespace cl50 {

struct OutputSink {
  std::string name;  // as typed; empty: standard output
  bool toFile = false;
  TextOutputFile file;
  std::string pending;
  bool failed = false;
  bool visibleControls = false;
};

// False, after the message, when the file cannot be created.
bool OpenOutput(OutputSink& sink, const std::string& typedName);
void WriteOutput(OutputSink& sink, std::string_view text);
// Lines of a report (CP850), each as visible UTF-8 (Cp850ToVisibleUtf8)
// and a line end, converted straight into what goes out.
void WriteCp850Lines(OutputSink& sink, std::span<const std::string> lines);
// Sends what is left and closes the file; false, after the message, when
// something could not be written.
bool CloseOutput(OutputSink& sink);

}  // namespace cl50
