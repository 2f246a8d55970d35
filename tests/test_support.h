#pragma once
// Support shared by the test files: scratch directories, whole files as
// bytes, lines joined with CR LF, environment variables set for one scope,
// the printer pointed at a file, the provenance line of the outputs at a
// fixed date, and a curve told apart by its fit results.
// The scripted console is in tests/harness.h.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <clocale>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/dose_groups.h"
#include "model/curve.h"
#include "platform/cp850.h"
#include "reports/provenance.h"
#include "tui/report.h"
#include "platform/printer.h"

namespace cl50 {

// Whether a scratch directory is also the current directory while it lasts.
enum class ScratchEntry { Stay, Enter };

// A fresh directory for one test, removed with all it holds at the end. Its
// name starts with `prefix`, under testing::TempDir() unless the prefix is
// an absolute path. Entered, it is the current directory until then and the
// one before comes back first. Tests may take the directory's own rights
// away: they are given back before the removal.
struct ScratchDirectory {
  std::string path;
  std::string previous;  // the current directory before, when entered

  explicit ScratchDirectory(ScratchEntry entry = ScratchEntry::Stay)
      : ScratchDirectory("cl50_", entry) {}

  explicit ScratchDirectory(const std::string& prefix, ScratchEntry entry = ScratchEntry::Stay) {
    namespace fs = std::filesystem;
    const fs::path start =
        prefix.starts_with('/') ? fs::path(prefix) : fs::path(testing::TempDir()) / prefix;
    std::string pattern = start.string() + "XXXXXX";
    // A test that went on without its directory could write anywhere.
    if (mkdtemp(pattern.data()) == nullptr) {
      const int error = errno;
      Abandon(error, "cannot make a directory from " + pattern);
    }
    path = pattern;
    if (entry == ScratchEntry::Enter) Enter();
  }

  ~ScratchDirectory() {
    namespace fs = std::filesystem;
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
      const int refusal = errno;
      ADD_FAILURE() << "cannot go back to " << previous << ": " << std::strerror(refusal);
    }
    std::error_code error;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
    if (error) ADD_FAILURE() << "cannot remove " << path << ": " << error.message();
  }

  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string operator/(const std::string& name) const { return path + "/" + name; }

  // The names in the directory, sorted, hidden ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  void Enter() {
    std::error_code error;
    previous = std::filesystem::current_path(error).string();
    if (error) Abandon(error.value(), "cannot read the current directory");
    if (chdir(path.c_str()) != 0) {
      const int refusal = errno;
      Abandon(refusal, "cannot enter " + path);
    }
  }

  [[noreturn]] static void Abandon(int error, const std::string& why) {
    std::fprintf(stderr, "ScratchDirectory: %s: %s\n", why.c_str(), std::strerror(error));
    std::abort();
  }
};

// The whole file as bytes ("" when it cannot be read).
inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes `path` a file holding exactly `bytes`.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The lines, each ended with CR LF, as the printer and a saved report take
// them.
inline std::string CrLfJoined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The lines of the Report, first to last.
inline std::vector<std::string> ReportLines() {
  std::vector<std::string> lines;
  for (int k = 1; k <= Report.count; ++k) lines.push_back(ReportLineText(k));
  return lines;
}

// Keeps an environment variable as it is and gives it back at the end of
// the scope (unset if it was); with a value, sets it meanwhile.
struct EnvironmentScope {
  std::string name;
  std::optional<std::string> kept;

  explicit EnvironmentScope(std::string variable) : name(std::move(variable)) {
    if (const char* value = std::getenv(name.c_str())) kept = value;
  }
  EnvironmentScope(std::string variable, const std::string& value)
      : EnvironmentScope(std::move(variable)) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~EnvironmentScope() {
    if (kept)
      setenv(name.c_str(), kept->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

// The date SOURCE_DATE_EPOCH fixes for the outputs of a test that sets it.
constexpr const char* TestEpoch = "1700000000";
constexpr const char* TestEpochDate = "2023-11-14T22:13:20Z";

// The first line of an output of the analyses made at TestEpoch from
// `data` (UTF-8): "cl50 1.0 (...), 2023-11-14T22:13:20Z, données : a.TOX".
inline std::string ProvenanceLineAtTestEpoch(const std::string& data) {
  return "cl50 " + ProgramVersionText() + ", " + TestEpochDate + ", données : " + data;
}

// The bytes of a report of the analyses printed or saved at TestEpoch from
// a table of curves of no known source: its heading, then its lines, each
// with CR LF.
inline std::string PrintedAnalysisReport(const std::vector<std::string>& lines) {
  return Utf8ToCp850(ProvenanceLineAtTestEpoch("aucune")) + "\r\n" + CrLfJoined(lines);
}

// Points the printer channel at a target for one test.
struct PrinterTargetScope {
  explicit PrinterTargetScope(const std::string& target) : variable("CL50_PRINTER", target) {
    ResetPrinter();
  }
  ~PrinterTargetScope() { ResetPrinter(); }
  EnvironmentScope variable;
};

// LC_NUMERIC set to French ("," as decimal point) for one scope, as the
// program's own users run it. A system without a French locale gets one
// generated by localedef in a scratch directory; `ready` is false only when
// that cannot be done either (the test then skips).
struct FrenchNumericLocale {
  std::string kept = std::setlocale(LC_NUMERIC, nullptr);
  ScratchDirectory generated;
  EnvironmentScope localePath{"LOCPATH"};
  bool ready = false;

  FrenchNumericLocale() {
    ready = Use();
    if (ready) return;
    const std::string command = "localedef -i fr_FR -f UTF-8 '" + generated.path +
                                "/fr_FR.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", generated.path.c_str(), 1);
    ready = Use();
  }
  ~FrenchNumericLocale() { std::setlocale(LC_NUMERIC, kept.c_str()); }

  FrenchNumericLocale(const FrenchNumericLocale&) = delete;
  FrenchNumericLocale& operator=(const FrenchNumericLocale&) = delete;

 private:
  static bool Use() {
    return std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr &&
           std::string(std::localeconv()->decimal_point) == ",";
  }
};

// Runs `body` in a child process and returns what it wrote back. With
// `asUser`, the child gives up root first (root ignores permission bits, and
// the tests run as root); a child that cannot do so answers "no user". With
// `seconds`, a child still at work after that long is ended by SIGALRM and
// answers nothing, so that a run that would hang fails instead.
inline std::string InChild(const std::function<std::string()>& body, bool asUser = false,
                           unsigned seconds = 0) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    if (seconds > 0) alarm(seconds);
    std::string answer;
    if (asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      answer = "no user";
    } else {
      answer = body();
    }
    if (write(channel[1], answer.data(), answer.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return answer;
}

// A character device of the test's own, `folder / name`, made with mknod
// when the tests run as root, so that no test ever writes through the
// machine's /dev (a failing one could replace a system file): the full
// device (1, 7), whose writes fail with ENOSPC, the null (1, 3) and zero
// (1, 5) devices, the controlling terminal (5, 0). Empty when it cannot be
// made: the test then skips.
struct DeviceNumbers {
  unsigned major, minor;
};
constexpr DeviceNumbers FullDevice{1, 7};
constexpr DeviceNumbers NullDevice{1, 3};
constexpr DeviceNumbers ZeroDevice{1, 5};
constexpr DeviceNumbers TerminalDevice{5, 0};

inline std::string MakeDevice(const ScratchDirectory& folder, const std::string& name,
                              DeviceNumbers numbers) {
  const std::string path = folder / name;
  if (geteuid() != 0 ||
      mknod(path.c_str(), S_IFCHR | 0666, makedev(numbers.major, numbers.minor)) != 0) {
    return "";
  }
  return path;
}

// True while `path` is still a character device (never replaced by a file).
inline bool IsCharacterDevice(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A curve of 3 valid points (10, 20, 30 mg/l; 0, 3, 6 of 10) whose fit
// results tell it apart: log CL50 `tag`, CL50 2 * `tag`.
inline Curve MakeCurve(const std::string& title, double tag) {
  Curve curve;
  curve.title = title;
  curve.abscissaTitle = "mg/l";
  curve.pointCount = 3;
  for (int i = 0; i < 3; ++i) curve.points[i] = {10.0 * (i + 1), 10, static_cast<int16_t>(3 * i)};
  curve.logLc50 = tag;
  curve.sigma = 0.5;
  curve.lc50 = 2 * tag;
  return curve;
}

// Points as the curve of a table holds them, their concentrations as the
// set writes them (not rounded to the 40 bits of typed ones), so that a fit
// of the curve starts from R's numbers.
inline Curve CurveOfPoints(const std::vector<DoseGroup>& points) {
  Curve curve;
  for (const DoseGroup& g : points)
    curve.points[curve.pointCount++] = {g.concentration, static_cast<int16_t>(g.total),
                                        static_cast<int16_t>(g.killed)};
  return curve;
}

}  // namespace cl50
