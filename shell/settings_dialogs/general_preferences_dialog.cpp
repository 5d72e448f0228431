// The general preferences (dialog 21): the default library names, the brush cursor, the edge
// margin, two display switches, the scratch volume and the default units.
#include <algorithm>
#include <cstring>

#include "imagestore/windows/document_input.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t general_dialog_id = 21;
// Menu ids of the two pop-ups: 128 is built here from the volumes, and 141 is passed by id.
constexpr int16_t scratch_volume_menu = 128, units_menu = 141;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  first_name_title = 3,  // 3, 5, 7, 9 select the text of 4, 6, 8, 10
  brush_library_item = 4,
  colour_set_item = 10,
  first_variant_item = 11,  // 11..18
  last_variant_item = 18,
  preview_item = 19,
  first_shape_item = 20,  // 20..23
  last_shape_item = 23,
  edge_margin_item = 25,
  scaled_reduction_item = 27,
  frisket_warning_item = 28,
  shaped_cursor_item = 29,
  shapeless_cursor_item = 30,
  scratch_volume_item = 31,
  first_group_box = 32,
  second_group_box = 34,
  shape_title_item = 36,
  variant_title_item = 37,
  scratch_volume_title = 39,
  units_item = 40,
  units_title = 41,
};
// The four names in the order of items 4, 6, 8 and 10.
constexpr int32_t name_fields[4] = {pref_brush_library, pref_paper_library, pref_portfolio_library, pref_colour_set};
// The stored volume name is length-prefixed in 32 bytes, so it holds at most 31 characters.
constexpr int32_t scratch_volume_field_size = 32;

constexpr RGBColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF}, background_grey = {0xB0B0, 0xB0B0, 0xB0B0},
                   chosen_frame = {0x6060, 0x6060, 0x6060};

// Read by the user items while the dialog runs.
struct cursor_choice {
  // The painting cursor number, from 1 through painting_cursor_count.
  int16_t code;
  // 0 to 3: which of items 20 through 23 is chosen.
  int16_t shape;
  // 0 to 7: which of the radios 11 through 18 is on.
  int16_t variant;
};
// This is a file-level value because the user-item procedure receives only the dialog and the
// item.
cursor_choice choice;

ControlHandle control(DialogPtr dialog, int16_t item) { return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item)); }

// InvalRect works on the current port, so the dialog becomes the port and the caller's port is
// restored afterwards.
void invalidate_item(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  InvalRect(&box);
  SetPort(saved);
}

// The cursor's 16 x 16 picture at the corner: black where the image is set, white under the
// mask (everywhere for the preview), the background grey elsewhere.
void draw_cursor_picture(const Cursor& cursor, Point corner, bool preview) {
  for (int16_t row = 0; row < 16; ++row)
    for (int16_t column = 0; column < 16; ++column) {
      // Bit 15 is the leftmost column: column 0 tests 0x8000 and column 15 tests 0x0001.
      const uint16_t bit = uint16_t(0x8000 >> column);
      const bool image = uint16_t(cursor.data[row]) & bit, mask = uint16_t(cursor.mask[row]) & bit;
      // Image bits win over mask bits, and the preview is never grey.
      RGBForeColor(image ? &black : (preview || mask) ? &white : &background_grey);
      const Rect pixel = {int16_t(corner.v + row), int16_t(corner.h + column), int16_t(corner.v + row + 1),
                          int16_t(corner.h + column + 1)};
      PaintRect(&pixel);
    }
  RGBForeColor(&black);
}

void frame_chosen_cursor(DialogPtr, const Rect* box) {
  RGBForeColor(&chosen_frame);
  // Four 2-pixel bars along the inside of the box: left, bottom, right and top.
  const Rect bars[4] = {{box->top, box->left, box->bottom, int16_t(box->left + 2)},
                        {int16_t(box->bottom - 2), box->left, box->bottom, box->right},
                        {box->top, int16_t(box->right - 2), box->bottom, box->right},
                        {box->top, box->left, int16_t(box->top + 2), box->right}};
  for (const Rect& bar : bars) PaintRect(&bar);
  RGBForeColor(&black);
}

void draw_cursor_choice_item(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  // The two group boxes share this drawing procedure and are handed to draw_group_box.
  if (item == first_group_box || item == second_group_box) {
    draw_group_box(dialog, &box, item);
    return;
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  // When the shapeless cursor is chosen, the shape items and the preview are only erased.
  if (choice.code == shapeless_brush_cursor) {
    EraseRect(&box);
  } else {
    const bool preview = item == preview_item;
    if (!preview) {
      RGBForeColor(&background_grey);
      PaintRect(&box);
    }
    // Each shape item shows its variant-0 cursor: item 22 shows cursor code 3.
    const int16_t code = preview ? choice.code : int16_t(item - first_shape_item + 1);
    if (CursHandle cursor = GetCursor(int16_t(painting_cursor_first + code - 1))) {
      // The preview centres the 16 x 16 picture; a shape item places it 3 down and 9 across.
      const Point corner = preview ? Point{int16_t(box.top + (box.bottom - box.top - 16) / 2),
                                           int16_t(box.left + (box.right - box.left - 16) / 2)}
                                   : Point{int16_t(box.top + 3), int16_t(box.left + 9)};
      draw_cursor_picture(**cursor, corner, preview);
    }
    // Only the chosen shape's item gets the frame.
    if (item == first_shape_item + choice.shape) frame_chosen_cursor(dialog, &box);
  }
  RGBForeColor(&black);  // the items drawn after these are in black
  SetPort(saved);
}

void show_shape_items(DialogPtr dialog, bool show) {
  // The range 11 to 23 also covers the preview, item 19.
  for (int16_t item = first_variant_item; item <= last_shape_item; ++item)
    show ? ShowDialogItem(dialog, item) : HideDialogItem(dialog, item);
  for (int16_t item : {shape_title_item, variant_title_item})
    show ? ShowDialogItem(dialog, item) : HideDialogItem(dialog, item);
}

void set_variant_radios(DialogPtr dialog) {
  for (int16_t item = first_variant_item; item <= last_variant_item; ++item)
    SetControlValue(control(dialog, item), item - first_variant_item == choice.variant);
}

// Menu 128: the volumes a scratch file may go on; the chosen item is the stored volume, else
// the default volume, else the first.
MenuHandle scratch_volume_menu_of(int16_t* chosen) {
  static const unsigned char no_title[] = {0};
  MenuHandle menu = NewMenu(scratch_volume_menu, no_title);
  if (!menu) return nullptr;
  Str255 default_name = {0};
  ParamBlockRec default_volume{};
  default_volume.volumeParam.ioNamePtr = default_name;
  // The default volume's name is fetched so it can serve as a fallback item.
  PBGetVol(&default_volume, false);
  Str255 stored;
  const uint8_t* field = preferences + pref_scratch_volume;
  // The stored name is cut to 31 characters, so the copy stays within the 32-byte field.
  stored[0] = std::min<uint8_t>(field[0], scratch_volume_field_size - 1);
  std::memcpy(stored + 1, field + 1, stored[0]);
  int16_t by_name = 0, by_default = 0;
  for (short index = 1;; ++index) {
    Str255 name = {0};
    ParamBlockRec volume{};
    volume.volumeParam.ioNamePtr = name;
    volume.volumeParam.ioVolIndex = index;
    // Volumes are walked by index until the call fails.
    if (PBGetVInfo(&volume, false) != noErr) break;
    const VolumeParam& info = volume.volumeParam;
    if (!scratch_volume_usable(info.ioVAtrb, info.ioVFrBlk, info.ioVNmAlBlks, int32_t(info.ioVAlBlkSiz))) continue;
    // A placeholder item is appended and its text is then set, so that characters in a volume name
    // are not read as menu metacharacters.
    static const unsigned char placeholder[] = {2, 'X', 'X'};
    AppendMenu(menu, placeholder);
    const int16_t item = CountMItems(menu);
    SetMenuItemText(menu, item, name);
    // Only the first match by stored name, and the first by default name, are kept.
    if (!by_name && equal_pstring(name, stored)) by_name = item;
    if (!by_default && equal_pstring(name, default_name)) by_default = item;
  }
  *chosen = by_name ? by_name : by_default ? by_default : 1;
  return menu;
}

struct general_state {
  DialogPtr dialog;
  dialog_popup volume_popup, units_popup;
  MenuHandle volumes;
  int16_t volume_item;
  int16_t units;
};

void open_items(general_state* state) {
  DialogPtr dialog = state->dialog;
  // These user items get draw_cursor_choice_item as their drawing procedure.
  for (int16_t item : {19, 20, 21, 22, 23, 32, 34}) {  // the preview, the shapes, the group boxes
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_cursor_choice_item), &box);
  }
  // The items behind the two group boxes, 33 and 35, are hidden.
  HideDialogItem(dialog, int16_t(first_group_box + 1));
  HideDialogItem(dialog, int16_t(second_group_box + 1));
  for (int16_t i = 0; i < 4; ++i) {
    Str255 name;
    pref_name(name_fields[i], name);
    // The names go into items 4, 6, 8 and 10 in name_fields order.
    SetDialogItemText(dialog_item_handle(dialog, int16_t(brush_library_item + 2 * i)), name);
  }
  // The margin is a little-endian 16.16 fixed value: 0x00018000 shows as 1.5.
  set_item_real1(dialog_item_handle(dialog, edge_margin_item), int32_t(pref_u32_le(pref_edge_margin)) / 65536.0);
  SetControlValue(control(dialog, scaled_reduction_item), (preferences[pref_flags] & scaled_reduction_flag) != 0);
  SetControlValue(control(dialog, frisket_warning_item), (preferences[pref_flags] & frisket_warning_flag) != 0);

  // The pop-ups are set up before each is installed, and they are drawn only after ShowWindow.
  init_dialog_popups(dialog);
  state->volumes = scratch_volume_menu_of(&state->volume_item);
  // The volume pop-up gets the menu built here; the units pop-up gets menu 141 by id and no
  // handle.
  install_dialog_popup(&state->volume_popup, dialog, general_dialog_id, scratch_volume_item, scratch_volume_title, -1,
                       state->volumes, &state->volume_item, nullptr, true);
  state->units = int16_t(pref_u16_le(pref_default_units));
  install_dialog_popup(&state->units_popup, dialog, general_dialog_id, units_item, units_title, units_menu, nullptr,
                       &state->units, nullptr, true);

  // The code is two bytes, high byte first, clamped to 1 through painting_cursor_count, so a
  // zeroed field gives 1.
  choice.code = int16_t(std::clamp<int>((preferences[pref_brush_cursor] << 8) | preferences[pref_brush_cursor + 1], 1,
                                        painting_cursor_count));
  if (choice.code == shapeless_brush_cursor) {
    choice.shape = choice.variant = 0;
    show_shape_items(dialog, false);
    SetControlValue(control(dialog, shapeless_cursor_item), 1);
  } else {
    // Shape and variant are recovered from the code so that the radios and the frame match it.
    split_brush_cursor(choice.code, &choice.shape, &choice.variant);
    SetControlValue(control(dialog, shaped_cursor_item), 1);
    set_variant_radios(dialog);
  }
  // All of item 4's text is selected, ready for the first keystrokes.
  SelectDialogItemText(dialog, brush_library_item, 0, 32767);
  ShowWindow(dialog);
  draw_dialog_popup(&state->volume_popup);
  draw_dialog_popup(&state->units_popup);
  draw_default_ring(dialog);
}

// OK: false when the edge margin is refused (the dialog stays).
bool store_answer(general_state* state) {
  DialogPtr dialog = state->dialog;
  double margin = 0;
  // The margin is checked before anything is stored, so a refused margin leaves the preferences
  // unchanged.
  if (!get_dialog_item_number(dialog_item_handle(dialog, edge_margin_item), &margin, 0, largest_edge_margin)) return false;
  set_pref_u32_le(pref_edge_margin, uint32_t(edge_margin_fixed(margin)));
  uint8_t* volume = preferences + pref_scratch_volume;
  std::memset(volume, 0, scratch_volume_field_size);
  // An empty volume menu leaves item 1 beyond the count, so the field stays zero.
  if (state->volumes && state->volume_item <= CountMItems(state->volumes)) {
    Str255 name;
    GetMenuItemText(state->volumes, state->volume_item, name);
    name[0] = std::min<uint8_t>(name[0], scratch_volume_field_size - 1);
    // The length byte is copied too, so the field holds a length-prefixed name.
    std::memcpy(volume, name, size_t(name[0]) + 1);
  }
  preferences[pref_version] = preferences_version;
  preferences[pref_flags] = preference_flags_after(preferences[pref_flags],
                                                   GetControlValue(control(dialog, scaled_reduction_item)) != 0,
                                                   GetControlValue(control(dialog, frisket_warning_item)) != 0);
  // High byte first, matching how open_items reads it.
  preferences[pref_brush_cursor] = uint8_t(choice.code >> 8);
  preferences[pref_brush_cursor + 1] = uint8_t(choice.code);
  // The cursor in use changes at once, as well as the stored value.
  painting_cursor_index = choice.code;
  // Each name field keeps 63 characters and its terminator, whatever was typed.
  for (int16_t i = 0; i < 4; ++i) {
    Str255 name;
    GetDialogItemText(dialog_item_handle(dialog, int16_t(brush_library_item + 2 * i)), name);
    char* field = reinterpret_cast<char*>(preferences + name_fields[i]);
    std::memset(field, 0, preferences_name_size);
    // The text is copied without its length byte, so the field holds a zero-terminated name.
    std::memcpy(field, name + 1, std::min<size_t>(name[0], preferences_name_size - 1));
  }
  set_pref_u16_le(pref_default_units, uint16_t(state->units));
  return true;
}

void handle_click(general_state* state, int16_t hit) {
  DialogPtr dialog = state->dialog;
  if (hit >= first_variant_item && hit <= last_variant_item) {
    choice.variant = int16_t(hit - first_variant_item);
    set_variant_radios(dialog);
  } else if (hit >= first_shape_item && hit <= last_shape_item) {
    // Both the old and the new shape items are invalidated, so the frame moves to the new one.
    invalidate_item(dialog, int16_t(first_shape_item + choice.shape));
    choice.shape = int16_t(hit - first_shape_item);
    invalidate_item(dialog, hit);
  }
  // Any change of shape or variant recomputes the code and redraws the preview.
  if ((hit >= first_variant_item && hit <= last_variant_item) || (hit >= first_shape_item && hit <= last_shape_item)) {
    choice.code = brush_cursor_code(choice.shape, choice.variant);
    invalidate_item(dialog, preview_item);
    return;
  }
  switch (hit) {
    case scaled_reduction_item:
    case frisket_warning_item:
      // The check boxes are toggled here by hand; store_answer reads their values back.
      SetControlValue(control(dialog, hit), !GetControlValue(control(dialog, hit)));
      break;
    case shaped_cursor_item:
      // If the cursor is already shaped, nothing changes.
      if (choice.code != shapeless_brush_cursor) break;
      show_shape_items(dialog, true);
      // The code is rebuilt from the kept shape and variant; after starting shapeless both are 0,
      // which gives code 1.
      choice.code = brush_cursor_code(choice.shape, choice.variant);
      SetControlValue(control(dialog, shaped_cursor_item), 1);
      SetControlValue(control(dialog, shapeless_cursor_item), 0);
      set_variant_radios(dialog);
      for (int16_t item = first_shape_item; item <= last_shape_item; ++item) invalidate_item(dialog, item);
      invalidate_item(dialog, preview_item);
      break;
    case shapeless_cursor_item:
      // If the cursor is already shapeless, nothing changes.
      if (choice.code == shapeless_brush_cursor) break;
      show_shape_items(dialog, false);
      SetControlValue(control(dialog, shapeless_cursor_item), 1);
      SetControlValue(control(dialog, shaped_cursor_item), 0);
      choice.code = shapeless_brush_cursor;
      break;
    case scratch_volume_item:
      track_dialog_popup(&state->volume_popup);
      break;
    case units_item:
      track_dialog_popup(&state->units_popup);
      break;
    default:
      // Titles 3, 5, 7 and 9 select the text of the field after them: 9 selects 10.
      if (hit >= first_name_title && hit < colour_set_item && (hit - first_name_title) % 2 == 0)
        SelectDialogItemText(dialog, int16_t(hit + 1), 0, 32767);
      break;
  }
}

}  // namespace

int16_t brush_cursor_code(int16_t shape, int16_t variant) {
  // Variant 0 gives codes 1 to 4; shape 2 with variant 3 gives 16; shape 3 with variant 7 gives
  // 33. No pair yields 5.
  return int16_t(variant == 0 ? shape + 1 : shape + 4 * variant + 2);
}

void split_brush_cursor(int16_t code, int16_t* shape, int16_t* variant) {
  // This inverts brush_cursor_code: code 16 gives variant (16 - 6) / 4 + 1 = 3 and shape 18 & 3 =
  // 2.
  if (code < shapeless_brush_cursor) {
    *variant = 0;
    *shape = int16_t(code - 1);
  } else {
    *variant = int16_t((code - 6) / 4 + 1);
    *shape = int16_t((code + 2) & 3);
  }
}

uint8_t preference_flags_after(uint8_t flags, bool scaled_reduction, bool frisket_warning) {
  // Only the two flags are cleared and set again; every other bit keeps its value.
  flags = uint8_t(flags & ~(scaled_reduction_flag | frisket_warning_flag));
  return uint8_t(flags | (scaled_reduction ? scaled_reduction_flag : 0) | (frisket_warning ? frisket_warning_flag : 0));
}

// Rounds to the nearest 1/65536: 1.5 gives 98304.
int32_t edge_margin_fixed(double pixels) { return int32_t(pixels * 65536.0 + 0.5); }

bool scratch_volume_usable(uint16_t attributes, uint16_t free_blocks, uint16_t blocks, int32_t block_size) {
  // A usable volume has none of the attribute bits in 0x8080 set, some free blocks, and a total
  // size, computed in 64 bits, of at least least_scratch_volume_bytes.
  return (attributes & 0x8080) == 0 && free_blocks != 0 && int64_t(blocks) * block_size >= least_scratch_volume_bytes;
}

void general_preferences_dialog() {
  general_state state{};
  state.dialog = new_dialog_centred_half(general_dialog_id, nullptr, in_front_of_all);
  if (!state.dialog) return;
  SetCursor(&arrow_cursor);
  open_items(&state);
  bool confirmed = false;
  for (;;) {
    int16_t hit = 0;
    // Cancel leaves at once; OK leaves only when store_answer accepts; every other hit goes to
    // handle_click.
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      if (!store_answer(&state)) continue;
      confirmed = true;
      break;
    }
    handle_click(&state, hit);
  }
  // The scratch volume menu is taken off the menu list before it is disposed, and then the dialog
  // is disposed.
  dispose_dialog_popups(state.dialog);
  if (state.volumes) {
    DeleteMenu(scratch_volume_menu);
    DisposeMenu(state.volumes);
  }
  DisposeDialog(state.dialog);
  // The preferences are written only after OK, and only when a preferences file is open.
  if (confirmed && preferences_file >= 0)
    replace_settings_resource(preferences_file, four_cc("PTRP"), 2, preferences, preferences_size);
}
