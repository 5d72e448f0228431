// The program's global state: what start-up finds out about the machine, the program's folder
// and its files, read by many parts of the program afterwards.
#pragma once

#include <cstdint>

#include "shell/saved_folders.h"
#include "toolbox/types.h"

extern uint8_t big_memory;  // more than 7,000,000 bytes could be had at start
extern int16_t app_resource_file;
extern folder_ref program_folder_ref;
extern int16_t program_folder_wd;
extern int16_t preferences_file;  // -1 until it is open
extern Rect main_screen_rect, second_screen_rect;
extern uint8_t has_second_screen;
extern int16_t screen_key;  // selects the stored palette layout
extern Rect drag_bounds;
extern const Rect wide_open_rect;
extern uint8_t has_fpu;
