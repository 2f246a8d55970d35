// ResetProgramState puts every program-wide record back to its start value:
// one scripted run of the whole program changes them all, the reset brings
// each back, and a record whose reset is left out fails here by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "curves/curve_entry.h"
#include "curves/data_listing.h"
#include "curves/input_source.h"
#include "curves/table_commands.h"
#include "graph/axis_scaling.h"
#include "graph/graph_settings.h"
#include "graph/plot.h"
#include "model/curve.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "model/text_file_settings.h"
#include "platform/console.h"
#include "platform/file_results.h"
#include "platform/keys.h"
#include "calculs/limits_command.h"
#include "calculs/parameter_listing.h"
#include "tests/harness.h"
#include "tests/test_support.h"
#include "tui/io_checks.h"
#include "tui/menu_bar.h"
#include "tui/report.h"
#include "tui/screen.h"

namespace cl50 {

namespace {

// The start values that are built rather than declared: the menus, the data
// location of the current directory and the curve form.
struct BuiltStartValues {
  MenuBar menus[4];
  DataLocationSettings location = StartDataLocation();
  CurveFormRecord form;

  BuiltStartValues() {
    ResetMenus();
    const MenuBar* built[] = {&MainMenu, &ModificationMenu, &CalculsMenu, &GraphMenu};
    for (int i = 0; i < 4; ++i) menus[i] = *built[i];
    BuildCurveForm(NumberFormatSettings{}, form);
  }
};

bool ReportIsEmpty() {
  if (Report.count != 0) return false;
  for (const auto& line : Report.lines)
    if (line) return false;
  return true;
}

struct Record {
  const char* name;
  std::function<bool()> atStart;
};

// Every program-wide record above the platform, each with the test that it
// holds its start value.
std::vector<Record> ProgramRecords(const BuiltStartValues& start) {
  return {
      {"NumberFormat", [] { return NumberFormat == NumberFormatSettings{}; }},
      {"TextFiles", [] { return TextFiles == TextFileSettings{}; }},
      {"DataLocation", [&] { return DataLocation == start.location; }},
      {"Curves", [] { return Curves == CurveTable{}; }},
      {"CurrentCurve", [] { return CurrentCurve == CurveChoice{}; }},
      {"Cursor", [] { return Cursor == CursorSettings{}; }},
      {"MainMenu", [&] { return MainMenu == start.menus[0]; }},
      {"ModificationMenu", [&] { return ModificationMenu == start.menus[1]; }},
      {"CalculsMenu", [&] { return CalculsMenu == start.menus[2]; }},
      {"GraphMenu", [&] { return GraphMenu == start.menus[3]; }},
      {"IoChecks", [] { return IoChecks == IoCheckState{}; }},
      {"Report", [] { return ReportIsEmpty(); }},
      {"ReportSaving", [] { return ReportSaving == ReportSaveSettings{}; }},
      {"CurveForm", [&] { return CurveForm == start.form; }},
      {"DataListing", [] { return DataListing == DataListingSettings{}; }},
      {"InputSource", [] { return InputSource == InputSourceChoices{}; }},
      {"TableCommands", [] { return TableCommands == TableCommandChoices{}; }},
      {"ParameterListing", [] { return ParameterListing == ParameterListingChoices{}; }},
      {"LimitsDialog", [] { return LimitsDialog == LimitsChoices{}; }},
      {"GraphSettings", [] { return GraphSettings == GraphSettingsRecord{}; }},
      {"GraphSelection", [] { return GraphSelection == GraphSelectionRecord{}; }},
      {"GraphExtents", [] { return GraphExtents == GraphExtentsRecord{}; }},
      {"PlotFrame", [] { return PlotFrame == PlotFrameRecord{}; }},
  };
}

// One curve typed into the entry form: title, unit and three points.
void TypeCurve(Harness& h, const std::string& title) {
  h.keys.Type(title + "\tmg/l\t");
  h.keys.Type("10\t10\t1\t20\t10\t5\t40\t10\t9\t");
}

// Keys that go through every command that changes a program-wide record,
// ending in the viewer of "Ecrit".
void TypeTheRun(Harness& h) {
  h.keys.Type("f\r\r3\r\r\r2\ru\r");  // "Format": 3 decimals, 2 curves per table, UTF-8
  h.keys.Type("r\rDAT\r");         // "Répert.": the suffix DAT
  h.keys.Type("l\r3\r");           // "Lit" from the keyboard, three curves
  TypeCurve(h, "A");
  h.keys.Press(ScanPgDn);
  TypeCurve(h, "B");
  h.keys.Press(ScanPgDn);
  TypeCurve(h, "C");
  h.keys.Type("\x1b");
  h.keys.Type("sb\r\r");  // "Sauve" in binary under the proposed name
  h.keys.Type("m");       // "Modifie" ...
  h.keys.Type("m");       // ... "Modifie" curve 2, left at once
  h.keys.Press(ScanRight);
  h.keys.Type("\r\x1b");
  h.keys.Type("s");  // "Supprime" curve 3
  h.keys.Press(ScanRight);
  h.keys.Press(ScanRight);
  h.keys.Type("\r");
  h.keys.Type("r");  // "Recopie" curve 2
  h.keys.Press(ScanRight);
  h.keys.Type("\r");
  h.keys.Type("f \rLOT\r\x1b");  // "transFère" curve 1 to LOT.TOX
  h.keys.Type("c");                 // "Calculs" ...
  h.keys.Type("s");                         // ... "Sélect." curve 2
  h.keys.Press(ScanRight);
  h.keys.Type("\r");
  h.keys.Type("to\rsLISTE.OUT\r\x1b");  // "Toxico" with the means, saved
  h.keys.Type("fEtude\r\r\r");          // "Fich.param." to TOXICO.DAT
  h.keys.Type("lL\r\r\r\r\r\r\r\r\r\x1b"); // "Limites" by the logit, its report left
  h.keys.Type("\x1b");                   // out of "Calculs"
  h.keys.Type("g");                     // "Graphique" on the current curve ...
  h.keys.Type("tx");                    // ... "Trace", a key ends the drawing
  h.keys.Type("g\x1b\x1b");             // "Grille" left with Esc, then the menu
  // Last of the file commands, so that no later check clears the error flag:
  h.keys.Type("maf\ra\rABSENT.DAT\rx\x1b");  // "Ajoute" from a missing ASCII file
  h.keys.Type("c\r\x1b");                    // "Classe", its notice
  h.keys.Type("e");  // "Ecrit": the script ends in its viewer
}

TEST(ProgramState, ResetPutsBackEveryRecordThatARunChanged) {
  ScratchDirectory dir(ScratchEntry::Enter);
  EnvironmentScope graphics("CL50_GRAPHICS", "memory");
  EnvironmentScope printer("CL50_PRINTER", dir / "printer.out");
  Harness h;
  const BuiltStartValues start;
  const std::vector<Record> records = ProgramRecords(start);
  SetCursorLines(12, 13);  // a console whose cursor ends on line 13
  TypeTheRun(h);
  ASSERT_FALSE(h.RunProgram());
  ASSERT_EQ(h.keys.KeysLeft(), 0u);
  EXPECT_NE(h.Row(25).find("-ligne  PgUp PgDn-page"), std::string::npos);  // in the viewer
  for (const Record& record : records)
    EXPECT_FALSE(record.atStart()) << record.name << " unchanged by the run";

  ResetProgramState();
  for (const Record& record : records)
    EXPECT_TRUE(record.atStart()) << record.name << " not reset";
  EXPECT_EQ(TakeIoResult(), 0);
}

}  // namespace

}  // namespace cl50
