// The picture dialog (14) that start-up shows while it works and the About box shows again:
// the program's two lines of string list 1 and the version in white on the picture.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

// Dialog 14 centred at half height with its texts and the version line in place, not shown;
// none when it cannot be made.
DialogPtr new_about_dialog();

// The version text, made once.
void make_version_string();
// The user-item procedure of the version line: the text at the item's bottom left, in white.
void draw_version_string(DialogPtr dialog, int16_t item);
