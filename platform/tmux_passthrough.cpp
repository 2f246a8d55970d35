#include "platform/tmux_passthrough.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/shell.h"

namespace cl50 {

namespace {

constexpr int TmuxAnswerWaitMs = 1000;

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t bar = line.find('|');
    fields.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos) return fields;
    line.remove_prefix(bar + 1);
  }
}

int Number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 100000) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Rows the status line takes above the panes: "on" is one, "2" to "5" that
// many, "off" none; only when it is at the top.
int StatusRowsAbove(std::string_view status, std::string_view position) {
  if (position != "top" || status == "off" || status == "0" || status.empty()) return 0;
  return status == "on" ? 1 : Number(status);
}

// The output of a child, as long as it comes within the time allowed.
std::string ReadChildOutput(int fd, pid_t child) {
  std::string text;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TmuxAnswerWaitMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || RetryOnInterrupt([&] { return poll(&p, 1, static_cast<int>(left)); }) <= 0) {
      kill(child, SIGKILL);  // tmux that does not answer is not waited for
      break;
    }
    char buffer[512];
    const ssize_t n = RetryOnInterrupt([&] { return read(fd, buffer, sizeof buffer); });
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  WaitForChild(child);
  return text;
}

}  // namespace

const char TmuxPaneFormat[] =
    "#{allow-passthrough}|#{pane_top}|#{pane_left}|#{status}|#{status-position}|"
    "#{client_termtype}";

std::string WrapForTmux(std::string_view sequence) {
  std::string out = "\x1bPtmux;";
  for (char c : sequence) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  out += "\x1b\\";
  return out;
}

std::string ForOuterTerminal(const TmuxPane& pane, std::string_view sequence) {
  return pane.inside ? WrapForTmux(sequence) : std::string(sequence);
}

std::string PassThroughAt(const TmuxPane& pane, int row, int column, std::string_view sequence) {
  std::string inner = "\x1b" "7\x1b[" + std::to_string(pane.top + row) + ";" +
                      std::to_string(pane.left + column) + "H";
  inner += sequence;
  inner += "\x1b" "8";
  return WrapForTmux(inner);
}

TmuxPane ParseTmuxPaneAnswer(std::string_view answer) {
  TmuxPane pane;
  pane.inside = true;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
    answer.remove_suffix(1);
  const std::vector<std::string_view> f = Fields(answer);
  if (f.size() < 6) return pane;
  // A flag before tmux 3.4 (1 or 0), then a choice (on, off, all).
  pane.passthrough = f[0] == "1" || f[0] == "on" || f[0] == "all";
  pane.top = Number(f[1]) + StatusRowsAbove(f[3], f[4]);
  pane.left = Number(f[2]);
  pane.outerTerminal = std::string(f[5]);
  return pane;
}

TmuxPane AskTmuxPane() {
  const char* tmux = std::getenv("TMUX");
  if (!tmux || !*tmux) return {};
  TmuxPane none;
  none.inside = true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return none;
  FileDescriptor readEnd(ends[0]), writeEnd(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"tmux", "display-message", "-p"};
  if (const char* pane = std::getenv("TMUX_PANE"); pane && *pane) {
    args.push_back("-t");
    args.push_back(pane);
  }
  args.push_back(TmuxPaneFormat);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int error = StartChildProgram(argv.data(), &actions, child);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return none;
  writeEnd.Close();
  return ParseTmuxPaneAnswer(ReadChildOutput(readEnd.Get(), child));
}

}  // namespace cl50
