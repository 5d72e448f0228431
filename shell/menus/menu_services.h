// The menus' procedures that the main event loop calls.
#pragma once

#include "shell/main_loop/event_loop.h"

// Puts do_menu_command, adjust_menus and set_undo_items into the services; the others are left
// as they are.
void add_menu_services(main_loop_services* services);
