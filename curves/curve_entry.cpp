#include "curves/curve_entry.h"

// Not built yet: the command returns to the menu.
void BuildCurveForm() {}
