// The menus' own commands (the application, File, Edit, Window, Preferences and Help items that
// the shell carries out) registered with the dispatcher; once at start-up.
#pragma once

void install_menus();
