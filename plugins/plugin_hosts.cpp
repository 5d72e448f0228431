#include "plugins/plugin_hosts.h"

#include "plugins/ai_host.h"
#include "plugins/plugin_menus.h"

void start_plugin_hosts() {
  set_up_plugin_menus();
  start_ai_plugins();
  finish_plugin_menus();
}
