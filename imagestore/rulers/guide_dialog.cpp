// Dialog 142: one guide's position in ruler units, its colour and lock, the colour for every
// guide, and removing them all.
#include "imagestore/rulers/colour_swatches.h"
#include "imagestore/rulers/guides.h"
#include "imagestore/windows/document_windows.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/menu_bar.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/units.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t guide_dialog_id = 142, remove_all_alert = 143;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  title_item = 3,
  position_item = 4,
  unit_name_item = 5,
  swatch_item = 6,
  lock_item = 7,
  colour_for_all_item = 8,
  remove_all_item = 9,
};
// String list 1: the dialog's titles and the colour picker's prompt.
enum : int16_t { vertical_guide_text = 493, horizontal_guide_text = 494, guide_colour_prompt = 495 };
constexpr int16_t unit_names = 6;

// Kept between uses of the dialog.
bool colour_for_all = false;
// Read by the swatch's user item while the dialog runs.
uint32_t edited_colour = 0;

void draw_guide_colour_swatch(DialogPtr dialog, int16_t item) {
  draw_colour_swatch(dialog, dialog_item_rect(dialog, item), edited_colour);
}

ControlHandle control(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

void flip_box(DialogPtr dialog, int16_t item) {
  SetControlValue(control(dialog, item), GetControlValue(control(dialog, item)) ? 0 : 1);
}


}  // namespace

void guide_dialog(guide_node* guide, bool vertical) {
  image_record* image = current_document;
  if (image == nullptr || image->ruler == nullptr) return;
  DialogPtr dialog = new_dialog_centred_half(guide_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  disable_menu_bar();
  const int16_t unit = image->ruler->unit;
  // The rulers' own resolution (pixels an inch), so that the dialog and the rulers agree
  // whichever unit the document shows its resolution in.
  const double resolution = image->resolution;
  Str255 text;
  GetIndString(text, 1, vertical ? vertical_guide_text : horizontal_guide_text);
  SetDialogItemText(dialog_item_handle(dialog, title_item), text);
  GetIndString(text, unit_names, unit);
  SetDialogItemText(dialog_item_handle(dialog, unit_name_item), text);
  set_item_unit_value(dialog_item_handle(dialog, position_item),
                      pixels_to_units(guide->position / 65536.0, unit, resolution, 0), unit);
  edited_colour = guide->colour;
  Fixed position = guide->position;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, swatch_item, &kind, &handle, &box);
  SetDialogItem(dialog, swatch_item, kind, reinterpret_cast<Handle>(draw_guide_colour_swatch), &box);
  SetControlValue(control(dialog, lock_item), guide->locked ? 1 : 0);
  SetControlValue(control(dialog, colour_for_all_item), colour_for_all ? 1 : 0);
  SelectDialogItemText(dialog, position_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  const double largest = pixels_to_units(vertical ? image->width : image->height, unit, resolution, 0);
  bool confirmed = false, remove_all = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == ok_item) {
      // A number the typing left out of range is reported now and keeps the dialog open.
      double value;
      if (!get_dialog_item_number(dialog_item_handle(dialog, position_item), &value, 0, largest)) continue;
      position = Fixed(units_to_pixels(value, unit, resolution, 0) * 65536.0 + 0.5);
      confirmed = true;
      break;
    }
    if (hit == cancel_item) break;
    switch (hit) {
      case title_item:
      case unit_name_item:
        SelectDialogItemText(dialog, position_item, 0, 32767);
        break;
      case position_item: {
        // Each change of the text: a number in range becomes the position, quietly, since the
        // text passes through incomplete numbers while it is typed.
        unsigned char typed[257];
        GetDialogItemText(dialog_item_handle(dialog, position_item), typed);
        double value;
        if (parse_real_in_range(typed, &value, 0, largest))
          position = Fixed(units_to_pixels(value, unit, resolution, 0) * 65536.0 + 0.5);
        break;
      }
      case swatch_item:
        if (pick_swatch_colour(guide_colour_prompt, &edited_colour)) draw_guide_colour_swatch(dialog, swatch_item);
        draw_default_ring(dialog);
        break;
      case lock_item:
      case colour_for_all_item:
        flip_box(dialog, hit);
        break;
      case remove_all_item:
        remove_all = show_caution_alert(remove_all_alert) == ok_item;
        break;
      default:
        break;
    }
    if (remove_all) break;
  }
  const bool locked = GetControlValue(control(dialog, lock_item)) != 0;
  const bool for_all = GetControlValue(control(dialog, colour_for_all_item)) != 0;
  DisposeDialog(dialog);
  if (remove_all) {
    // The guide is gone with the others: nothing may touch it afterwards.
    remove_all_guides();
  } else if (confirmed) {
    guide->position = position;
    guide->colour = edited_colour;
    guide->locked = locked ? 1 : 0;
    colour_for_all = for_all;
    if (colour_for_all) set_all_guide_colours(edited_colour);
    resort_guide(guide, vertical);
    image->changed = 1;
  }
  adjust_program_menus();
}
