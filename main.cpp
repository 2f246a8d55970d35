// cl50: estimates median lethal concentrations from dose-mortality data.
// Without arguments the full-screen program; with them the command line
// (fit, compare, plot, convert), for scripts.
#include "app/full_screen.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
  if (argc > 1) return cl50::RunCommandLine(argc, argv);
  return cl50::RunFullScreenProgram();
}
