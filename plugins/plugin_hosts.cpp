#include "plugins/plugin_hosts.h"

#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_filter_menus.h"
#include "plugins/photoshop/ps_plugin_scan.h"
#include "plugins/plugin_menus.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"

// Starts the Photoshop-style host and then the Illustrator-style host between the menu setup and
// finish, then disables the first Effects filter item when no filter entry was listed.
void start_plugin_hosts() {
  set_up_plugin_menus();
  start_photoshop_plugins();
  start_ai_plugins();
  finish_plugin_menus();
  if (filter_entry_total == 0)
    if (MenuHandle effects = GetMenuHandle(effects_menu)) DisableItem(effects, first_filter_item);
}
