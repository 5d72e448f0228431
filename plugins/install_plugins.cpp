#include "plugins/install_plugins.h"

#include "plugins/plugin_menus.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/file_format_suite.h"
#include "plugins/suites/small_suites.h"
#include "plugins/suites/user_suite.h"

void install_plugins() {
  serve_small_suites();
  serve_block_suite();
  serve_file_format_suite();
  serve_user_suite();
  register_plugin_menu_commands();
}
