#pragma once
// The settings of an analysis as the "Limites" and "Compare" dialogs hold
// them, and the engine's options made from them. The answers hold for the
// run; the dialogs read and change them, the graph makes its band's options
// from them, and nothing else reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/curve_comparison.h"
#include "engine/dose_response.h"
#include "engine/limits_analysis.h"

namespace cl50 {

struct LimitsChoices {
  // P probit, L logit, W complementary log-log, K Spearman–Kärber, M the
  // average of the three models
  char method = 'P';
  std::string trim;                   // K's trim in %; empty: automatic
  int16_t level = 95;                 // confidence level, %, 80..99
  std::string percents = "10 50 90";  // the x of CLx, whole percentages 1..99
  int16_t controlAnimals = 0;         // the untreated control group
  int16_t controlKilled = 0;
  int16_t threshold = 5;  // heterogeneity threshold, %, 1..50
  char curves = 'C';      // C the current curve, T all of them
  char limits = 'F';      // F Fieller's, V the profile likelihood's

  bool operator==(const LimitsChoices&) const = default;
};

extern LimitsChoices LimitsDialog;

void ResetLimitsChoices();

// The x of CLx in `text`: whole percentages 1..99 separated by blanks, in
// ascending order without repeats, 50 always among them (an empty text
// gives 50 alone). False, with `percents` unchanged, for any other text.
bool ParseLethalPercents(const std::string& text, std::vector<double>& percents);

// The trim of the Spearman–Kärber method in `text`: empty (blanks only) for
// the automatic trim, else a number of per cent 0 <= A < 50, with a decimal
// point or comma; `trim` receives A / 100. False, with `trim` unchanged, for
// any other text.
bool ParseTrimPercent(const std::string& text, std::optional<double>& trim);

// The engine's options for the answers (their percents already accepted);
// the probit's for the Spearman–Kärber method and the average.
DoseResponseOptions LimitsOptions(const LimitsChoices& choices);
// The method and every setting of the answers (already accepted).
LimitsSettings LimitsSettingsOf(const LimitsChoices& choices);

// The same settings with `control` as the control group (a curve's own).
LimitsSettings WithControl(const LimitsSettings& settings, const ControlGroup& control);

// The engine's options for the answers of "Compare".
ComparisonOptions ComparisonOptionsOf(const LimitsChoices& choices);

// The model a method letter implies (P, L or W): the probit for the
// Spearman–Kärber method and the average.
char ModelLetter(char method);

}  // namespace cl50
