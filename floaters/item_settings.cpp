// Dialog 128, the settings of one layer item, and their application under undo.
#include "floaters/item_settings.h"

#include <cstring>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_settings.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/frisket_walk.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t settings_dialog_id = 128;
// Item numbers of dialog 128. The three radios follow the check box, so subtracting option_box
// turns a radio's item number into its choice: item 9 gives choice 2.
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  name_item = 3,
  top_item = 4,
  left_item = 5,
  note_item = 6,
  option_box = 7,
  choice_1_radio = 8,
  choice_2_radio = 9,
  choice_3_radio = 10,
  name_label = 11,
  note_label = 14,
};
// Index 9 or 10 of string list 25 labels the note field, picked by show_option from the check
// box's state.
constexpr int16_t label_strings = 25, note_label_off = 9, note_label_on = 10;
// Names longer than 31 characters are refused on OK with message 335, and the dialog stays open.
constexpr int16_t message_name_too_long = 335, longest_name = 31;
constexpr int16_t menu_name_rename = 91;
// Values for HiliteControl: 255 dims a control and 0 enables it.
constexpr int16_t inactive = 255, active = 0;
// The three choice bits are cleared together before one is set, so store_options leaves at most
// one of them on.
constexpr uint32_t choice_bits = item_choice_1 | item_choice_2 | item_choice_3;

// A control item is fetched as its dialog item handle, reinterpreted as a control handle.
ControlHandle control_of(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

void show_choice(DialogPtr dialog, int16_t choice) {
  // Only the radio whose item number minus option_box equals choice is set. For choice 2, item 9
  // gets 1 and items 8 and 10 get 0.
  for (int16_t radio = choice_1_radio; radio <= choice_3_radio; ++radio)
    SetControlValue(control_of(dialog, radio), radio - option_box == choice ? 1 : 0);
}

// The choices follow the check box, and so does the note's label.
void show_option(DialogPtr dialog, bool on) {
  SetControlValue(control_of(dialog, option_box), on ? 1 : 0);
  HiliteControl(control_of(dialog, choice_1_radio), on ? active : inactive);
  HiliteControl(control_of(dialog, choice_2_radio), on ? active : inactive);
  HiliteControl(control_of(dialog, choice_3_radio), inactive);
  Str255 label;
  // The label is reread from the string list on every toggle, so its text follows the box.
  GetIndString(label, label_strings, on ? note_label_on : note_label_off);
  SetDialogItemText(dialog_item_handle(dialog, note_label), label);
}

// Loads the item's current values: its name, the top and left of its bounds, the radios, the box,
// and its note text. The whole name is then selected.
void fill_dialog(DialogPtr dialog, cruiser* item, int16_t choice) {
  SetDialogItemText(dialog_item_handle(dialog, name_item), item->name);
  set_item_int(dialog_item_handle(dialog, top_item), item->bounds.top);
  set_item_int(dialog_item_handle(dialog, left_item), item->bounds.left);
  show_choice(dialog, choice);
  show_option(dialog, (item->flags & item_option) != 0);
  // A zero-length Pascal string, shown when the item has no note text.
  const unsigned char nothing[] = {0};
  SetDialogItemText(dialog_item_handle(dialog, note_item), item->note_text != nullptr ? item->note_text : nothing);
  // The range 0 to 32767 selects the whole text of the field.
  SelectDialogItemText(dialog, name_item, 0, 32767);
}

// The new top-left, refused (message 13, the text selected) when the bounds would leave the
// 16-bit plane.
bool read_place(DialogPtr dialog, const Rect& bounds, int16_t* top, int16_t* left) {
  // Height and width are computed in 32 bits. The top is capped at INT16_MAX minus the height so
  // that the bottom stays in 16 bits: for an item 100 pixels high, the highest accepted top is
  // 32667.
  const int32_t height = int32_t(bounds.bottom) - bounds.top, width = int32_t(bounds.right) - bounds.left;
  int32_t t = 0, l = 0;
  if (!get_item_long(dialog_item_handle(dialog, top_item), &t, INT16_MIN, INT16_MAX - height)) {
    SelectDialogItemText(dialog, top_item, 0, 32767);
    return false;
  }
  if (!get_item_long(dialog_item_handle(dialog, left_item), &l, INT16_MIN, INT16_MAX - width)) {
    SelectDialogItemText(dialog, left_item, 0, 32767);
    return false;
  }
  *top = int16_t(t);
  *left = int16_t(l);
  return true;
}

// With the box off, only the option bit is cleared and the choice bits are kept. With it on, the
// option bit is set and the choice bits cleared; then choice 1 sets item_choice_1, choice 2 sets
// item_choice_2, and any other value sets item_choice_3.
void store_options(cruiser* item, bool on, int16_t choice) {
  if (!on) {
    item->flags &= ~uint32_t(item_option);
    return;
  }
  item->flags = (item->flags | item_option) & ~choice_bits;
  item->flags |= choice == 1 ? item_choice_1 : choice == 2 ? item_choice_2 : item_choice_3;
}

// Copies size bytes into a new zero-filled pointer block. The result is null, with nothing copied,
// when the allocation fails.
StringPtr copy_block(const unsigned char* from, Size size) {
  auto* copy = reinterpret_cast<StringPtr>(NewPtrClear(size));
  if (copy != nullptr) std::memcpy(copy, from, size_t(size));
  return copy;
}

}  // namespace

// Loops until OK passes every check or Cancel is hit. The dialog is disposed on both paths, and
// the result is false also when the dialog cannot be made.
bool item_settings_dialog(cruiser* item, int16_t* top, int16_t* left, unsigned char* name, unsigned char* note) {
  DialogPtr dialog = new_dialog_centred_half(settings_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  // The first radio shown is 2 only when item_choice_2 is set without item_choice_1; any other
  // combination shows choice 1.
  int16_t choice = (item->flags & item_choice_2) && !(item->flags & item_choice_1) ? 2 : 1;
  // The box state lives in this local until OK, so Cancel leaves the item's flags as they were.
  bool option = (item->flags & item_option) != 0;
  fill_dialog(dialog, item, choice);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  bool accepted = false;
  for (;;) {
    // The name is read before each event so that OK is dimmed while the field is empty.
    GetDialogItemText(dialog_item_handle(dialog, name_item), name);
    HiliteControl(control_of(dialog, ok_item), name[0] == 0 ? inactive : active);
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == ok_item) {
      GetDialogItemText(dialog_item_handle(dialog, name_item), name);
      // An empty name is ignored and the loop goes on.
      if (name[0] == 0) continue;
      if (name[0] > longest_name) {
        report_error(message_name_too_long);
        continue;
      }
      // read_place writes top and left only when both fields pass; otherwise the bad field is left
      // selected.
      if (!read_place(dialog, item->bounds, top, left)) continue;
      GetDialogItemText(dialog_item_handle(dialog, note_item), note);
      // The option bits reach the item only here, after every check has passed.
      store_options(item, option, choice);
      accepted = true;
      break;
    }
    if (hit == cancel_item) break;
    if (hit == option_box) {
      option = !option;
      show_option(dialog, option);
    } else if (hit == choice_1_radio || hit == choice_2_radio) {
      // Radio item 8 or 9 minus option_box gives choice 1 or 2.
      choice = int16_t(hit - option_box);
      show_choice(dialog, choice);
    } else if (hit >= name_label && hit <= note_label) {
      // A click on a label selects its field at the same offset from name_item: label 11 selects
      // item 3, the name, and label 14 selects item 6, the note.
      SelectDialogItemText(dialog, int16_t(hit - name_label + name_item), 0, 32767);
    }
  }
  DisposeDialog(dialog);
  return accepted;
}

void edit_item_settings(cruiser* item) {
  image_record* document = current_document;
  if (document == nullptr || item == nullptr) return;
  int16_t top = 0, left = 0;
  Str255 name, note;
  // The buffer starts with the old name's Str32 bytes, its length byte included.
  std::memcpy(name, item->name, sizeof(Str32));
  if (!item_settings_dialog(item, &top, &left, name, note)) {
    // On Cancel nothing in the item changes; only the menus are brought up to date.
    adjust_menus_now();
    return;
  }
  // The move is kept as deltas from the old bounds: a new top of 50 for an item now at top 30
  // gives dv 20.
  const int16_t dv = int16_t(top - item->bounds.top), dh = int16_t(left - item->bounds.left);
  // Only an image item passes its composite method; any other item passes 0.
  const int16_t method = is_image_item(item) ? image_of(item)->composite_method : int16_t(0);
  // The edit goes ahead even when the undo record cannot be begun. When it can, the record keeps
  // the old bounds, the deltas in its height and width fields, and copies of the old name and note
  // made before they change.
  if (begin_undo(document, undo_move_rename, menu_name_rename)) {
    undo_record* record = newest_undo_record(document);
    record->other_item = item;
    record->saved_rect = item->bounds;
    record->saved_height = dv;
    record->saved_width = dh;
    record->saved_name = copy_block(item->name, sizeof(Str32));
    if (item->note_text != nullptr) record->saved_note = copy_block(item->note_text, note_text_bytes);
  }
  // The item becomes current, and the document's window becomes the port, before the placement is
  // applied.
  set_current_cruiser(document, item);
  if (document->window != nullptr) SetPort(static_cast<GrafPtr>(document->window));
  set_floater_placement(name, dv, dh, method);
  // An empty note leaves the existing note text as it is. A typed note is copied with its length
  // byte, but only when note storage could be allocated.
  if (note[0] != 0) {
    allocate_note_text(item);
    if (item->note_text != nullptr) std::memcpy(item->note_text, note, size_t(note[0]) + 1);
  }
  adjust_menus_now();
}

void item_settings_key(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  // Both flags are filled in, but only floating is used here.
  selection_state_of(document, &marquee, &floating);
  if (!floating && document_hooks.frisket_selected(document)) {
    toggle_selected_friskets();
    return;
  }
  cruiser* item = document->current_item;
  if (item != nullptr && (is_image_item(item) || is_group(item))) edit_item_settings(item);
}
