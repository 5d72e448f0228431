// The dialog that sets how many steps each document can undo.
#pragma once

#include <cstdint>

// Dialog 56 shows the present number of undo levels; OK with a number from 1 to 32 sets it,
// any other number beeps and the dialog stays; Cancel changes nothing. Nothing happens when
// the dialog cannot be made.
void undo_levels_dialog();

enum : int16_t { undo_levels_dialog_id = 56 };
