#include "app/dos_shell.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/console_ncurses.h"
#include "platform/cp850.h"
#include "platform/shell.h"
#include "tui/screen.h"

namespace {

const char* const ReturnHint = "Tapez EXIT pour retourner au programme";

// The terminal leaves its full-screen mode when it is handed over, and with
// it the grid that shows the hint: the hint is written again on the
// terminal's own screen, where the interpreter's prompt follows it.
void ShowHintOnTheTerminal() {
  if (dynamic_cast<NcursesConsole*>(AttachedConsole()) == nullptr) return;
  std::fputs(("\r\n" + Cp850ToUtf8(ReturnHint) + "\r\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

void DosShell() {
  SetOutputWindow(1, 1, 80, 25);
  ShowCursor();
  SetTextColour(ShellColour);
  ClearWindow();
  WriteText(ReturnHint);
  MoveCursor(1, 2);
  // The interpreter gets the terminal in its normal modes; the program takes
  // it back afterwards and redraws it whole.
  ConsoleSuspend();
  ShowHintOnTheTerminal();
  const ShellOutcome outcome = RunCommandInterpreter();
  ConsoleResume();
  if (outcome == ShellOutcome::OutOfMemory) {
    ClearWindow();
    ShowMessage("Mémoire insuffisante pour cette opération"_cp);
  }
  HideCursor();
}
