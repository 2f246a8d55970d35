#pragma once
// The "Calculs" menu.

void RunCalculationMenu();
