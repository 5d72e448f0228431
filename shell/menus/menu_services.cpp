#include "shell/menus/menu_services.h"

#include "shell/menus/adjust_menus.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/undo_items.h"

// Hands the main loop these menu procedures, so the loop reaches them only through its services.
void add_menu_services(main_loop_services* services) {
  services->do_menu_command = do_menu_command;
  services->adjust_menus = adjust_menus;
  services->set_undo_items = set_undo_items;
}
