// The folders the file dialogs remember between runs ("SVSF" 0, "Saved SF State") and the
// undo depth ("UNPR" 0, "Undo Max Level"), read at start and written at quit.
//
// A saved folder is a POSIX path kept as a length-prefixed string that ends in "/", at most
// 126 characters, in a 128-byte slot; a slot of zeros is no folder. Only a folder that still
// exists is restored.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A folder as the standard file dialogs name it: directory and volume, the volume stored
// negated; volume 0 is none.
struct folder_ref {
  uint32_t directory;
  int16_t volume;
};

constexpr int saved_folder_count = 7;
constexpr int32_t saved_folders_size = 1796;
constexpr int32_t folder_slot_size = 128;
extern folder_ref saved_folders[saved_folder_count];
constexpr int16_t default_undo_depth = 5;
extern int8_t undo_depth;

// A slot to its folder (none when empty, not absolute, too long or no longer a folder), and a
// folder to its slot (zeros for none, for a folder that cannot be named, or a path of more
// than 126 characters).
void path_to_folder(folder_ref* folder, const uint8_t* slot);
void folder_to_path(const folder_ref& folder, uint8_t* slot);

// Start-up: the folders from "SVSF" 0 (a resource with another tag is removed) and the undo
// depth from "UNPR" 0 (5 without it); folders 4 and 5, when unset, become the program's folder.
void read_saved_folders(short preferences_file, const folder_ref& program_folder);
// Quit: writes "SVSF" 0 and "UNPR" 0 into the preferences file and updates it. Nothing more
// is written once a block cannot be had.
void write_saved_folders(short preferences_file);
