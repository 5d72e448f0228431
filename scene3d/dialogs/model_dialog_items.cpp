/*
 * Implements the pieces the model dialogs share: user-item drawing procedures, a picture-button
 * frame, radio-group setting, the modal loop and a position kept between openings.
 * run_model_dialog is the centre of it. It shows the dialog and passes each ModalDialog hit to a
 * handler until the handler answers confirm or cancel. new_placed_dialog and dispose_placed_dialog
 * share a dialog_place. Disposing records the content origin and clears first_use, so the next
 * new_placed_dialog moves the window there.
 */
#include "scene3d/dialogs/model_dialog_items.h"

#include "scene3d/dialogs/window_position.h"
#include "shell/dialog_helpers.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"

// Keeps the item's kind and box and replaces only its handle, which for a user item is the drawing
// procedure.
void set_dialog_item_proc(DialogPtr dialog, int16_t item, UserItemProcPtr proc) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box = {};
  GetDialogItem(dialog, item, &kind, &handle, &box);
  SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(proc), &box);
}

void draw_group_box_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  draw_group_box(dialog, &box, item);
}

// Item + 1 must be the group box's title text; it is hidden because draw_group_box draws the frame
// with that title itself.
void install_group_box_item(DialogPtr dialog, int16_t item) {
  set_dialog_item_proc(dialog, item, draw_group_box_item);
  HideDialogItem(dialog, int16_t(item + 1));
}

void draw_separator_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  MoveTo(box.left, box.top);
  // Ends at right - 1 because a QuickDraw rectangle's right edge lies outside its last pixel
  // column.
  LineTo(int16_t(box.right - 1), box.top);
}

void paint_choice_frame(const Rect& box, int16_t width, bool chosen) {
  const RGBColor colour = chosen ? RGBColor{0xFFFF, 0, 0} : RGBColor{0xC0C0, 0xC0C0, 0xC0C0};
  RGBForeColor(&colour);
  // Four strips (top, left, bottom, right), each width pixels thick inside box; corners are
  // painted twice, which changes nothing with one flat colour.
  const Rect strips[] = {{box.top, box.left, int16_t(box.top + width), box.right},
                         {box.top, box.left, box.bottom, int16_t(box.left + width)},
                         {int16_t(box.bottom - width), box.left, box.bottom, box.right},
                         {box.top, int16_t(box.right - width), box.bottom, box.right}};
  for (const Rect& strip : strips) PaintRect(&strip);
  // Resets the pen colour so later drawing in the port is black again.
  ForeColor(blackColor);
}

void set_radio_group(DialogPtr dialog, int16_t first_item, int16_t count, int16_t chosen) {
  // chosen is 1-based: with first_item 5 and chosen 2, item 6 is turned on and items 5 and 7 off;
  // chosen 0 turns all of them off.
  for (int16_t i = 0; i < count; ++i)
    SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, int16_t(first_item + i))),
                    i + 1 == chosen ? 1 : 0);
}

bool run_model_dialog(DialogPtr dialog, dialog_answer (*handle)(DialogPtr dialog, int16_t item, void* context),
                      void* context, ModalFilterProcPtr filter) {
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  // The port is set before the default ring is drawn so that the ring goes into this dialog.
  SetPort(dialog);
  draw_default_ring(dialog);
  dialog_answer answer = dialog_answer::stay;
  // A cancel answer also ends the loop, but the function then returns false.
  while (answer == dialog_answer::stay) {
    int16_t hit = 0;
    ModalDialog(filter, &hit);
    answer = handle(dialog, hit, context);
    if (answer == dialog_answer::stay) draw_default_ring(dialog);
  }
  return answer == dialog_answer::confirm;
}

DialogPtr new_placed_dialog(int16_t dialog_id, const dialog_place& place) {
  DialogPtr dialog = new_dialog_centred_half(dialog_id, nullptr, in_front_of_all);
  // On first use the dialog stays where new_dialog_centred_half put it; later the stored point is
  // passed through frame_point_to_global and the window is moved to the result.
  if (dialog && !place.first_use) {
    int16_t h = 0, v = 0;
    frame_point_to_global(place.h, place.v, &h, &v, 1);
    MoveWindow(dialog, h, v, true);
  }
  return dialog;
}

void dispose_placed_dialog(DialogPtr dialog, dialog_place& place) {
  // Must come before DisposeDialog, since it reads the dialog window's content origin.
  window_content_origin(dialog, &place.h, &place.v, 1);
  place.first_use = false;
  DisposeDialog(dialog);
}
