// The Canvas Size command and its dialog.
#include "floaters/canvas_size.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/cursors.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t canvas_dialog_id = 163;
constexpr int16_t message_no_memory = 11, message_wet_layer = 330;
constexpr int16_t canvas_title = 370, layer_title = 371;
constexpr int16_t menu_name_layer_canvas = 152;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 3,
  height_item = 4,
  top_item = 5,
  left_item = 6,
  bottom_item = 7,
  right_item = 8,
  first_label_item = 13,
  last_label_item = 20,
  size_box_item = 21,
  margins_box_item = 23,
};
// This is the largest side the dialog accepts, equal to the largest int16_t.
constexpr int32_t largest_side = 32767;

void show_number(DialogPtr dialog, int16_t item, int16_t value) {
  Str255 text;
  NumToString(value, text);
  SetDialogItemText(dialog_item_handle(dialog, item), text);
}

// Fields 5 to 8 fill top, left, bottom and right in that order. The first field that does not read
// as a short stops the loop with false.
bool read_margins(DialogPtr dialog, canvas_margins* margins) {
  int16_t* values[4] = {&margins->top, &margins->left, &margins->bottom, &margins->right};
  for (int16_t i = 0; i < 4; ++i)
    if (!get_item_short(dialog_item_handle(dialog, int16_t(top_item + i)), values[i], 1, 0)) return false;
  return true;
}

bool side_fits(int32_t side) { return side >= 1 && side <= largest_side; }

bool confirmed_margins(DialogPtr dialog, canvas_target target, int16_t height, int16_t width, canvas_margins* margins) {
  // Loops until Cancel, or until OK with margins that both read and pass
  // canvas_margins_acceptable. A rejected OK selects the top field again and keeps the dialog
  // open. A label hit picks its field by halving: label 16 gives 5 + (16 - 13) / 2 = 6, the left
  // field.
  for (;;) {
    draw_default_ring(dialog);
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) return false;
    if (hit == ok_item) {
      // The margins are read into a copy, so a rejected entry never reaches the caller's margins.
      canvas_margins typed{};
      if (read_margins(dialog, &typed) && canvas_margins_acceptable(target, height, width, typed)) {
        *margins = typed;
        return true;
      }
      SelectDialogItemText(dialog, top_item, 0, 32767);
      continue;
    }
    // Each field's two labels select its text.
    if (hit >= first_label_item && hit <= last_label_item)
      SelectDialogItemText(dialog, int16_t(top_item + (hit - first_label_item) / 2), 0, 32767);
  }
}

void invalidate_target(image_record* document, cruiser* item) {
  if (item != nullptr)
    invalidate_doc_rect(document, item);
  else
    invalidate_image_rect(document, nullptr);
}

}  // namespace

bool canvas_margins_acceptable(canvas_target target, int16_t height, int16_t width, const canvas_margins& m) {
  // The sums are done in 32 bits so large margins cannot wrap. Height 100 with top 0 and bottom
  // -100 gives 0 and is refused, while bottom -99 gives 1 and passes.
  const int32_t new_height = int32_t(height) + m.top + m.bottom, new_width = int32_t(width) + m.left + m.right;
  if (!side_fits(new_height) || !side_fits(new_width)) return false;
  // Top and left are never negative for any target. Only a floater may take negative bottom and
  // right margins.
  if (m.top < 0 || m.left < 0) return false;
  return target == canvas_target::floater || (m.bottom >= 0 && m.right >= 0);
}

void canvas_dialog_user_item(DialogPtr dialog, int16_t item) {
  // Only the two box items are drawn; any other item number does nothing.
  if (item != size_box_item && item != margins_box_item) return;
  const Rect box = dialog_item_rect(dialog, item);
  draw_group_box(dialog, &box, item);
}

bool canvas_size_dialog(canvas_target target, int16_t height, int16_t width, canvas_margins* margins) {
  DialogPtr dialog = new_dialog_centred_half(canvas_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  Str255 title;
  GetIndString(title, 1, target == canvas_target::canvas ? canvas_title : layer_title);
  SetWTitle(dialog, title);
  // The title items that follow the two boxes are hidden, and the boxes' user procedure draws the
  // frames instead.
  HideDialogItem(dialog, size_box_item + 1);
  HideDialogItem(dialog, margins_box_item + 1);
  for (int16_t box : {size_box_item, margins_box_item}) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect rect;
    GetDialogItem(dialog, box, &kind, &handle, &rect);
    // Installs canvas_dialog_user_item in place of each box's handle, which is how the Dialog
    // Manager gives a user item its draw routine.
    SetDialogItem(dialog, box, kind, reinterpret_cast<Handle>(canvas_dialog_user_item), &rect);
  }
  show_number(dialog, width_item, width);
  show_number(dialog, height_item, height);
  // All four margins start at 0, with the top field selected.
  for (int16_t item = top_item; item <= right_item; ++item) show_number(dialog, item, 0);
  SelectDialogItemText(dialog, top_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  const bool confirmed = confirmed_margins(dialog, target, height, width, margins);
  DisposeDialog(dialog);
  // The port goes back to the current document's window, since the dialog that was the port has
  // been disposed.
  if (current_document != nullptr && current_document->window != nullptr)
    SetPort(static_cast<GrafPtr>(current_document->window));
  // Only a cancel refreshes the menus here; after OK, canvas_size does it.
  if (!confirmed) {
    adjust_menus_now();
    DrawMenuBar();
  }
  return confirmed;
}

void canvas_size() {
  image_record* document = current_document;
  if (document == nullptr) return;
  uint8_t marquee = 0, floating = 0;
  cruiser* item = nullptr;
  canvas_target target = canvas_target::canvas;
  int16_t height = document->height, width = document->width;
  // A floating selection with a current item targets that item, measured by its bounds. Shape
  // items get no dialog at all.
  if (selection_state_of(document, &marquee, &floating) && floating && document->current_item != nullptr) {
    item = document->current_item;
    if (item->kind == cruiser_shape) return;
    target = is_group(item) ? canvas_target::group : canvas_target::floater;
    height = int16_t(item->bounds.bottom - item->bounds.top);
    width = int16_t(item->bounds.right - item->bounds.left);
  } else if (document->wet_on) {
    report_error(message_wet_layer);
    return;
  }
  canvas_margins m{};
  if (!canvas_size_dialog(target, height, width, &m)) return;
  // Negative margins crop, so the old, larger area is invalidated before the resize, while it
  // still covers everything that must be redrawn.
  if (m.top < 0 || m.left < 0 || m.bottom < 0 || m.right < 0) invalidate_target(document, item);
  if (item == nullptr) {
    resize_canvas(document, m);
  } else {
    undo_record* record = nullptr;
    // Without an undo step the record stays null, and resize_floater then frees the replaced
    // floaters.
    if (begin_undo(document, undo_replace_items, menu_name_layer_canvas)) {
      record = newest_undo_record(document);
      // The record keeps the item and the selection bounds as they were before the resize.
      record->target = reinterpret_cast<image_record*>(item);
      record->saved_rect = document->header.bounds;
    }
    if (target == canvas_target::group)
      resize_group_items(document, item, m, record);
    else
      resize_floater(document, image_of(item), m, record);
    update_floater_controls(1);
  }
  adjust_menus_now();
  DrawMenuBar();
}

void canvas_size_button() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  // This needs the selection test to pass and a current item, even when nothing floats.
  // canvas_size then chooses the target itself.
  if (document != nullptr && selection_state_of(document, &marquee, &floating) && document->current_item != nullptr)
    canvas_size();
}
