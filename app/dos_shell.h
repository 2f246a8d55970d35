#pragma once
// The "DOS" command: the command interpreter with the terminal handed over.

void DosShell();
