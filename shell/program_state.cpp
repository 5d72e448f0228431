/*
 * Defines the globals start-up fills; preferences_file starts at -1, and wide_open_rect spans
 * -16000 to 16000 both ways.
 */
#include "shell/program_state.h"

uint8_t big_memory;
int16_t app_resource_file;
folder_ref program_folder_ref;
int16_t program_folder_wd;
int16_t preferences_file = -1;
Rect main_screen_rect, second_screen_rect;
uint8_t has_second_screen;
int16_t screen_key;
Rect drag_bounds;
const Rect wide_open_rect = {-16000, -16000, 16000, 16000};
uint8_t has_fpu;
