#pragma once
// The "Graphique" menu.

void RunGraphMenu();
