// The plug-in hosts' install step: the suites they serve, the commands of the plug-in items and
// of the plug-ins folder.
// The hosts start later in start-up (start_plugin_hosts), once the menus are in place.
#pragma once

void install_plugins();
