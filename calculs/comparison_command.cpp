#include "calculs/comparison_command.h"

#include "model/curve.h"
#include "model/curve_groups.h"
#include "calculs/limits_command.h"
#include "platform/cp850.h"
#include "reports/comparison_report.h"
#include "tui/report.h"
#include "tui/screen.h"
#include "tui/selection_list.h"

namespace cl50 {

void BuildComparisonReport(std::span<const int> chosen, const LimitsChoices& choices,
                           const NumberFormatSettings& format) {
  const ControlGroup control = LimitsOptions(choices).control;
  std::vector<CurveGroups> groups;
  std::vector<std::string> labels, units;
  for (int i : chosen) {
    groups.push_back(CurveGroupsOf(CurveAt(i), control));
    labels.push_back(CurveAt(i).title);
    units.push_back(CurveAt(i).abscissaTitle);
  }
  const std::string unit = CommonUnit(units);
  std::vector<ComparedCurve> curves;
  for (const CurveGroups& g : groups) curves.push_back({g.groups, g.control});
  const ComparisonOptions options = ComparisonOptionsOf(choices);
  const CurveComparison result = CompareCurves(curves, options);
  ReportClear();
  ReportSetHeading(AnalysisReportHeading());
  for (const std::string& line : ComparisonReportLines(labels, curves, options, result, format, unit))
    ReportAddLine(line);
}

std::string TooFewCurvesMessage() { return "Choisissez au moins deux courbes"; }

std::string DifferentUnitsMessage(std::span<const int> chosen) {
  for (int i : chosen)
    for (int j : chosen)
      if (UnitsDiffer(CurveAt(i).abscissaTitle, CurveAt(j).abscissaTitle))
        return "Unités différentes : "_cp + Trim(CurveAt(i).abscissaTitle) + " et " +
               Trim(CurveAt(j).abscissaTitle);
  return std::string();
}

void CompareCommand() {
  bool marks[MaxCurves] = {};
  std::vector<int> chosen;
  // Too few marked: the list comes back with its marks, so that one more
  // curve is a key away; Esc leaves.
  for (;;) {
    bool cancelled;
    ChooseCurves(Curves, marks, cancelled);
    if (cancelled) return;
    chosen.clear();
    for (int i = 0; i < Curves.count; ++i)
      if (marks[i]) chosen.push_back(i + 1);
    if (chosen.size() < 2) {
      ShowMessage(TooFewCurvesMessage());
      continue;
    }
    const std::string units = DifferentUnitsMessage(chosen);
    if (units.empty()) break;
    ShowMessage(units);
  }
  ClearWorkArea();
  if (!AskComparisonChoices(LimitsDialog, chosen)) return;
  BuildComparisonReport(chosen, LimitsDialog, NumberFormat);
  ReportShow("Comparaison de courbes");
}

}  // namespace cl50
