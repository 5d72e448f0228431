// Controls by number: the rest of the program names a palette control by its group and
// control number and asks it to show a new value or look. A number outside its table, or a
// slot with no object, does nothing. `now` redraws at once; otherwise the control's Rect is
// invalidated for the window's next update. A control on a page that is not shown only changes
// its look and shows it when its page is shown. A number that several pages of a palette show
// is one control: each of its objects takes the change.
#pragma once

#include <cstdint>

#include "toolbox/types.h"
#include "toolbox/windows.h"

void sync_rect_program(int16_t n, bool now);
void sync_slider(int16_t n, bool now);
void sync_popup(int16_t n, bool now);
// The group takes the value its get procedure answers.
void sync_radio_group(int16_t n, bool now);
void sync_narrow_slider(int16_t n, bool now);
// v from 1; 0 and values beyond the last button choose the first button.
void set_radio_group_value(int16_t n, int16_t v, bool now);
void set_two_state_button(int16_t n, uint8_t state, bool now);
void set_check_box(int16_t n, uint8_t state, bool now);
void dim_check_box(int16_t n, bool now);
void undim_check_box(int16_t n, bool now);
// The read-out's format procedure fills its text, shortened with an ellipsis to its width.
void sync_text_readout(int16_t n, bool now);
// The masked object's sync procedure may move its marker: both places are redrawn.
void sync_masked_object(int16_t n, bool now);
void disable_push_button(int16_t n, bool now);
void enable_push_button(int16_t n, bool now);
void sync_quickdraw_rect(int16_t n, bool now);
// The scroll bars of number n on the other pages take the range, value and highlight of `from`.
void share_scroll_bar_settings(int16_t n, ControlHandle from);
// v from 0, below the group's button count.
void disable_radio_item(int16_t n, int16_t v, bool now);
void enable_radio_item(int16_t n, int16_t v, bool now);
// Button v's picture (handle and id), and for the swap its replacement; false, with "RB object
// could not be found in standard state" (or "... in palette state") when the button is not
// there, and nothing is changed or returned.
bool swap_radio_item_picture(int16_t n, int16_t v, Handle picture, int16_t id, Handle* old_picture, int16_t* old_id);
bool get_radio_item_picture(int16_t n, int16_t v, Handle* picture, int16_t* id);
