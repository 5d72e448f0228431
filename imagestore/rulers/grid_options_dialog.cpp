// Dialog 102: a grid's type, spacings and thickness in their units, its colours, and whether it
// is transparent.
#include "imagestore/image/image_record.h"
#include "imagestore/rulers/colour_swatches.h"
#include "imagestore/rulers/grid.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/menu_bar.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/units.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"

namespace {

// Also passed to every popup install, so the popups are tied to this same dialog resource.
constexpr int16_t grid_dialog_id = 102;
// Items come in runs of three in the order horizontal spacing, vertical spacing, thickness: texts
// 4 to 6, unit popups 7 to 9, titles 13 to 15. Item 17 and item 19 are hidden below.
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  type_item = 3,
  first_value_item = 4,  // horizontal spacing, vertical spacing, thickness
  first_unit_item = 7,
  line_swatch_item = 10,
  background_swatch_item = 11,
  transparent_item = 12,
  first_title_item = 13,  // select the values' texts
  first_group_box = 16,   // and 18; their titles are the hidden items after them
};
// Index n in every array here: 0 horizontal spacing, 1 vertical spacing, 2 thickness.
constexpr int16_t value_count = 3;
// Unit popup n uses menu 117 + n, so the three unit popups use menus 117, 118 and 119.
enum : int16_t { type_menu = 120, first_unit_menu = 117 };
// String list 1: the colour pickers' prompts.
enum : int16_t { line_colour_prompt = 396, background_colour_prompt = 397 };
// Used for every unit conversion when there is no current document.
constexpr double resolution_without_document = 72.0;

// Read by the user items while the dialog runs.
uint32_t swatch_colours[2];

// User item procedure shared by the two swatches and the two group boxes. Swatch item 10 reads
// swatch_colours[0] (lines) and item 11 reads swatch_colours[1] (background).
void draw_grid_dialog_item(DialogPtr dialog, int16_t item) {
  if (item == first_group_box || item == first_group_box + 2) {
    const Rect box = dialog_item_rect(dialog, item);
    draw_group_box(dialog, &box, item);
    return;
  }
  draw_colour_swatch(dialog, dialog_item_rect(dialog, item), swatch_colours[item - line_swatch_item]);
}

// The edit text of value n, item 4 + n.
Handle value_text(DialogPtr dialog, int16_t n) { return dialog_item_handle(dialog, int16_t(first_value_item + n)); }

// Only the thickness (n == 2) has its own upper limit. Both spacings share grid_largest_value.
double largest_of(int16_t n) { return n == 2 ? grid_largest_thickness : grid_largest_value; }

// OK: every value a number within its limits in its unit, in pixels in values.
bool read_values(DialogPtr dialog, const int16_t units[value_count], double resolution, double values[value_count]) {
  // Each field's limits are converted from pixels into that field's unit, so the range check is
  // made on the number as typed. The first failing field stops the loop, and values stays partly
  // filled.
  for (int16_t n = 0; n < value_count; ++n) {
    double typed;
    if (!get_dialog_item_number(value_text(dialog, n), &typed,
                                pixels_to_units(grid_smallest_value, units[n], resolution, 0),
                                pixels_to_units(largest_of(n), units[n], resolution, 0))) {
      // Selecting the whole text of the failing field lets the user retype it at once.
      SelectDialogItemText(dialog, int16_t(first_value_item + n), 0, 32767);
      return false;
    }
    values[n] = units_to_pixels(typed, units[n], resolution, 0);
  }
  return true;
}

}  // namespace

// Works on copies of the grid's settings. The grid is written only when OK is pressed with every
// value valid, and only then is true returned. Cancel, or a dialog that cannot be made, returns
// false with the grid untouched.
bool grid_options_dialog(grid_record* grid, bool allow_transparent) {
  DialogPtr dialog = new_dialog_centred_half(grid_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  // The menu bar stays disabled while the dialog is modal. adjust_program_menus runs after the
  // dialog is disposed.
  disable_menu_bar();
  init_dialog_popups(dialog);
  const double resolution = current_document != nullptr ? current_document->resolution : resolution_without_document;
  int16_t type = grid->type;
  int16_t units[value_count] = {grid->horizontal_spacing_unit, grid->vertical_spacing_unit, grid->thickness_unit};
  const double pixels[value_count] = {grid->horizontal_spacing, grid->vertical_spacing, grid->thickness};
  swatch_colours[0] = grid->line_colour;
  swatch_colours[1] = grid->background_colour;
  // A grid stored as transparent still starts unchecked when transparency is not allowed.
  bool transparent = allow_transparent && grid->transparent;

  dialog_popup type_popup, unit_popups[value_count];
  // Each popup is bound to a variable (type, units[n]). The unit handling below relies on units[n]
  // already holding the new choice once tracking returns true.
  install_dialog_popup(&type_popup, dialog, grid_dialog_id, type_item, -1, type_menu, nullptr, &type, nullptr, true);
  for (int16_t n = 0; n < value_count; ++n) {
    install_dialog_popup(&unit_popups[n], dialog, grid_dialog_id, int16_t(first_unit_item + n), -1,
                         int16_t(first_unit_menu + n), nullptr, &units[n], nullptr, true);
    // Each field shows the stored pixel value in its own unit.
    set_item_unit_value(value_text(dialog, n), pixels_to_units(pixels[n], units[n], resolution, 0), units[n]);
  }
  // Swaps the procedure in for items 10, 11, 16 and 18, keeping each item's kind and rectangle.
  for (int16_t item : {int16_t(line_swatch_item), int16_t(background_swatch_item), int16_t(first_group_box),
                       int16_t(first_group_box + 2)}) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_grid_dialog_item), &box);
  }
  HideDialogItem(dialog, int16_t(first_group_box + 1));
  HideDialogItem(dialog, int16_t(first_group_box + 3));
  ControlHandle transparent_box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, transparent_item));
  SetControlValue(transparent_box, transparent ? 1 : 0);
  // Dims the checkbox. Clicks on it are also ignored below unless transparency is allowed.
  if (!allow_transparent) HiliteControl(transparent_box, 255);
  SelectDialogItemText(dialog, first_value_item, 0, 32767);
  SetCursor(&arrow_cursor);
  // The popups and the default ring are drawn only after the window is shown.
  ShowWindow(dialog);
  draw_dialog_popup(&type_popup);
  for (dialog_popup& popup : unit_popups) draw_dialog_popup(&popup);
  draw_default_ring(dialog);

  // Filled only by read_values when OK is pressed.
  double values[value_count];
  bool confirmed = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      // An invalid value keeps the dialog open with that field selected.
      if (!read_values(dialog, units, resolution, values)) continue;
      confirmed = true;
      break;
    }
    if (hit == type_item) {
      track_dialog_popup(&type_popup);
    } else if (hit >= first_unit_item && hit < first_unit_item + value_count) {
      const int16_t n = int16_t(hit - first_unit_item);
      const int16_t old_unit = units[n];
      if (track_dialog_popup(&unit_popups[n])) {
        Handle text = value_text(dialog, n);
        // The text is read as it stands, without a range check.
        const double in_pixels = units_to_pixels(get_item_real(text), old_unit, resolution, 0);
        set_item_unit_value(text, pixels_to_units(in_pixels, units[n], resolution, 0), units[n]);
        // editField counts from zero while item numbers start at one, hence the + 1. The active
        // field's text was replaced, so its selection is renewed.
        if (reinterpret_cast<DialogPeek>(dialog)->editField + 1 == first_value_item + n)
          SelectDialogItemText(dialog, int16_t(first_value_item + n), 0, 32767);
      }
    } else if (hit == line_swatch_item || hit == background_swatch_item) {
      // Item 10 edits swatch_colours[0] and item 11 edits swatch_colours[1].
      uint32_t* colour = &swatch_colours[hit - line_swatch_item];
      if (pick_swatch_colour(hit == line_swatch_item ? line_colour_prompt : background_colour_prompt, colour))
        draw_grid_dialog_item(dialog, hit);
      // Redrawn whether or not a colour was picked.
      draw_default_ring(dialog);
    } else if (hit == transparent_item && allow_transparent) {
      // The checkbox is toggled by hand, and the local flag is what gets stored.
      transparent = !transparent;
      SetControlValue(transparent_box, transparent ? 1 : 0);
    } else if (hit >= first_title_item && hit < first_title_item + value_count) {
      // A title click selects its field: 13 selects 4, 14 selects 5, 15 selects 6.
      SelectDialogItemText(dialog, int16_t(first_value_item + hit - first_title_item), 0, 32767);
    }
  }
  // The popups are disposed before the dialog that holds them.
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  adjust_program_menus();
  if (!confirmed) return false;
  // Stored as pixels, narrowed to float.
  grid->horizontal_spacing = float(values[0]);
  grid->vertical_spacing = float(values[1]);
  grid->thickness = float(values[2]);
  grid->horizontal_spacing_unit = units[0];
  grid->vertical_spacing_unit = units[1];
  grid->thickness_unit = units[2];
  grid->line_colour = swatch_colours[0];
  grid->background_colour = swatch_colours[1];
  grid->type = type;
  grid->transparent = transparent ? 1 : 0;
  return true;
}
