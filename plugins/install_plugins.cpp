/*
 * Installs the suites the plug-in hosts serve. It also routes the scene's file-close hook to
 * notify_file_close and registers the plug-in menu commands, the filter menus and the preferences
 * command for choosing the plug-ins folder.
 */
#include "plugins/install_plugins.h"

#include "plugins/model_suite/model_suite.h"
#include "plugins/photoshop/ps_filter_menus.h"
#include "plugins/photoshop/ps_plugin_folder.h"
#include "plugins/plugin_menus.h"
#include "shell/menu_command_registry.h"
#include "scene3d/scene_hooks.h"
#include "shell/resource_ids.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/file_format_suite.h"
#include "plugins/suites/small_suites.h"
#include "plugins/suites/user_suite.h"

namespace {
const menu_command_entry folder_commands[] = {
    {preferences_menu, plugin_folder_which, plugin_folder_which, nullptr, choose_plugin_folder_command},
};
}  // namespace

void install_plugins() {
  serve_small_suites();
  serve_block_suite();
  serve_file_format_suite();
  serve_user_suite();
  serve_3d_file_format_suite();
  // Lets modules that set importer values hear when their model closes.
  scene_hooks.notify_file_close = notify_file_close;
  register_plugin_menu_commands();
  install_filter_menus();
  register_menu_commands(folder_commands);
}
