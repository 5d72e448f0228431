// The gradient editor (dialog 32): the current gradation as colour stops, edited in a preview of
// its ramp, with the colour palette usable while it runs. OK keeps the edited gradation (in
// memory; saving it in a library is the save command's); Cancel fetches the library's gradation
// of the current name again, or gives back the one it opened with when nothing was edited.
#pragma once

#include <cstdint>

constexpr int16_t gradient_editor_dialog_id = 32;
constexpr int16_t blend_menu_id = 129;

void edit_gradation_dialog();
// Whether the editor is open (the colour palette's drags recolour its selected stop).
bool gradient_editor_open();
