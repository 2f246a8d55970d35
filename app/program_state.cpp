#include "app/program_state.h"

#include "app/data_location.h"
#include "curves/curve.h"
#include "tui/menu_bar.h"
#include "tui/number_format.h"
#include "tui/screen.h"

void ResetProgramState() {
  ResetScreenState();
  ResetMenus();
  ResetNumberFormat();
  InitDataLocation();
  ClearCurveTable();
}
