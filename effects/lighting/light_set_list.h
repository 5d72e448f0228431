// The lighting sets in the Apply Lighting dialog: the list of the library's sets (item 13)
// drawn as pictures with their names, choosing one, saving the lights under a name, and
// choosing another library.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

constexpr int16_t light_set_list_item = 13, light_set_name_item = 14;

// Lists the library's sets in the item and selects the one named (none: the one at index),
// then loads it. False when nothing was loaded.
bool build_light_set_list(DialogPtr dialog, ConstStr255Param name, int16_t index);
void dispose_light_set_list();
// The list gone with its dialog.
void close_light_set_list();
// Frames and draws the list.
void draw_light_set_list(DialogPtr dialog);
// A click in the list; true when another set was loaded.
bool click_light_set_list(DialogPtr dialog, Point where);
// Dialog 88: the name into `name`; OK is enabled while it holds text, a name of 32 characters
// or more is refused with message 335. False for Cancel.
bool ask_light_set_name(StringPtr name);
// Asks a name and stores the lights under it with their picture; true when stored.
bool name_and_save_light_set(StringPtr name);
// The file chooser for a lighting library, which is opened; true when one was.
bool choose_lighting_library();
