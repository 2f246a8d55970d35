#pragma once
// "Lit", "Ajoute" and "Sauve": curves from the keyboard and data files.

void ReadCommand();
void AddCurvesCommand();
void SaveCommand();
