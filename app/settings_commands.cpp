#include "app/settings_commands.h"

// Not built yet: the command returns to the menu.
void NumberFormatCommand() {}
void DataLocationCommand() {}
