// What the model dialogs share: the item handles, the user-item procedures and the loop that
// runs a model dialog until its handler confirms or cancels it.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

Handle dialog_item_handle(DialogPtr dialog, int16_t item);
Rect dialog_item_rect(DialogPtr dialog, int16_t item);
void set_dialog_item_proc(DialogPtr dialog, int16_t item, UserItemProcPtr proc);

// The etched group frame titled with the next item's text; that item is hidden so that only the
// frame draws it.
void draw_group_box_item(DialogPtr dialog, int16_t item);
void install_group_box_item(DialogPtr dialog, int16_t item);
// A one-pixel line along the item's top edge, from its left edge to its right edge less one.
void draw_separator_item(DialogPtr dialog, int16_t item);
void set_radio_group(DialogPtr dialog, int16_t first_item, int16_t count, int16_t chosen);

enum class dialog_answer { stay, confirm, cancel };
// Shows the dialog with its default ring and the arrow cursor, then hands every item hit to
// handle (Return and Enter choose item 1, Escape the Cancel item) until it answers confirm or
// cancel; answers whether it was confirmed.
bool run_model_dialog(DialogPtr dialog, dialog_answer (*handle)(DialogPtr dialog, int16_t item, void* context),
                      void* context);
