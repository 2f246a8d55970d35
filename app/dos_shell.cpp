#include "app/dos_shell.h"

// Not built yet: the command returns to the menu.
void DosShell() {}
