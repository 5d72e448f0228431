// The settings dialogs' commands (File > New Image and the Preferences menu's dialogs)
// registered with the dispatcher; once at start-up.
#pragma once

void install_settings_dialogs();
