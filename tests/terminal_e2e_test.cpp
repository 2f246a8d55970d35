// Runs build/cl50 in a real terminal (tmux) as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Tmux {
  std::string socket = "cl50-e2e-" + std::to_string(getpid());
  std::string exitFile = "/tmp/" + socket + ".exit";

  static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  int Run(const std::string& args) const {
    return std::system(("tmux -u -L " + socket + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::string Capture() const {
    std::string command = "tmux -u -L " + socket + " capture-pane -p -t cl50";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) pclose(pipe);
    return out;
  }
  bool WaitFor(const std::string& text, int ms = 5000) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string ExitCode(int ms = 5000) const {
    for (int waited = 0; waited < ms; waited += 50) {
      std::ifstream in(exitFile);
      std::string code;
      if (in >> code) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }
  void Start(int columns, int rows) {
    std::remove(exitFile.c_str());
    std::string program = std::string("LANG=C.UTF-8 TERM=tmux-256color ") + CL50_BINARY + "; echo $? > " + exitFile +
                          "; sleep 30";
    Run("new-session -d -s cl50 -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
        " '" + program + "'");
  }
  ~Tmux() {
    Run("kill-server");
    std::remove(exitFile.c_str());
  }
};

TEST(Terminal, ShowsTheMenuAndQuitsWithExitCodeZero) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  Tmux t;
  t.Start(100, 30);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  EXPECT_TRUE(t.WaitFor("Lit les données à partir du clavier ou d'un fichier")) << t.Capture();
  t.Run("send-keys -t cl50 e");
  EXPECT_TRUE(t.WaitFor("Introduisez les données SVP !")) << t.Capture();
  t.Run("send-keys -t cl50 Left");  // one key, an arrow too, clears the message
  EXPECT_TRUE(t.WaitFor("Ecrit les données")) << t.Capture();
  t.Run("send-keys -t cl50 Right");
  EXPECT_TRUE(t.WaitFor("Sauvegarde les données dans un fichier")) << t.Capture();
  t.Run("send-keys -t cl50 q");
  ASSERT_TRUE(t.WaitFor("Confirmez-vous cette option ?")) << t.Capture();
  t.Run("send-keys -t cl50 o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
  EXPECT_EQ(t.Capture().find("DETERMINATION"), std::string::npos);
}

TEST(Terminal, SmallWindowAsksToBeEnlarged) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  Tmux t;
  t.Start(60, 20);
  ASSERT_TRUE(t.WaitFor("Agrandissez")) << t.Capture();
  EXPECT_EQ(t.Capture().find("DETERMINATION"), std::string::npos);
  t.Run("resize-window -t cl50 -x 90 -y 28");
  EXPECT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Run("send-keys -t cl50 q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

TEST(Terminal, TerminationSignalRestoresTheTerminal) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  Tmux t;
  t.Start(100, 30);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 "));
  // The pane runs a shell whose child is the program.
  std::string kill = "pkill -TERM -P $(tmux -u -L " + t.socket + " display -p -t cl50 '#{pane_pid}')";
  ASSERT_EQ(std::system(kill.c_str()), 0);
  EXPECT_EQ(t.ExitCode(), "143");  // killed by SIGTERM, after the terminal was given back
  EXPECT_EQ(t.Capture().find("DETERMINATION"), std::string::npos);
}

}  // namespace
