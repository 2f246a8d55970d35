#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "platform/console.h"
#include "platform/file_descriptor.h"
#include "platform/file_results.h"
#include "platform/shell.h"

namespace cl50 {

namespace {

// Bytes are sent in pieces of this size at most, so that the graph dump's
// many small writes cost few system calls.
constexpr std::size_t PrinterBufferSize = 4096;

// While the target takes no bytes, or a command has not ended, the channel
// waits in slices of this length and looks at the keys between them.
constexpr int WaitSliceMs = 50;
// How long a command may go on after the last byte of its job, and after
// it was asked to end, before it is ended by force.
constexpr int CommandPatienceMs = 5000;
constexpr int EndingPatienceMs = 1000;

// The channel as it stands during the run.
struct PrinterChannelRecord {
  FileDescriptor fd;
  pid_t command = -1;  // the "|command" reading from fd
  std::string buffer;
  int error = 0;  // first failure not yet taken
};
PrinterChannelRecord Printer;

// Where the program started; kept across ResetPrinter, as it is a fact of
// the run, not a setting.
std::string PrinterStartDirectory;

void NoteFailure(int code) {
  if (Printer.error == 0) Printer.error = code;
}

bool IsCommandTarget(const std::string& target) { return !target.empty() && target[0] == '|'; }

// Starts the command with its input from a pipe whose writing end becomes the
// channel; its output and errors go to /dev/null.
bool OpenCommand(const std::string& command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    NoteFailure(IoCodeForHostErrno(errno, {}));
    return false;
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd.Get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string shell = "/bin/sh";
  std::string option = "-c";
  std::string text = command;
  char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
  pid_t child = -1;
  // In a group of its own, so that ending it ends what it started too.
  const int error = StartChildProgram(argv, &actions, child, ChildGroup::OwnGroup);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    NoteFailure(PrinterCommandFailed);
    return false;
  }
  // Written without blocking, so that keys are read while the command
  // does not take its bytes.
  fcntl(writeEnd.Get(), F_SETFL, fcntl(writeEnd.Get(), F_GETFL) | O_NONBLOCK);
  Printer.fd = std::move(writeEnd);
  Printer.command = child;
  EndWithProgram(child);
  return true;
}

// Opened without waiting, so that a named pipe nobody reads fails at once
// (ENXIO) instead of holding the program forever; it stays so, and a device
// that takes no bytes is waited for while keys are read.
bool OpenFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    NoteFailure(IoCodeForHostErrno(errno, path));
    return false;
  }
  Printer.fd = FileDescriptor(fd);
  return true;
}

bool OpenChannel() {
  if (Printer.fd.IsOpen()) return true;
  // A command or a named pipe that stops reading makes writes fail with EPIPE
  // instead of ending the program (children start with the default action).
  std::signal(SIGPIPE, SIG_IGN);
  const std::string target = PrinterTarget();
  return IsCommandTarget(target) ? OpenCommand(target.substr(1)) : OpenFile(target);
}

enum class WaitOutcome { Ready, Stopped, TimedOut };

// Waits for `ready` in slices, up to `limitMs` (-1: no limit). With
// `escStops` the keys are read between the slices: Esc stops the wait (a
// termination signal ends the program there, through the console).
template <typename Ready>
WaitOutcome WaitInSlices(Ready ready, int limitMs, bool escStops) {
  for (int waited = 0; limitMs < 0 || waited < limitMs; waited += WaitSliceMs) {
    if (ready(WaitSliceMs)) return WaitOutcome::Ready;
    if (escStops && EscapeTyped()) return WaitOutcome::Stopped;
  }
  return ready(0) ? WaitOutcome::Ready : WaitOutcome::TimedOut;
}

// The command's wait status once it has ended within `limitMs`.
WaitOutcome WaitForCommand(int limitMs, int& status, bool escStops) {
  auto ended = [&](int sliceMs) {
    if (waitpid(Printer.command, &status, WNOHANG) == Printer.command) return true;
    if (sliceMs > 0) poll(nullptr, 0, sliceMs);
    return false;
  };
  return WaitInSlices(ended, limitMs, escStops);
}

// Ends the command now: asked first, then by force.
void EndCommand() {
  int status = 0;
  SignalChildGroup(Printer.command, SIGTERM);
  if (WaitForCommand(EndingPatienceMs, status, false) != WaitOutcome::Ready) {
    SignalChildGroup(Printer.command, SIGKILL);
    WaitForChild(Printer.command);
  }
}

void ForgetCommand() {
  NoLongerEndWithProgram(Printer.command);
  Printer.command = -1;
}

// Closes the target; 0, or the code of its failure: a command that did not
// end well, that did not end in time (it is ended), or that the user
// stopped while it was waited for.
int CloseTarget() {
  const int closeError = Printer.fd.Close();
  if (Printer.command < 0) return closeError == 0 ? 0 : IoCodeForHostErrno(closeError, {});
  int status = 0;
  const WaitOutcome outcome = WaitForCommand(CommandPatienceMs, status, true);
  if (outcome != WaitOutcome::Ready) EndCommand();
  ForgetCommand();
  if (outcome == WaitOutcome::Stopped) return PrinterStopped;
  if (outcome == WaitOutcome::TimedOut) return PrinterCommandSilent;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : PrinterCommandFailed;
}

// A failed or stopped channel is closed; the bytes still buffered are
// dropped, and a command is ended at once.
bool FailChannel(int code) {
  NoteFailure(code);
  Printer.buffer.clear();
  Printer.fd.Close();
  if (Printer.command >= 0) {
    EndCommand();
    ForgetCommand();
  }
  return false;
}

// True once the target can take bytes (or has failed, which the next write
// tells).
bool Writable(int sliceMs) {
  pollfd p{Printer.fd.Get(), POLLOUT, 0};
  return poll(&p, 1, sliceMs) > 0;
}

bool SendBuffer() {
  std::size_t sent = 0;
  while (true) {
    std::size_t written = 0;
    const int error =
        WriteAll(Printer.fd.Get(), Printer.buffer.data() + sent, Printer.buffer.size() - sent, &written);
    sent += written;
    if (error == 0) break;
    if (error != EAGAIN) {
      const bool pipe = Printer.command >= 0;
      return FailChannel(pipe ? PrinterCommandFailed : IoCodeForHostErrno(error, {}));
    }
    if (WaitInSlices(Writable, -1, true) == WaitOutcome::Stopped) {
      return FailChannel(PrinterStopped);
    }
  }
  Printer.buffer.clear();
  return true;
}

}  // namespace

void PrinterRememberStartDirectory() {
  char* here = getcwd(nullptr, 0);
  PrinterStartDirectory = here != nullptr ? here : "";
  free(here);
}

std::string PrinterTarget() {
  const char* named = std::getenv("CL50_PRINTER");
  if (named != nullptr && named[0] != '\0') return named;
  if (PrinterStartDirectory.empty()) return "LPT1.PRN";
  if (PrinterStartDirectory.back() == '/') return PrinterStartDirectory + "LPT1.PRN";
  return PrinterStartDirectory + "/LPT1.PRN";
}

bool PrinterWrite(const void* data, std::size_t size) {
  if (size == 0) return true;
  if (!OpenChannel()) return false;
  Printer.buffer.append(static_cast<const char*>(data), size);
  return Printer.buffer.size() < PrinterBufferSize || SendBuffer();
}

bool PrinterWrite(std::string_view bytes) { return PrinterWrite(bytes.data(), bytes.size()); }

bool PrinterFlush() { return !Printer.fd.IsOpen() || SendBuffer(); }

bool PrinterClose() {
  if (!Printer.fd.IsOpen()) return true;
  if (!SendBuffer()) return false;
  if (const int code = CloseTarget(); code != 0) {
    Printer.buffer.clear();
    NoteFailure(code);
    return false;
  }
  return true;
}

int PrinterTakeError() { return std::exchange(Printer.error, 0); }

void ResetPrinter() {
  PrinterClose();
  Printer.buffer.clear();
  Printer.error = 0;
}

}  // namespace cl50
