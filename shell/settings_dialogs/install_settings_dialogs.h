// The settings dialogs' part of start-up: their commands (File > New Image and the Preferences
// menu's dialogs) registered with the dispatcher, and the paper colour of new images that opened
// files without one take.
#pragma once

void install_settings_dialogs();
