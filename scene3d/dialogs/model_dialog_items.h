// What the model dialogs share: the user-item procedures and the loop that
// runs a model dialog until its handler confirms or cancels it.
#pragma once

#include <cstdint>

#include "shell/dialog_helpers.h"
#include "toolbox/dialogs.h"

void set_dialog_item_proc(DialogPtr dialog, int16_t item, UserItemProcPtr proc);

// The etched group frame titled with the next item's text; that item is hidden so that only the
// frame draws it.
void draw_group_box_item(DialogPtr dialog, int16_t item);
void install_group_box_item(DialogPtr dialog, int16_t item);
// A one-pixel line along the item's top edge, from its left edge to its right edge less one.
void draw_separator_item(DialogPtr dialog, int16_t item);
// A frame of the width along the inside of box: pure red round the chosen one of a row of
// picture buttons, light grey round the others.
void paint_choice_frame(const Rect& box, int16_t width, bool chosen);
void set_radio_group(DialogPtr dialog, int16_t first_item, int16_t count, int16_t chosen);

enum class dialog_answer { stay, confirm, cancel };
// Shows the dialog with its default ring and the arrow cursor, then hands every item hit to
// handle (Return and Enter choose item 1, Escape the Cancel item) until it answers confirm or
// cancel; answers whether it was confirmed. The filter, when given, sees every event first
// (ModalDialog's); an event it takes with item 0 reaches handle as item 0.
bool run_model_dialog(DialogPtr dialog, dialog_answer (*handle)(DialogPtr dialog, int16_t item, void* context),
                      void* context, ModalFilterProcPtr filter = nullptr);

// Where a dialog that comes back where it was last closed stands; centred on its first use.
struct dialog_place {
  bool first_use = true;
  int16_t h = 0, v = 0;  // the global top-left corner of its content
};
// The dialog from its resource, centred on the first use, later at the kept place (hidden until
// run); none when it cannot be made.
DialogPtr new_placed_dialog(int16_t dialog_id, const dialog_place& place);
// Keeps where the dialog stands, then disposes of it.
void dispose_placed_dialog(DialogPtr dialog, dialog_place& place);
