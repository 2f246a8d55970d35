#include "curves/table_commands.h"

// Not built yet: the command returns to the menu.
void RunModificationMenu() {}
