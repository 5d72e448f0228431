// Auto Mask: the mask of the whole target made from paper grain, the image's luminance, the
// clone source's luminance or the distance from the current colour, optionally inverted.
#include <cstdlib>

#include "brush/clone_source.h"
#include "effects/effect_dialog.h"
#include "effects/effect_sources.h"
#include "effects/mask/mask_commands.h"
#include "effects/mask/mask_targets.h"
#include "effects/run_memory.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "masks/frisket_mask.h"
#include "materials/current_colours.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

// Kept between runs; the dialog edits source and invert here in place.
auto_mask_settings auto_mask;

namespace {

constexpr int16_t auto_mask_dialog_id = 118, label_item = 3, source_item = 4, invert_item = 5;
constexpr int16_t source_menu = 127;
constexpr int16_t making_message = 228;
constexpr int16_t message_no_memory = 11, message_no_undo_record = 249;

dialog_popup source_popup;

// The popup writes its choice into auto_mask.source; the clone item is disabled while there is no
// clone source image.
bool install_auto_mask_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  install_dialog_popup(&source_popup, dialog, auto_mask_dialog_id, source_item, label_item, source_menu, nullptr,
                       &auto_mask.source, nullptr, true);
  if (source_popup.menu && clone_source_image == nullptr) DisableItem(source_popup.menu, auto_mask_clone);
  if (auto box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, invert_item)))
    SetControlValue(box, auto_mask.invert);
  return true;
}

// True when the popup or the invert box was handled here; false for every other item.
bool auto_mask_item_hit(DialogPtr dialog, int16_t item) {
  if (item == source_item) return track_dialog_popup(&source_popup);
  if (item != invert_item) return false;
  auto_mask.invert = !auto_mask.invert;
  if (auto box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, invert_item)))
    SetControlValue(box, auto_mask.invert);
  return true;
}

// Luminance and any unlisted value map to the image's luminance; the distance source never reaches
// this, as auto_mask_rows computes it itself.
effect_source effect_source_of(int16_t source) {
  switch (source) {
    case auto_mask_paper: return effect_source::paper_grain;
    case auto_mask_clone: return effect_source::clone_luminance;
    default: return effect_source::image_luminance;
  }
}

// The frisket state once the mask holds the new bytes: the document's friskets are switched off
// (their coverage is cleared from the mask first), a floater's too.
void put_friskets_aside(const mask_target& target) {
  copy_friskets_to_undo(target.document);
  if (!target.floater) {
    clear_frisket_mask();
    update_frisket_list_now();
  }
  deactivate_friskets(target.image);
}

}  // namespace

// Sums the absolute differences of the three low bytes: 0x102030 against 0x102020 differs by 16,
// giving 160, while any total of 26 or more gives 255.
uint8_t colour_distance_byte(uint32_t pixel, uint32_t colour) {
  int32_t distance = 0;
  for (int shift = 0; shift < 24; shift += 8)
    distance += std::abs(int32_t((pixel >> shift) & 255) - int32_t((colour >> shift) & 255));
  return uint8_t(std::min<int32_t>(distance * 10, 255));
}

bool auto_mask_rows(image_record* target) {
  const int16_t width = target->width;
  run_memory memory;
  uint32_t* row = memory.take<uint32_t>(width);
  uint32_t* clone_row = memory.take<uint32_t>(width);
  uint8_t* bytes = memory.take<uint8_t>(width);
  // All three buffers are checked once, after every take.
  if (memory.short_of_memory()) {
    report_error(message_no_memory);
    return false;
  }
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Str255 text;
  GetIndString(text, 1, making_message);
  begin_progress(text);
  // The primary colour is read once, so the whole mask is measured against one colour.
  const uint32_t colour = current_colors.primary;
  for (int16_t y = 0; y < target->height; ++y) {
    read_pixel_row(&target->image_grid, y, 0, width, row);
    if (auto_mask.source == auto_mask_distance) {
      for (int16_t i = 0; i < width; ++i) bytes[i] = colour_distance_byte(row[i], colour);
    } else {
      fill_source_row(effect_source_of(auto_mask.source), y, 0, width, row, clone_row, bytes);
    }
    for (int16_t i = 0; i < width; ++i) {
      // Only the top byte changes, so an inverted 200 is written as 55 with the colour bytes kept.
      const uint32_t m = auto_mask.invert ? 255u - bytes[i] : bytes[i];
      row[i] = (row[i] & 0x00FF'FFFFu) | m << 24;
    }
    write_pixel_row(&target->image_grid, y, 0, width, row);
    // A cancel returns at once, with the rows written so far undone.
    if (rows_cancelled_and_undone(y, target->height)) return false;
  }
  end_progress();
  return true;
}

void auto_mask_command() {
  mask_target target;
  if (!choose_mask_target(&target)) return;
  // Falls back to luminance so that the chosen source is never the popup's disabled clone item.
  if (clone_source_image == nullptr && auto_mask.source == auto_mask_clone) auto_mask.source = auto_mask_luminance;
  effect_target dialog_target{};
  dialog_target.document = target.document;
  dialog_target.image = target.image;
  const effect_dialog dialog{auto_mask_dialog_id, 0, install_auto_mask_items, auto_mask_item_hit, nullptr,
                             dispose_dialog_popups, &auto_mask, sizeof auto_mask};
  if (!run_effect_dialog(dialog, dialog_target)) return;
  if (!save_mask_target(target, auto_mask_undo_name)) return;
  const undo_record* newest = newest_undo_record(target.document);
  // Stops with message 249 unless the newest undo record is Auto Mask's own, before any mask or
  // frisket is touched.
  if (newest == nullptr || newest->menu_name_id != auto_mask_undo_name) {
    report_error(message_no_undo_record);
    return;
  }
  // The friskets go to undo and out of use before the new bytes are written.
  put_friskets_aside(target);
  if (!auto_mask_rows(target.image)) return;
  // The flags, the redraw and the tracing follow only a pass that was not cancelled.
  mark_whole_mask_changed(target.image);
  redraw_mask_target(target);
  trace_target_mask(target, target.whole());
  adjust_menus_now();
}
