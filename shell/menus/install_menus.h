// The menus' part of start-up: their own commands (the application, File, Edit, Window,
// Preferences and Help items that the shell carries out) registered with the dispatcher, the
// frame's Help menu, dropped files, and the menu upkeep that the floaters, the layer tree and the
// undo store ask for.
#pragma once

void install_menus();
