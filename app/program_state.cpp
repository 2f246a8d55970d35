#include "app/program_state.h"

#include "app/data_location.h"
#include "curves/curve.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "tui/io_checks.h"
#include "tui/menu_bar.h"
#include "tui/number_format.h"
#include "tui/screen.h"

// Add one line per program-wide record; keep every line that is here.
void ResetProgramState() {
  ResetScreenState();
  ResetMenus();
  ResetNumberFormat();
  InitDataLocation();
  ClearCurveTable();
  IoErrorFlag = false;
  ResetIoResult();
  ResetPrinter();
  ResetGraphics();
}
