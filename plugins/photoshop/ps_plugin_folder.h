// The plug-ins folder the user chooses: kept in the preferences file as "PGIN" 0 (128 bytes:
// FF FF FF FF for none, or the folder's POSIX path, length-prefixed and ending in '/'), chosen
// with Edit > Preferences > Plug-in Folder... and scanned at the next start-up.
#pragma once

#include <cstdint>

#include "shell/saved_folders.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"

constexpr int16_t plugin_folder_which = 5;  // also the Preferences item of the command

// The folder; volume 0 when it is none or cannot be used (a stored path that is no folder now).
extern folder_ref plugin_folder;
// The start-up asked for a folder; a folder was chosen during this run.
extern bool plugin_folder_asked;
extern bool plugin_folder_chosen;

// Reads "PGIN" 0: none leaves the folder none and not set.
void read_plugin_folder();
// Whether a folder is stored (it may still be unusable).
bool plugin_folder_set();
// The folder becomes the current folder of the file dialogs.
void make_plugin_folder_current();
// A working directory of the folder; 0 when it cannot be opened.
int16_t open_plugin_folder_directory();

// Asks with alert 145 and the folder dialog (template 1604), stores the answer in "PGIN" 0 and
// answers whether a folder is set. which: plugin_folder_which (no other folder is offered).
bool choose_plugin_folder(int16_t which);
// The folder dialog's hook: opens in the stored folder; OK takes the folder shown, or the one
// whose path was typed in the name field.
uintptr_t folder_dialog_hook(DialogPtr dialog, uint32_t message, uintptr_t command, intptr_t parameter, void* data);
// Edit > Preferences > Plug-in Folder...
void choose_plugin_folder_command(int16_t item, EventModifiers modifiers);
