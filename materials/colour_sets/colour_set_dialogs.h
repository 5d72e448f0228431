// The colour set's dialogs: renaming a swatch (115) and finding one by colour or name (133);
// and the refusal of an edit while the set is locked.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

// Message 287: the set is locked.
void report_locked_set();

// The swatch takes the name typed (at most 63 characters); a block that cannot grow beeps.
void rename_swatch_dialog(int16_t index);
// The find dialog: OK makes the found swatch's colour the chosen colour and selects it.
void find_swatch_dialog();
// The swatch whose name holds the text and is shortest (the first of equally short ones); -1.
int16_t find_swatch_containing(const char* text);

// Return and Enter give item 1, Escape item 2; an activate of the dialog (de)activates the list.
Boolean color_set_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item);
