#include "graph/graph_menu.h"

// Not built yet: the command returns to the menu.
void RunGraphMenu() {}
