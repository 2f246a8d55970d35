#include "app/program_state.h"

#include "curves/curve_entry.h"
#include "curves/data_listing.h"
#include "curves/input_source.h"
#include "curves/table_commands.h"
#include "graph/axis_scaling.h"
#include "graph/graph_settings.h"
#include "graph/plot.h"
#include "model/curve.h"
#include "model/curve_sources.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "model/text_file_settings.h"
#include "platform/file_results.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "reports/analysis_settings.h"
#include "calculs/parameter_listing.h"
#include "tui/io_checks.h"
#include "tui/menu_bar.h"
#include "tui/report.h"
#include "tui/screen.h"

namespace cl50 {

void ResetProgramState() {
  ResetScreenState();
  ResetMenus();
  ResetNumberFormat();
  ResetTextFileSettings();
  InitDataLocation();
  ClearCurveTable();
  ResetCurveSources();
  ResetIoChecks();
  ResetIoResult();
  ResetPrinter();
  ResetGraphics();
  ResetInputSource();
  ResetCurveForm();
  ResetReport();
  ResetDataListing();
  ResetParameterListing();
  ResetLimitsChoices();
  ResetTableCommands();
  ResetGraphSettings();
  ResetGraphExtents();
  ResetPlotFrame();
}

}  // namespace cl50
