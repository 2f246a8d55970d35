#include "calculs/limits_command.h"

#include <algorithm>
#include <span>

#include "model/curve.h"
#include "model/curve_groups.h"
#include "model/curve_sources.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "calculs/calculation_menu.h"
#include "calculs/lc50_fit.h"
#include "reports/limits_layout.h"
#include "reports/limits_report.h"
#include "reports/provenance.h"
#include "tui/form.h"
#include "tui/report.h"
#include "tui/screen.h"

namespace cl50 {

namespace {

enum LimitsField {
  MethodField,      // P, L, W, K or M
  LimitsKindField,  // F or V
  ModelField,       // P, L or W: the method when it is a model
  TrimField,
  LevelField,
  PercentsField,
  ControlAnimalsField,
  ControlKilledField,
  ThresholdField,
  CurvesField,
  LimitsFieldCount
};

constexpr int LabelColumn = 8;
// Every label with its suffix takes this many columns, so that the entry
// areas line up.
constexpr int LabelColumns = 48;
constexpr int PercentsWidth = 16;
constexpr int PercentsCapacity = 60;
constexpr int TrimWidth = 6;
constexpr int TrimCapacity = 20;
constexpr int16_t MostControlAnimals = 10000;

// The label `text`, blanks, then the suffix the editor gave the field.
void AlignLabel(FormField& field, const std::string& text, const std::string& suffix) {
  field.label = PadRight(text, LabelColumns - static_cast<int>(suffix.size())) + suffix;
}

// Where a dialog's fields stand: every other row from `firstRow`, the frame
// from row 5 to `bottomMargin` rows below the last. "Limites" has nine
// fields and needs the rows from 6 to 22 (the work area ends at 23);
// "Compare", with five, keeps a blank row inside the frame at each end.
struct DialogLayout {
  int firstRow = 7;
  int bottomMargin = 2;
};

constexpr DialogLayout LimitsLayout{6, 1};
constexpr DialogLayout ComparisonLayout{7, 2};

// The screen row of the `position`-th field of a dialog.
int RowOf(const DialogLayout& layout, int position) { return layout.firstRow + 2 * position; }

// The method's label takes two rows: its first part beside the field, the
// rest under it, in line with the first letter.
constexpr const char* MethodLabel = "Méthode (P=probit, L=logit, W=cloglog,";
constexpr const char* MethodLabelRest = "K=Spearman-Kärber, M=moyenne de modèles)";
constexpr int MethodRestIndent = 9;  // "Méthode ("

// A choice whose label names its letters itself.
void InitNamedChoice(FormField& field, int row, const char* utf8Label, const char* letters,
                     char value) {
  InitChoiceField(field, row, LabelColumn, "", letters, value);
  AlignLabel(field, Utf8ToCp850(utf8Label), " ");
}

void InitCount(FormField& field, int row, const char* utf8Label, int16_t low, int16_t high,
               int16_t value) {
  const std::string label = Utf8ToCp850(utf8Label);
  InitIntegerField(field, row, LabelColumn, label, low, high, value, NumberFormat);
  AlignLabel(field, label, field.label.substr(label.size()));
}

bool AcceptsPercents(const FormField& candidate, const void*) {
  std::vector<double> percents;
  return ParseLethalPercents(candidate.text, percents);
}

bool AcceptsTrim(const FormField& candidate, const void*) {
  std::optional<double> trim;
  return ParseTrimPercent(candidate.text, trim);
}

// A text field whose label leaves its entry area in line with the others.
void InitAlignedText(FormField& field, int row, const char* utf8Label, int width, int capacity,
                     const std::string& text, bool (*accepts)(const FormField&, const void*)) {
  const std::string label = Utf8ToCp850(utf8Label);
  InitTextField(field, row, LabelColumn, label, false, width, text);
  AlignLabel(field, label, " ");
  field.capacity = capacity;
  field.accepts = accepts;
}

// The fields of each command, in their order on the screen: "Compare"
// asks neither the limits, the trim, the CLx nor the curves (it has its own
// list of them), and compares models only.
constexpr LimitsField LimitsFields[] = {MethodField,        LimitsKindField, TrimField,
                                        LevelField,         PercentsField,   ControlAnimalsField,
                                        ControlKilledField, ThresholdField,  CurvesField};
constexpr LimitsField ComparisonFields[] = {ModelField, LevelField, ControlAnimalsField,
                                            ControlKilledField, ThresholdField};

// Field `which` on screen row `row`.
void BuildLimitsField(LimitsField which, int row, const LimitsChoices& c, FormField& field) {
  switch (which) {
    case MethodField: InitNamedChoice(field, row, MethodLabel, "PLWKM", c.method); break;
    case LimitsKindField:
      InitNamedChoice(field, row, "Limites (F=Fieller, V=vraisemblance)", "FV", c.limits);
      break;
    case ModelField:
      InitNamedChoice(field, row, "Modèle (P=probit, L=logit, W=cloglog)", "PLW",
                      ModelLetter(c.method));
      break;
    case TrimField:
      InitAlignedText(field, row, "Troncature en % (vide = automatique)", TrimWidth, TrimCapacity,
                      c.trim, AcceptsTrim);
      break;
    case LevelField: InitCount(field, row, "Niveau de confiance en %", 80, 99, c.level); break;
    case PercentsField:
      InitAlignedText(field, row, "CLx à calculer", PercentsWidth, PercentsCapacity, c.percents,
                      AcceptsPercents);
      break;
    case ControlAnimalsField:
      InitCount(field, row, "Témoin : nombre d'animaux", 0, MostControlAnimals, c.controlAnimals);
      break;
    case ControlKilledField:
      InitCount(field, row, "Témoin : nombre de morts", 0, MostControlAnimals, c.controlKilled);
      break;
    case ThresholdField:
      InitCount(field, row, "Seuil d'hétérogénéité en %", 1, 50, c.threshold);
      break;
    case CurvesField:
      InitNamedChoice(field, row, "Courbes (C=courante, T=toutes)", "CT", c.curves);
      break;
    case LimitsFieldCount: break;
  }
}

void TakeLimitsField(LimitsField which, const FormField& field, LimitsChoices& c) {
  switch (which) {
    case MethodField: c.method = field.choice; break;
    case LimitsKindField: c.limits = field.choice; break;
    // The model shown kept as it was keeps the method: a Spearman–Kärber
    // choice of "Limites" outlives a comparison by the probit.
    case ModelField:
      if (field.choice != ModelLetter(c.method)) c.method = field.choice;
      break;
    case TrimField: c.trim = field.text; break;
    case LevelField: c.level = field.intValue; break;
    case PercentsField: c.percents = field.text; break;
    case ControlAnimalsField: c.controlAnimals = field.intValue; break;
    case ControlKilledField: c.controlKilled = field.intValue; break;
    case ThresholdField: c.threshold = field.intValue; break;
    case CurvesField: c.curves = field.choice; break;
    case LimitsFieldCount: break;
  }
}

// The dialog on the fields asked, with `note` (CP850) under the control's
// fields; the others keep their answers. The control's animals and deaths
// are checked together once the dialog is validated: a refusal says why and
// the dialog comes back with what was typed.
bool AskFields(std::span<const LimitsField> fields, const DialogLayout& layout,
               LimitsChoices& choices, const std::string& note) {
  const int count = static_cast<int>(fields.size());
  std::vector<FormField> form(fields.size());
  int noteRow = 0, methodRow = 0;
  for (int i = 0; i < count; ++i) {
    BuildLimitsField(fields[i], RowOf(layout, i), choices, form[i]);
    if (fields[i] == ControlKilledField) noteRow = RowOf(layout, i) + 1;
    if (fields[i] == MethodField) methodRow = RowOf(layout, i) + 1;
  }
  LimitsChoices answers = choices;
  for (;;) {
    DrawFrame("", 5, RowOf(layout, count - 1) + layout.bottomMargin, LabelColumn - 3, 76,
              SingleLine, true);
    if (methodRow > 0)
      WriteAt(Utf8ToCp850(MethodLabelRest), methodRow, LabelColumn + MethodRestIndent,
              FormLabelColour);
    if (noteRow > 0) WriteAt(note, noteRow, LabelColumn, FormLabelColour);
    FormKey key;
    RunForm(count, form.data(), key);
    if (key == KeyEsc) return false;
    for (int i = 0; i < count; ++i) TakeLimitsField(fields[i], form[i], answers);
    const std::string refusal = ControlRefusal(answers.controlAnimals, answers.controlKilled);
    if (refusal.empty()) break;
    ShowMessage(refusal);
  }
  choices = answers;
  return true;
}

// What the fields of the control say of the current curve, or of the
// curves compared.
std::string ControlNote(std::span<const int> curves, bool current) {
  int own = 0;
  for (int n : curves) own += HasOwnControl(CurveAt(n)) ? 1 : 0;
  if (current && curves.size() == 1) {
    const int n = curves[0];
    if (own == 0) return "Courbe "_cp + std::to_string(n) + " sans témoin : celui-ci s'applique"_cp;
    const ControlGroup control = OwnControlOf(CurveAt(n));
    return "Courbe "_cp + std::to_string(n) + " : témoin de la courbe, "_cp + ControlText(control);
  }
  if (own == 0) return "Aucune courbe n'a son témoin : celui-ci vaut pour toutes"_cp;
  if (own == static_cast<int>(curves.size()))
    return "Chaque courbe a son témoin : celui-ci ne sert pas"_cp;
  const bool oneOther = static_cast<int>(curves.size()) - own == 1;
  return (own == 1 ? "1 courbe sur "_cp : std::to_string(own) + " courbes sur "_cp) +
         std::to_string(curves.size()) + (own == 1 ? " a son témoin"_cp : " ont leur témoin"_cp) +
         (oneOther ? " ; celui-ci vaut pour l'autre"_cp : " ; celui-ci vaut pour les autres"_cp);
}

}  // namespace

std::string ControlRefusal(int animals, int killed) {
  if (killed > animals) return "Témoin : plus de morts que d'animaux"_cp;
  if (animals > 0 && killed == animals)
    return "Témoin : tous les animaux sont morts, rien à estimer"_cp;
  return std::string();
}

bool AskLimitsChoices(LimitsChoices& choices) {
  const int current = CurrentCurve.curve;
  const std::vector<int> curves = {current};
  const std::string note = current >= 1 && current <= Curves.count ? ControlNote(curves, true) : "";
  return AskFields(LimitsFields, LimitsLayout, choices, note);
}

bool AskComparisonChoices(LimitsChoices& choices, std::span<const int> chosen) {
  return AskFields(ComparisonFields, ComparisonLayout, choices,
                   chosen.empty() ? "" : ControlNote(chosen, false));
}

std::string AnalysisReportHeading() {
  std::vector<std::string> files;
  for (const std::string& name : CurveSources.names)
    files.push_back(name.empty() ? KeyboardSource : Cp850ToUtf8(name));
  return Utf8ToCp850(ProvenanceLine(ProvenanceOf(files)));
}

void BuildLimitsReport(int first, int last, const LimitsSettings& settings,
                       const NumberFormatSettings& format) {
  ReportClear();
  ReportSetHeading(AnalysisReportHeading());
  for (int i = first; i <= last; ++i) {
    Curve& curve = CurveAt(i);
    // A curve with its own control takes it; the dialog's is for the others.
    const CurveGroups groups = CurveGroupsOf(curve, settings.model.control);
    const LimitsSettings own = WithControl(settings, groups.control);
    const CurveLimits limits = AnalyseCurveLimits(groups.groups, own);
    const DoseResponseResult& r = limits.fit;
    if (own.method == LimitsMethod::Probit && r.outcome == FitOutcome::Ok && !r.mortalityEstimated)
      StoreFit(curve, r.logLc50, r.sigma);
    for (const std::string& line :
         LimitsReportLines(curve.title, groups.groups, own, limits, format, curve.abscissaTitle))
      ReportAddLine(line);
  }
}

void LimitsCommand() {
  if (!AskLimitsChoices(LimitsDialog)) return;
  int first = 1, last = Curves.count;
  if (LimitsDialog.curves != 'T') {
    first = last = CurrentCurve.curve;
    if (first < 1 || first > Curves.count) {
      ShowMessage(MissingCurveMessage());
      return;
    }
  }
  BuildLimitsReport(first, last, LimitsSettingsOf(LimitsDialog), NumberFormat);
  ReportShow("Limites de confiance");
}

}  // namespace cl50
