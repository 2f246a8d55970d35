// Runs build/cl50 in a real terminal (tmux) as a user would.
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

#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace cl50 {

namespace {

using Tmux = TmuxSession;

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

// The editing keys as tmux sends them, in the "Nom du fichier" field (text
// kept as typed) of a folder with a known name: Home, Del, End, Backspace,
// an accented letter, Ins and a letter inserted at the front.
TEST(Terminal, EditingKeysInAFileNameField) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  const ScratchDirectory scratch("/tmp/cl50-keys-");
  const std::string& folder = scratch.path;
  Tmux t;
  t.Start(80, 25, "tmux-256color", folder);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Run("send-keys -t cl50 l f Enter b Enter");
  std::string mask = folder + "/*.TOX";
  ASSERT_TRUE(t.WaitFor("Nom du fichier [" + mask)) << t.Capture();
  EXPECT_EQ(t.Cursor(), "25,5");  // first cell of the entry area, 0-based
  t.Run("send-keys -t cl50 End");
  std::string end = std::to_string(25 + static_cast<int>(mask.size())) + ",5";
  for (int waited = 0; waited < 2000 && t.Cursor() != end; waited += 50)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(t.Cursor(), end);
  t.Run("send-keys -t cl50 BSpace é Home DC IC Z");
  std::string edited = "Z" + folder.substr(1) + "/*.TOé";
  EXPECT_TRUE(t.WaitFor("Nom du fichier [" + edited)) << t.Capture();
  t.Run("send-keys -t cl50 Escape q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// A directory longer than the 29 cells of the "Répert." field, typed in a
// real terminal: the field scrolls with the cursor, marks the hidden part,
// and the whole path is taken; a shorter path then leaves nothing behind.
TEST(Terminal, ALongPathScrollsInItsField) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  const ScratchDirectory scratch("/tmp/cl50-scroll-");
  const std::string typed = scratch.path + "/repertoire_des_essais_2024";
  ASSERT_GT(typed.size(), 29u);
  Tmux t;
  t.Start(80, 25, "tmux-256color", scratch.path);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Run("send-keys -t cl50 r");
  ASSERT_TRUE(t.WaitFor("Répertoire des fichiers de données [")) << t.Capture();
  t.Run("send-keys -t cl50 -l " + typed);
  const std::string end = typed.substr(typed.size() - 28);
  EXPECT_TRUE(t.WaitFor("données ◄" + end + " ]")) << t.Capture();
  EXPECT_EQ(t.Cursor(), "71,6");  // the cell after the text, the last of the field
  t.Run("send-keys -t cl50 Home");
  EXPECT_TRUE(t.WaitFor("données [" + typed.substr(0, 29) + "►")) << t.Capture();
  EXPECT_EQ(t.Cursor(), "43,6");
  t.Run("send-keys -t cl50 Enter Enter");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  for (int waited = 0; waited < 2000 && !std::filesystem::is_directory(typed); waited += 50)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::is_directory(typed));
  t.Run("send-keys -t cl50 r");
  ASSERT_TRUE(t.WaitFor("données [" + typed.substr(0, 29) + "►  │")) << t.Capture();
  t.Run("send-keys -t cl50 -l /tmp");
  EXPECT_TRUE(t.WaitFor("données [/tmp" + std::string(25, ' ') + "]  │")) << t.Capture();
  t.Run("send-keys -t cl50 Escape q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// Ctrl-End, Ctrl-Home, PgDn and Shift-Tab as tmux sends them, in the curve
// entry form of two curves; F4 and Space in the curve list of "Superp.".
TEST(Terminal, PageKeysShiftTabAndF4) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  Tmux t;
  t.Start(80, 25);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Run("send-keys -t cl50 l c Enter 2 Enter");
  ASSERT_TRUE(t.WaitFor("COURBE N° 1")) << t.Capture();
  t.Run("send-keys -t cl50 C-End");
  EXPECT_TRUE(t.WaitFor("COURBE N° 2")) << t.Capture();
  t.Run("send-keys -t cl50 C-Home");
  EXPECT_TRUE(t.WaitFor("COURBE N° 1")) << t.Capture();
  t.Run("send-keys -t cl50 BTab");  // to the last field of the page
  for (int waited = 0; waited < 2000 && t.Cursor() != "73,18"; waited += 50)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(t.Cursor(), "73,18");
  t.Run("send-keys -t cl50 Escape g s");
  ASSERT_TRUE(t.WaitFor("Choix des courbes")) << t.Capture();
  // The curve of the analysis (1) comes marked; F4 inverts every mark, Space
  // the mark of the highlighted curve 1. The titles are empty.
  const std::string secondOnly = "│" + std::string(22, ' ') + "►";
  const std::string both = "│►" + std::string(21, ' ') + "►";
  t.Run("send-keys -t cl50 F4");
  EXPECT_TRUE(t.WaitFor(secondOnly)) << t.Capture();
  t.Run("send-keys -t cl50 Space");
  EXPECT_TRUE(t.WaitFor(both)) << t.Capture();
  t.Run("send-keys -t cl50 Escape q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// Without colours the highlighted menu item is shown reversed.
TEST(Terminal, MonochromeTerminalShowsTheHighlightReversed) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux not installed";
  Tmux t;
  t.Start(80, 25, "vt100");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  EXPECT_TRUE(t.WaitFor("\x1b[7m Lit ", 5000, true)) << t.Capture(true);
  t.Run("send-keys -t cl50 q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// The pane's terminal modes once the program has ended, as `stty -a` shows
// them (written to a file by the pane's shell).
struct ModesAfterwards {
  std::string file = "/tmp/cl50-stty-" + std::to_string(getpid());
  ModesAfterwards() { std::remove(file.c_str()); }
  ~ModesAfterwards() { std::remove(file.c_str()); }
  std::string Command() const { return "stty -a > " + file; }
  // Canonical input and echo, as a shell needs them (" -icanon" would be raw).
  bool Cooked() const {
    std::string modes;
    TmuxSession::WaitUntil([&] {
      modes = TmuxSession::FileText(file);
      return !modes.empty();
    });
    return modes.find(" icanon") != std::string::npos && modes.find(" echo ") != std::string::npos &&
           modes.find("-icanon") == std::string::npos;
  }
};

struct EndingSignal {
  int number;
  const char* name;
};
void PrintTo(const EndingSignal& s, std::ostream* out) { *out << s.name; }

class TerminalAfterSignal : public testing::TestWithParam<EndingSignal> {};

// Whatever signal ends the program, the shell gets its terminal back as it
// was: modes, main screen, visible cursor; and the program ends as the
// signal ends it.
TEST_P(TerminalAfterSignal, IsGivenBackAsItWas) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  const EndingSignal& sig = GetParam();
  TmuxSession t("sig");
  ModesAfterwards modes;
  t.Start(100, 30, "tmux-256color", ".", "", modes.Command());
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  ASSERT_TRUE(t.Signal(sig.number));
  EXPECT_EQ(t.ExitCode(), std::to_string(128 + sig.number));
  EXPECT_TRUE(modes.Cooked()) << TmuxSession::FileText(modes.file);
  EXPECT_EQ(t.Variable("alternate_on"), "0");
  EXPECT_EQ(t.Variable("cursor_flag"), "1");
  EXPECT_EQ(t.Capture().find("DETERMINATION"), std::string::npos) << t.Capture();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalAfterSignal,
    testing::Values(EndingSignal{SIGTERM, "SIGTERM"}, EndingSignal{SIGHUP, "SIGHUP"},
                    EndingSignal{SIGQUIT, "SIGQUIT"}, EndingSignal{SIGUSR1, "SIGUSR1"},
                    EndingSignal{SIGALRM, "SIGALRM"}, EndingSignal{SIGABRT, "SIGABRT"},
                    EndingSignal{SIGSEGV, "SIGSEGV"}, EndingSignal{SIGBUS, "SIGBUS"},
                    EndingSignal{SIGFPE, "SIGFPE"}),
    [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });

// Ctrl-Z stops the program as a job and gives the shell its terminal; `fg`
// brings the screen back as it was. Ctrl-C does nothing: the program's
// keyboard never stopped it.
TEST(TerminalJob, CtrlZSuspendsFgRedrawsAndCtrlCDoesNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  TmuxSession t("job");
  t.StartCommand(100, 30,
                 "env LANG=C.UTF-8 TERM=tmux-256color PS1=shell-ready: bash --norc --noprofile -i");
  ASSERT_TRUE(t.WaitFor("shell-ready:")) << t.Capture();
  t.Keys(std::string("-l '") + CL50_BINARY + "'");  // alone: a stopped job ends a list
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Keys("C-c Right");
  ASSERT_TRUE(t.WaitFor("Ecrit les données")) << t.Capture();
  t.Keys("C-z");
  ASSERT_TRUE(t.WaitFor("Stopped")) << t.Capture();
  EXPECT_EQ(t.Capture().find("DETERMINATION"), std::string::npos) << t.Capture();
  EXPECT_EQ(t.Variable("alternate_on"), "0");
  EXPECT_EQ(t.Variable("cursor_flag"), "1");
  t.Keys("fg Enter");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  EXPECT_TRUE(t.WaitFor("Ecrit les données")) << t.Capture();
  EXPECT_EQ(t.Capture().find("Stopped"), std::string::npos) << t.Capture();
  t.Keys("q o Enter");
  ASSERT_TRUE(t.WaitForNo("DETERMINATION")) << t.Capture();
  t.Keys("-l 'echo rc=$?'");
  t.Keys("Enter");
  EXPECT_TRUE(t.WaitFor("rc=0")) << t.Capture();
}

struct RefusedTerminal {
  const char* term;  // nullptr: TERM unset
  const char* named;
};
void PrintTo(const RefusedTerminal& r, std::ostream* out) { *out << (r.term ? r.term : "unset"); }

class TerminalRefused : public testing::TestWithParam<RefusedTerminal> {};

// A terminal that cannot show the screens is refused before anything is
// drawn, with a message that names TERM and what is needed.
TEST_P(TerminalRefused, WithAMessageNamingIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  const RefusedTerminal& r = GetParam();
  TmuxSession t("term");
  std::remove(t.exitFile.c_str());
  std::string term = r.term ? std::string("TERM=") + r.term : "-u TERM";
  t.StartCommand(100, 30, "env " + term + " LANG=C.UTF-8 " + CL50_BINARY + "; echo $? > " +
                              t.exitFile + "; sleep 60");
  EXPECT_EQ(t.ExitCode(), "1");
  const std::string screen = t.Capture();
  EXPECT_NE(screen.find(r.named), std::string::npos) << screen;
  EXPECT_NE(screen.find("placer le curseur"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DETERMINATION"), std::string::npos) << screen;
  EXPECT_EQ(t.Variable("alternate_on"), "0");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRefused,
                         testing::Values(RefusedTerminal{"dumb", "TERM=dumb"},
                                         RefusedTerminal{"no-such-terminal", "TERM=no-such-terminal"},
                                         RefusedTerminal{nullptr, "TERM"}),
                         [](const testing::TestParamInfo<RefusedTerminal>& info) {
                           std::string name = info.param.term ? info.param.term : "Unset";
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Straight from a large window to one below 80x25: the request to enlarge
// it stands alone, nothing of the menu is left above it.
TEST(TerminalSize, AShrinkBelowTheScreenRedraws) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  TmuxSession t("shrink");
  t.Start(120, 40);
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Run("resize-window -t cl50 -x 60 -y 20");
  ASSERT_TRUE(t.WaitFor("Agrandissez")) << t.Capture();
  // Only the two lines of the request are left on the screen.
  auto onlyTheRequest = [&] {
    std::istringstream screen(t.Capture());
    int written = 0;
    for (std::string line; std::getline(screen, line);)
      if (line.find_first_not_of(' ') != std::string::npos) ++written;
    return written == 2;
  };
  EXPECT_TRUE(TmuxSession::WaitUntil(onlyTheRequest)) << t.Capture();
  t.Run("resize-window -t cl50 -x 100 -y 30");
  ASSERT_TRUE(t.WaitFor(" DETERMINATION DES CL50 ")) << t.Capture();
  t.Keys("q o Enter");
  EXPECT_EQ(t.ExitCode(), "0");
}

// True once no process runs `sleep <seconds>` (the printer command).
bool NoCommandLeft(const std::string& seconds) {
  return TmuxSession::WaitUntil([&] {
    return TmuxSession::Output("pgrep -f '^sleep " + seconds + "$'").empty();
  });
}

// A printer command that never reads holds nothing: Esc stops the listing's
// print at once, a job it does not finish is ended after a few seconds with
// a message, the graph dump (more than a pipe holds) stops on Esc too, and
// SIGTERM in the middle of a print ends the program and the command.
TEST(TerminalPrinter, AStalledCommandNeverHoldsTheProgram) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  ScratchDirectory dir;
  const std::string seconds = "7" + std::to_string(getpid());  // names this test's command
  TmuxSession t("printer");
  t.Start(100, 30, "tmux-256color", dir.path,
          "CL50_GRAPHICS=text CL50_PRINTER=\"|sleep " + seconds + "\"");
  ASSERT_NO_FATAL_FAILURE(ReadTheExamples(t, dir.path));
  t.Keys("e");
  ASSERT_TRUE(t.WaitFor("I-imprime")) << t.Capture();

  // Esc while the command is waited for.
  t.Keys("i");
  ASSERT_TRUE(t.WaitFor("Impression en cours")) << t.Capture();
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitFor("I-imprime")) << t.Capture();
  EXPECT_TRUE(NoCommandLeft(seconds));

  // A job it never finishes: ended, and said so.
  t.Keys("i");
  EXPECT_TRUE(t.WaitFor("Impression impossible : la commande ne répond pas !", 30000)) << t.Capture();
  EXPECT_TRUE(NoCommandLeft(seconds));
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("I-imprime")) << t.Capture();

  // The graph dump fills the pipe: Esc stops it, and the picture shows.
  t.Keys("Escape g i");
  ASSERT_TRUE(t.WaitFor("Impression en cours")) << t.Capture();
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitFor("⣿")) << t.Capture();
  EXPECT_TRUE(NoCommandLeft(seconds));
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("Trace le graphique sur imprimante Epson")) << t.Capture();

  // SIGTERM while the dump waits.
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Impression en cours")) << t.Capture();
  ASSERT_TRUE(t.Signal(SIGTERM));
  EXPECT_EQ(t.ExitCode(), "143");
  EXPECT_TRUE(NoCommandLeft(seconds));
  EXPECT_EQ(t.Variable("alternate_on"), "0");
}

}  // namespace

}  // namespace cl50
