// Start-up of the plug-in hosts: the shared menus set up, each host's scan, the menus finished.
#pragma once

void start_plugin_hosts();
