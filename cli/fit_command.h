#pragma once
// cl50 fit [OPTION]... FICHIER...: every chosen curve of every file analysed
// by the dose-response engine (engine/dose_response), reported as CSV rows or
// as JSON records.
#include <getopt.h>

#include <string_view>
#include <vector>

#include "cli/fit_output.h"

namespace cl50 {

int RunFitCommand(int argc, char** argv);

// The options of the analysis, which `cl50 report` shares: --method,
// --model, --trim, --lc, --level, --control, --heterogeneity and --curve,
// their getopt entries (without the table's end) and short letters.
std::vector<option> FitAnalysisLongOptions();
constexpr const char* FitAnalysisShortOptions = "m:l:L:C:H:c:";
// Their lines of the commands' help, after each one's own --method.
inline constexpr char FitAnalysisOptionsHelp[] =
    "  -m, --model MODÈLE       probit, logit ou cloglog : comme --method\n"
    "      --limits LIMITES     fieller (défaut) ou profile (profil de\n"
    "                           vraisemblance) : les limites des CLx des modèles\n"
    "      --trim A             troncature de tsk en %, de 0 à moins de 50, ou auto\n"
    "                           (défaut : la plus petite qui convient)\n"
    "  -l, --lc LISTE           les x des CLx, entre 0 et 100 (défaut 10,50,90)\n"
    "  -L, --level NIVEAU       niveau de confiance en % (défaut 95)\n"
    "  -C, --control ANIMAUX/MORTS\n"
    "                           témoin des courbes qui n'en ont pas dans leur\n"
    "                           fichier (défaut aucun)\n"
    "  -H, --heterogeneity SEUIL\n"
    "                           seuil d'hétérogénéité en % (défaut 5)\n"
    "  -c, --curve N            la courbe N de chaque fichier (répétable, ou\n"
    "                           N,M,...) ; par défaut toutes\n";
bool IsFitAnalysisOption(int key);
// Reads the value of one of them into `options`; false after a refused
// value has been reported as a usage error of `command`.
bool HandleFitAnalysisOption(std::string_view command, FitOptions& options, int key,
                             const char* value);

}  // namespace cl50
