#include "app/full_screen.h"

#include <csignal>
#include <cstdio>

#include "app/main_loop.h"
#include "platform/console.h"
#include "platform/console_ncurses.h"
#include "platform/printer.h"

namespace cl50 {

int RunFullScreenProgram() {
  PrinterRememberStartDirectory();
  // A printer command or a pipe that stops reading is a failed write, never
  // the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  InstallConsoleSignalHandlers();
  NcursesConsole terminal;
  if (!terminal.Start()) {
    std::fprintf(stderr, "cl50: %s\n", terminal.Refusal().c_str());
    return 1;
  }
  ConsoleReset();
  ConsoleAttach(&terminal);
  int code = RunProgram();
  ConsoleAttach(nullptr);
  terminal.Stop();
  PrinterClose();
  return code;
}

}  // namespace cl50
