#include "stats/calculation_menu.h"

// Not built yet: the command returns to the menu.
void RunCalculationMenu() {}
