#include "curves/data_files.h"

// Not built yet: the command returns to the menu.
void ReadCommand() {}
void AddCurvesCommand() {}
void SaveCommand() {}
