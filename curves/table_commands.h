#pragma once
// The "Modification des données" menu and its commands.

void RunModificationMenu();
