// The program's start: the toolbox, the program's folder and resources, the system check,
// then the application's own start-up in its fixed order, and the main event loop. Start-up
// fills the program's global state (shell/program_state.h).
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/cursors.h"
#include "toolbox/types.h"

// What start-up calls in parts that are being built elsewhere; an entry not installed does nothing.
struct startup_hooks {
  // The menu bar: the menus put in and drawn, the menu command services installed.
  void (*install_menus)() = does_nothing;
  // The byte-order table of the program's resource types, registered before the first
  // resource that needs it ("DTAB" 1 of the density tables) is loaded.
  void (*register_resource_byte_order)() = does_nothing;
};
extern startup_hooks startup_hooks_table;

// init_toolbox, init_application, main_event_loop; returns when the program may end.
void app_main();
// False when the program cannot go on (the reason was shown).
bool init_toolbox();
void init_application();
// Every part's install step in start-up's order: each fills the tables it serves and registers
// its commands.
void install_program();

// The screen key: the main screen's width, except a 640-wide screen whose height is not 480,
// which uses its height.
int16_t screen_key_for(const Rect& main_screen);

// The cursor of the id, or the end of the program when it is missing.
CursHandle load_cursor(int16_t id);
// The cursors start-up loaded, by resource id; none for an id it did not load.
CursHandle program_cursor(int16_t id);
extern CCrsrHandle colour_cursor_200;
