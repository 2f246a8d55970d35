#pragma once
// A tmux server of the test's own (a private socket per process and name)
// with one window "cl50", in which a test runs the real program as a user
// would: keys sent, the pane read back, the exit code and whatever the
// command line writes afterwards in files of the session. Every wait is
// bounded with a generous limit that only a real hang reaches.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace cl50 {

struct TmuxSession {
  std::string socket;
  std::string exitFile;

  explicit TmuxSession(const std::string& name = "e2e")
      : socket("cl50-" + name + "-" + std::to_string(getpid())),
        exitFile("/tmp/" + socket + ".exit") {}
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  ~TmuxSession() {
    Run("kill-server");
    std::remove(exitFile.c_str());
  }

  static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  std::string Tmux() const { return "tmux -u -f /dev/null -L " + socket; }

  int Run(const std::string& args) const {
    return std::system((Tmux() + " " + args + " >/dev/null 2>&1").c_str());
  }
  int Keys(const std::string& keys) const { return Run("send-keys -t cl50 " + keys); }

  static std::string Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) pclose(pipe);
    return out;
  }
  // The pane as text; with `escapes`, with the attributes as SGR sequences.
  std::string Capture(bool escapes = false) const {
    return Output(Tmux() + " capture-pane -p" + (escapes ? " -e" : "") + " -t cl50");
  }
  // A pane variable such as cursor_flag or alternate_on.
  std::string Variable(const std::string& name) const {
    std::string out = Output(Tmux() + " display -p -t cl50 '#{" + name + "}'");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // The cursor as "column,row", 0-based.
  std::string Cursor() const { return Variable("cursor_x") + "," + Variable("cursor_y"); }

  template <typename Condition>
  static bool WaitUntil(Condition condition, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool WaitFor(const std::string& text, int ms = 10000, bool escapes = false) const {
    return WaitUntil([&] { return Capture(escapes).find(text) != std::string::npos; }, ms);
  }
  bool WaitForNo(const std::string& text, int ms = 10000) const {
    return WaitUntil([&] { return Capture().find(text) == std::string::npos; }, ms);
  }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string ExitCode(int ms = 10000) const {
    std::string code;
    WaitUntil([&] {
      std::istringstream(FileText(exitFile)) >> code;
      return !code.empty();
    }, ms);
    return code;
  }

  // Runs the program in a pane of columns x rows, in `directory`, with
  // `environment` (assignments) added; `after` runs in the pane once it
  // has ended (its exit code is written first).
  void Start(int columns, int rows, const std::string& term = "tmux-256color",
             const std::string& directory = ".", const std::string& environment = "",
             const std::string& after = "") {
    std::remove(exitFile.c_str());
    std::string program = "ulimit -c 0; cd " + directory + " && LANG=C.UTF-8 TERM=" + term + " " +
                          environment + " " + CL50_BINARY + "; echo $? > " + exitFile + "; " +
                          after + (after.empty() ? "" : "; ") + "sleep 60";
    StartCommand(columns, rows, program);
  }
  // Any command line in the pane; it holds no single quote.
  void StartCommand(int columns, int rows, const std::string& command) const {
    Run("new-session -d -s cl50 -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
        " '" + command + "'");
  }

  // The program's process id: the child of the pane's shell (0 if none).
  pid_t ProgramPid() const {
    std::string out = Output("pgrep -P " + Variable("pane_pid") + " -x cl50");
    return static_cast<pid_t>(std::atol(out.c_str()));
  }
  bool Signal(int sig) const {
    pid_t pid = ProgramPid();
    return pid > 0 && kill(pid, sig) == 0;
  }
};

// Reads the example curves with "Lit" into the program running in `t`
// (started in `directory`).
inline void ReadTheExamples(const TmuxSession& t, const std::string& directory) {
  std::filesystem::copy_file(std::string(CL50_SOURCE_DIR) + "/examples/EXEMPLES.TOX",
                             directory + "/EXEMPLES.TOX");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Keys("l f Enter b Enter");
  ASSERT_TRUE(t.WaitFor("Nom du fichier")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXEMPLES.TOX")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Lit les données à partir du clavier ou d'un fichier")) << t.Capture();
}

}  // namespace cl50
