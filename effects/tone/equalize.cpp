/*
 * Runs the Equalize dialog. The target's histogram is counted when stale and drawn in a user item,
 * with a solid black-point marker and a hollow white-point marker under it; a slider sets the
 * mid-tone. Dragging a marker or the slider rebuilds one 256-entry curve, copies it into every
 * channel table and redraws the preview. OK applies those tables to the target, and the tables are
 * then reset. File-scope variables carry the open dialog, the slider and the whole-image choice
 * between the install, hit, cursor and dispose callbacks, so install must run before the others.
 */
#include <algorithm>
#include <cstdlib>

#include "effects/effect_dialog.h"
#include "effects/tone/channel_tables.h"
#include "effects/tone/equalize.h"
#include "effects/tone/equalize_curve.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/resource_ids.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t equalize_dialog_id = 67;
constexpr int16_t histogram_item = 3, midtone_item = 4, black_label_item = 5, white_label_item = 6,
                  whole_image_item = 7;
constexpr int16_t equalize_undo_name = 50;  // item of string list 17
constexpr int16_t equalizing_message = 166;  // item of string list 1
constexpr int16_t slider_titles = 2, midtone_title = 34;
constexpr int16_t title_font = 3, title_size = 9;
constexpr int16_t strip_height = 8;  // the markers' strip under the histogram's frame
constexpr int16_t marker_cursor = cross_cursor;

DialogPtr open_dialog = nullptr;
dialog_slider* midtone_slider = nullptr;
bool whole_image = false;
bool target_floating = false;
bool counted_now = false;  // the histogram was counted for this dialog
// The levels whose percentages the two labels show now; -1 matches no level, so the first draw
// after install always sets both texts.
int16_t shown_black_label = -1, shown_white_label = -1;

// Each bar is one pixel wide, at inner.left + level, and the largest count fills the frame's
// inside less 5 pixels. Example: with usable 100, a count half the largest gives fraction 32768
// and a 50-pixel bar. An all-zero histogram draws only the empty frame.
void draw_histogram(const Rect& item) {
  Rect frame = item;
  frame.bottom = int16_t(frame.bottom - strip_height);
  EraseRect(&frame);
  FrameRect(&frame);
  Rect inner = frame;
  InsetRect(&inner, 1, 1);
  const int32_t usable = inner.bottom - inner.top - 5;
  uint32_t largest = 0;
  for (uint32_t count : equalize.histogram) largest = std::max(largest, count);
  if (largest == 0 || usable <= 0) return;
  for (int level = 0; level < 256; ++level) {
    const int64_t fraction = int64_t(equalize.histogram[level]) * 65536 / largest;  // 16.16
    const int32_t h = int32_t((fraction * usable) >> 16);
    if (h <= 0) continue;
    MoveTo(int16_t(inner.left + level), int16_t(inner.bottom - 1));
    LineTo(int16_t(inner.left + level), int16_t(inner.bottom - h));
  }
}

// A stepped arrow pointing up, 8 pixels high, under the level.
RgnHandle marker_region(const Rect& item, int16_t level) {
  static constexpr int16_t outline[][2] = {{1, 0}, {1, 2},  {2, 2},   {2, 5},   {3, 5},  {3, 8},
                                           {-2, 8}, {-2, 5}, {-1, 5}, {-1, 2}, {0, 2}, {0, 0}};
  // The tip sits at item.left + level + 1, the same column as that level's bar, and the arrow
  // fills the 9 rows above the item's bottom.
  const int16_t x = int16_t(item.left + level + 1), y = int16_t(item.bottom - 9);
  RgnHandle region = NewRgn();
  if (region == nullptr) return nullptr;
  OpenRgn();
  MoveTo(x, y);
  for (const auto& step : outline) LineTo(int16_t(x + step[0]), int16_t(y + step[1]));
  CloseRgn(region);
  return region;
}

// Sets the text only when the level changed, showing 255 - level in tenths of a percent: level 0
// gives 1000, "100.0%", and level 10 gives 960, " 96.0%".
void set_label(int16_t item, int16_t level, int16_t& shown) {
  if (level == shown) return;
  unsigned char text[16];
  format_tenths_percent(int16_t((255 - level) * 1000 / 255), text);
  if (Handle handle = dialog_item_handle(open_dialog, item)) SetDialogItemText(handle, text);
  shown = level;
}

// Black is painted solid, and white is erased then framed so it reads hollow. Markers are drawn
// over whatever the strip holds, so a caller that moves them erases the strip first, as
// drag_marker does.
void draw_level_markers(const Rect& item) {
  set_label(black_label_item, equalize.black_point, shown_black_label);
  set_label(white_label_item, equalize.white_point, shown_white_label);
  if (RgnHandle black = marker_region(item, equalize.black_point)) {
    PaintRgn(black);
    DisposeRgn(black);
  }
  if (RgnHandle white = marker_region(item, equalize.white_point)) {
    EraseRgn(white);
    FrameRgn(white);
    DisposeRgn(white);
  }
}

void equalize_item_proc(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  draw_histogram(box);
  draw_level_markers(box);
}

// On open, the histogram item gets its drawing procedure, the mid-tone slider edits
// equalize.midtone_value from 0 to 1.0 in steps of 1/256, and the preview is built once. After a
// fresh count the mid-tone starts again at one half. Returns false only when the slider cannot be
// made.
bool install_equalize_items(DialogPtr dialog) {
  open_dialog = dialog;
  shown_black_label = shown_white_label = -1;
  PenNormal();
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, histogram_item, &kind, &handle, &box);
  SetDialogItem(dialog, histogram_item, kind, reinterpret_cast<Handle>(equalize_item_proc), &box);
  widest_slider_title = 0;
  measure_slider_title(slider_titles, midtone_title, title_font, title_size);
  if (counted_now) equalize.midtone_value = 0x8000;
  midtone_slider = install_item_slider(dialog, midtone_item, midtone_title, 0, 0x10000, &equalize.midtone_value,
                                       FixRatio(1, 256), format_slider_tenths_percent, nullptr);
  if (midtone_slider == nullptr) return false;
  // The curve reads the thumb's pixel position against this length, so the length must come from
  // the slider just made.
  equalize.midtone_track_length = midtone_slider->travel_length;
  update_equalize_preview();
  auto check_box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, whole_image_item));
  if (check_box != nullptr) {
    SetControlValue(check_box, whole_image);
    // Dimmed, and so fixed, when the selection already covers the whole image or the target is
    // floating.
    if (whole_image || target_floating) HiliteControl(check_box, 255);
  }
  return true;
}

// The nearer marker follows the mouse until the button is released (the white one when the
// two are as near), each kept on its side of the other.
void drag_marker(DialogPtr dialog) {
  Rect item;
  dialog_item_handle(dialog, histogram_item, &item);
  Point mouse;
  GetMouse(&mouse);
  const int16_t level = int16_t(mouse.h - (item.left + 1));
  // Ties go to white. Example: with black 10 and white 200, a press at level 105 is 95 from each,
  // so white moves.
  const bool white = std::abs(level - equalize.white_point) <= std::abs(level - equalize.black_point);
  // The strip below the frame, widened one pixel past each side of the item because the marker for
  // level 0 reaches one pixel left of it.
  Rect strip = {int16_t(item.bottom - strip_height), int16_t(item.left - 1), item.bottom, int16_t(item.right + 1)};
  do {
    GetMouse(&mouse);
    const int16_t at = int16_t(mouse.h - (item.left + 1));
    const int16_t old_black = equalize.black_point, old_white = equalize.white_point;
    // Each marker stays at least one level from the other: white within black+1..255, black within
    // 0..white-1.
    if (white)
      equalize.white_point = int16_t(std::clamp<int>(at, equalize.black_point + 1, 255));
    else
      equalize.black_point = int16_t(std::clamp<int>(at, 0, equalize.white_point - 1));
    // When nothing moved, the redraw is skipped; continue in a do-while still tests StillDown.
    if (old_black == equalize.black_point && old_white == equalize.white_point) continue;
    EraseRect(&strip);
    draw_level_markers(item);
  } while (StillDown());
  // The preview is rebuilt once, on release, not while dragging.
  update_equalize_preview();
}

// Always returns false, whichever item was hit.
bool equalize_item_hit(DialogPtr dialog, int16_t item) {
  if (item == histogram_item) {
    drag_marker(dialog);
  } else if (item == midtone_item && midtone_slider != nullptr) {
    track_item_slider(midtone_slider);
    update_equalize_preview();
  } else if (item == whole_image_item) {
    // Read by apply_equalize when OK is clicked.
    whole_image = !whole_image;
    SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item)), whole_image);
  }
  return false;
}

// Cursor 2 over the marker strip and the slider's track.
bool equalize_rest_cursor(DialogPtr dialog, Point where) {
  Rect strip;
  dialog_item_handle(dialog, histogram_item, &strip);
  InsetRect(&strip, 1, 1);
  // The bottom 9 rows inside the item, where the markers are drawn.
  strip.top = int16_t(strip.bottom - 9);
  const bool over = PtInRect(where, &strip) || (midtone_slider && PtInRect(where, &midtone_slider->whole));
  CursHandle cursor = over ? GetCursor(marker_cursor) : nullptr;
  // Falls back to the arrow when the cursor resource is not found.
  SetCursor(cursor ? *cursor : &arrow_cursor);
  return true;
}

void dispose_equalize_items(DialogPtr dialog) {
  // Keeps the thumb's last position in equalize before the slider is disposed, so the next
  // build_equalize_table uses it.
  if (midtone_slider != nullptr) equalize.midtone_thumb = midtone_slider->thumb_position;
  dispose_item_sliders(dialog);
  midtone_slider = nullptr;
  open_dialog = nullptr;
}

}  // namespace

void update_equalize_preview() {
  if (midtone_slider != nullptr) equalize.midtone_thumb = midtone_slider->thumb_position;
  // Set only for the default points and a mid-tone of exactly one half; this test reads the
  // slider's value, while the table reads its thumb.
  channel_tables_identity = equalize.black_point == 0 && equalize.white_point == 255 && equalize.midtone_value == 0x8000;
  // One curve is built in the red table and copied to the others, so every channel gets the same
  // mapping.
  build_equalize_table(equalize, red_table());
  copy_to_all_channel_tables(red_table());
  redraw_channel_preview();
}

bool apply_equalize(bool whole) {
  effect_target target;
  if (channel_tables == nullptr || !choose_effect_target(&target)) return false;
  // A floating target keeps its own rect; otherwise the whole image is used and the mask is
  // ignored.
  if (whole && !target.floating) {
    target.rect = {0, 0, target.image->height, target.image->width};
    target.through_mask = false;
  }
  build_equalize_table(equalize, red_table());
  copy_to_all_channel_tables(red_table());
  const bool applied = apply_channel_tables_to(target, equalize_undo_name, equalizing_message);
  // Reset whether or not applying succeeded.
  reset_channel_tables();
  return applied;
}

void equalize_dialog(EventModifiers modifiers) {
  effect_target target;
  if (channel_tables == nullptr || !choose_effect_target(&target)) return;
  // Without Option the histogram is always counted again. With Option, the last count is kept only
  // if the previous run was accepted, because stale is cleared only after OK applied.
  if (!(modifiers & optionKey)) equalize.histogram_stale = 1;
  target_floating = target.floating;
  // Starts checked when a non-floating marquee already spans the whole image.
  whole_image = !target.floating && target.marquee && target.rect.top == 0 && target.rect.left == 0 &&
                target.rect.bottom == target.image->height && target.rect.right == target.image->width;
  // compute_histogram also sets the automatic points, and counted_now makes install put the
  // mid-tone back to one half.
  counted_now = equalize.histogram_stale != 0;
  if (counted_now) compute_histogram(target.image, target.rect);
  effect_dialog dialog{equalize_dialog_id, 0, install_equalize_items, equalize_item_hit, nullptr,
                       dispose_equalize_items, &equalize, sizeof equalize};
  dialog.rest_cursor = equalize_rest_cursor;
  // Clearing stale here lets Option reuse this histogram and these points next time; a Cancel or a
  // failed apply leaves it set.
  if (run_effect_dialog(dialog, target) && apply_equalize(whole_image)) equalize.histogram_stale = 0;
  // The preview tables are reset and redrawn however the dialog ended.
  reset_channel_tables();
  redraw_channel_preview();
}
