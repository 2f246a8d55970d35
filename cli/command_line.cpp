#include "cli/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/compare_command.h"
#include "cli/convert_command.h"
#include "cli/diagnostics.h"
#include "cli/fit_command.h"
#include "cli/plot_command.h"
#include "cli/report_command.h"
#include "reports/provenance.h"

namespace cl50 {

namespace {

const char HelpText[] =
    "Usage : cl50\n"
    "   ou : cl50 COMMANDE [OPTION]... FICHIER...\n"
    "Estime les concentrations létales 50 (CL50) à partir d'essais dose-mortalité.\n"
    "\n"
    "Sans argument, cl50 est le programme plein écran (il lui faut un terminal).\n"
    "Avec une commande, il travaille sans terminal, pour les scripts :\n"
    "\n"
    "  fit       analyse chaque courbe : CLx et leurs limites de confiance, khi-deux\n"
    "  compare   compare des courbes : parallélisme, puissance relative, rapport des\n"
    "            CL50\n"
    "  plot      dessine le graphique des courbes dans un fichier PNG, SVG ou PDF\n"
    "  report    écrit le rapport d'étude des courbes en un document PDF ou HTML\n"
    "  convert   convertit un fichier de données entre .TOX, .DAT et .csv\n"
    "\n"
    "Les fichiers de données sont lus d'après leur suffixe : .TOX (binaire, jusqu'à\n"
    "50 courbes), .DAT (texte, une courbe) ou .csv (en-tête concentration,total,\n"
    "killed ou concentration;animaux;morts, et les colonnes facultatives curve ou\n"
    "courbe, unit ou unité ; voir cl50(1)).\n"
    "\n"
    "  -h, --help      affiche cette aide et termine\n"
    "  -V, --version   affiche la version et termine\n"
    "\n"
    "« cl50 COMMANDE --help » décrit les options d'une commande.\n"
    "Les problèmes s'écrivent sur la sortie d'erreur :\n"
    "  cl50: FICHIER:LIGNE: message\n"
    "Code de retour : 0 si tout a été fait, 1 si une courbe n'a pas pu être\n"
    "analysée, 2 pour une erreur d'utilisation ou de fichier.\n";

void PrintVersion() { std::puts(("cl50 " + ProgramVersionText()).c_str()); }

using CommandRunner = int (*)(int argc, char** argv);

struct CommandEntry {
  std::string_view name;
  CommandRunner run;
};

constexpr CommandEntry Commands[] = {
    {"fit", RunFitCommand},
    {"compare", RunCompareCommand},
    {"plot", RunPlotCommand},
    {"report", RunReportCommand},
    {"convert", RunConvertCommand},
};

// What was written to standard output must reach it: a full disk or a
// closed pipe is an error, not a success.
int Finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    ReportProblem("erreur d'écriture sur la sortie standard");
    return ExitUsageOrFileError;
  }
  return status;
}

int Dispatch(int argc, char** argv) {
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(HelpText, stdout);
    return ExitAllAnalysed;
  }
  if (first == "--version" || first == "-V") {
    PrintVersion();
    return ExitAllAnalysed;
  }
  for (const CommandEntry& command : Commands)
    if (first == command.name) return command.run(argc - 1, argv + 1);
  if (first.starts_with('-')) {
    ReportUsageError("", "option inconnue « " + std::string(first) + " »");
  } else {
    ReportUsageError(
        "", "commande inconnue « " + std::string(first) +
                " » : fit, compare, plot, report ou convert attendu");
  }
  return ExitUsageOrFileError;
}

}  // namespace

int RunCommandLine(int argc, char** argv) { return Finish(Dispatch(argc, argv)); }

}  // namespace cl50
