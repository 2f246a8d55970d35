#pragma once
// The "Format" and "Répert." commands of the main menu.

void NumberFormatCommand();
void DataLocationCommand();
