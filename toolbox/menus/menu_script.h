// The headless host's `menu` command: the mouse goes through the menu bar as a user's would.
#pragma once

void register_menu_script_resolvers();
