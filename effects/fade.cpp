/*
 * Fades the step that fadeable_undo_record answers. The dialog sets a percentage; the preview
 * shows each pixel mixed between its value after the step and its value saved before it; OK
 * rewrites the changed tiles the same way. Saved tiles in the record's first shadow grid mark what
 * the step changed, and slots without a saved copy are left alone. The record's kind picks the
 * mixing: a floater's pixels are faded and composited over the document, a wet layer is faded with
 * empty saved pixels taken as white, otherwise image pixels are blended. fading holds the record
 * only while the dialog runs.
 */
#include "effects/fade.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "effects/colour/colour_dialog_items.h"
#include "effects/effect_dialog.h"
#include "effects/run_memory.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/composite/composite_method.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_services.h"
#include "shell/menus/undo_items.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "toolbox/resources.h"

// Percentage 0 to 100 kept between uses; it is also the dialog's settings block, so Cancel
// restores it.
int16_t fade_amount = 50;

namespace {

constexpr int16_t fade_dialog_id = 26;
constexpr int16_t preview_item = 3, amount_item = 4;
constexpr int16_t fade_message = 99;  // item of string list 1
constexpr Fixed one = 65536;
constexpr uint32_t white = 0x00FFFFFF;

void fade_slider_changed();

constexpr dialog_slider_entry fade_slider[] = {{amount_item, 64, 0, one, one / 100, fade_slider_changed}};
constexpr int16_t fade_titles[] = {64};

Fixed slider_values[1];
// Read by the preview procedure, which receives no record.
undo_record* fading = nullptr;  // the step the dialog fades

// Clamps the fraction to 0..1 and scales to 0..65535, rounded; 50 percent gives lround(32767.5) =
// 32768.
uint32_t fade_weight(double fraction) { return uint32_t(std::lround(std::clamp(fraction, 0.0, 1.0) * 65535.0)); }

bool slot_saved(const tile_grid* shadow, int16_t column, int16_t row) {
  // True only inside the shadow grid and for a slot whose position lacks tile_no_copy.
  return column < shadow->columns && row < shadow->rows && !(grid_slot(shadow, column, row)->position & tile_no_copy);
}

// The grid the record's step changed: the target's wet layer or its image.
tile_grid* changed_grid(const undo_record* record) {
  return record->wet_record ? &record->target->wet_grid : &record->target->image_grid;
}

// count pixels of row y from column x of the changed grid as the step found them: from the
// saved tiles where there are some, live elsewhere. saved_row is a scratch row of count pixels.
void read_step_row(undo_record* record, int16_t y, int16_t x, int16_t count, uint32_t* out, uint32_t* saved_row) {
  // Both rows are read whole, then each pixel whose tile was saved takes the shadow value; pixel x
  // + i lies in tile column (x + i) / tile_side.
  tile_grid* shadow = &record->first_shadow;
  read_pixel_row(changed_grid(record), y, x, count, out);
  read_pixel_row(shadow, y, x, count, saved_row);
  for (int16_t i = 0; i < count; ++i)
    if (slot_saved(shadow, int16_t((x + i) / tile_side), int16_t(y / tile_side))) out[i] = saved_row[i];
}

void fade_slider_changed() {
  // setting_of gives the slider as a fraction, so 0.5 becomes 50; the preview is redrawn at once.
  fade_amount = int16_t(std::lround(setting_of(slider_values[0]) * 100.0));
  preview_effect_now();
}

bool install_fade_slider(DialogPtr dialog) {
  // The percentage becomes 16.16 fixed point with one as 100 percent: 50 gives 50 × 65536 / 100 =
  // 32768.
  slider_values[0] = Fixed(int32_t(fade_amount) * one / 100);
  return install_slider_table(dialog, fade_slider, std::size(fade_slider), slider_values, fade_titles,
                              std::size(fade_titles));
}

bool fade_slider_tracked(DialogPtr, int16_t item) {
  // True only when tracking moved the slider, which makes the dialog invalidate the preview.
  if (!track_slider_item(item)) return false;
  fade_amount = int16_t(std::lround(setting_of(slider_values[0]) * 100.0));
  return true;
}

// The faded rows of a floater's step over the document row, at the floater's place.
void preview_floater_row(undo_record* record, int16_t y, int16_t left, int16_t width, uint32_t w, uint32_t* row,
                         uint32_t* live, uint32_t* saved) {
  image_record* floater = record->target;
  const Rect& at = floater->header.bounds;
  if (y < at.top || y >= at.bottom) return;
  // Only the part of the row the floater covers changes; a row over columns 0 to 99 and a floater
  // at 40 to 200 give count 60 from floater column 0.
  const int16_t first = std::max(left, at.left), end = std::min(int16_t(left + width), at.right);
  if (first >= end) return;
  const int16_t count = int16_t(end - first);
  read_pixel_row(&floater->image_grid, int16_t(y - at.top), int16_t(first - at.left), count, live);
  // saved holds count pixels, and the scratch after them serves as read_step_row's own shadow row.
  read_step_row(record, int16_t(y - at.top), int16_t(first - at.left), count, saved, saved + count);
  for (int16_t i = 0; i < count; ++i) live[i] = faded_pixel(live[i], saved[i], w);
  // A floater that needs no blending replaces the document pixels; otherwise its composite method
  // mixes it over them.
  if (!layer_needs_blending(&floater->header)) {
    copy_longs(row + (first - left), live, uint16_t(count));
    return;
  }
  select_composite_row_function(composite_fields_of(floater));
  composite_row_function(row + (first - left), live, count);
}

// The document's rows the box shows, with the step faded by the amount in the dialog.
void fade_preview(bool) {
  image_record* image = nullptr;
  Rect rect;
  preview_source_rect(&image, &rect);
  const int16_t width = int16_t(rect.right - rect.left);
  undo_record* record = fading;
  if (image == nullptr || record == nullptr || width <= 0) return;
  run_memory memory;
  // Three rows of scratch: live, saved and read_step_row's shadow row. Short of memory, the box is
  // left as it was.
  uint32_t* scratch = memory.take<uint32_t>(3 * int32_t(width));
  if (memory.short_of_memory()) return;
  const uint32_t w = fade_weight(fade_amount / 100.0);
  uint32_t* destination = preview_source_row();
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    fade_preview_row(record, image, y, rect.left, width, w, destination, scratch);
    destination += pad_preview_row(destination, width);
  }
  fill_preview_source(destination, int16_t(rect.bottom - rect.top));
}

}  // namespace

void fade_preview_row(undo_record* record, image_record* image, int16_t y, int16_t left, int16_t width, uint32_t w,
                      uint32_t* row, uint32_t* scratch) {
  uint32_t* live = scratch;
  uint32_t* saved = scratch + width;
  // row starts as the document pixels; each kind of record then puts its faded step over them.
  read_pixel_row(&image->image_grid, y, left, width, row);
  if (record->floater_record) {
    preview_floater_row(record, y, left, width, w, row, live, saved);
  } else if (record->wet_record) {
    read_pixel_row(changed_grid(record), y, left, width, live);
    read_step_row(record, y, left, width, saved, saved + width);
    // Wet pixels are faded, then blended onto the document row by blend_row_by_curve.
    for (int16_t i = 0; i < width; ++i) live[i] = faded_wet_pixel(live[i], saved[i], w);
    blend_row_by_curve(row, live, width, 1);
  } else {
    read_step_row(record, y, left, width, saved, saved + width);
    // Plain image rows are blended toward the saved pixels across all four bytes.
    for (int16_t i = 0; i < width; ++i) row[i] = blend_pixels_argb(row[i], saved[i], w);
  }
}

uint32_t faded_pixel(uint32_t pixel, uint32_t saved, uint32_t w) {
  // Only the colour bytes are blended; the live pixel's top byte is kept.
  return (blend_pixels(pixel, saved, w) & 0x00FFFFFFu) | (pixel & 0xFF000000u);
}

uint32_t faded_wet_pixel(uint32_t pixel, uint32_t saved, uint32_t w) {
  // An empty wet pixel stays empty; an empty saved pixel is mixed as white.
  if (pixel == 0) return 0;
  return faded_pixel(pixel, saved == 0 ? white : saved, w);
}

// The union of the saved tiles' rectangles, shifted by a floater's place and clipped to the
// document; saved tiles at column 1 row 0 and column 2 row 1 with side s give {0, s, 2s, 3s}. No
// saved tile gives the zero rectangle.
Rect fade_undo_bounds(const undo_record* record) {
  const tile_grid& shadow = record->first_shadow;
  Rect bounds{0, 0, 0, 0};
  bool any = false;
  for (int16_t row = 0; row < shadow.rows; ++row)
    for (int16_t column = 0; column < shadow.columns; ++column) {
      if (!slot_saved(&shadow, column, row)) continue;
      const Rect tile{int16_t(row * tile_side), int16_t(column * tile_side), int16_t((row + 1) * tile_side),
                      int16_t((column + 1) * tile_side)};
      // The first tile seeds the union, so the zero rectangle does not pull it to the origin.
      if (!any) bounds = tile;
      bounds = {std::min(bounds.top, tile.top), std::min(bounds.left, tile.left),
                std::max(bounds.bottom, tile.bottom), std::max(bounds.right, tile.right)};
      any = true;
    }
  if (!any) return bounds;
  if (record->floater_record) {
    const Rect& at = record->target->header.bounds;
    bounds = {int16_t(bounds.top + at.top), int16_t(bounds.left + at.left), int16_t(bounds.bottom + at.top),
              int16_t(bounds.right + at.left)};
  }
  const image_record* document = record->document;
  bounds = {std::max<int16_t>(bounds.top, 0), std::max<int16_t>(bounds.left, 0),
            std::min(bounds.bottom, document->height), std::min(bounds.right, document->width)};
  // Clipping can invert an edge; it is collapsed to an empty rectangle.
  if (bounds.bottom < bounds.top) bounds.bottom = bounds.top;
  if (bounds.right < bounds.left) bounds.right = bounds.left;
  return bounds;
}

void fade_undo_record(undo_record* record, double fraction) {
  const uint32_t w = fade_weight(fraction);
  tile_grid* live = changed_grid(record);
  tile_grid* shadow = &record->first_shadow;
  const bool wet = record->wet_record != 0;
  // Only slots present in both grids are faded.
  const int16_t rows = std::min(live->rows, shadow->rows), columns = std::min(live->columns, shadow->columns);
  int32_t total = 0, done = 0;
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t column = 0; column < columns; ++column) total += slot_saved(shadow, column, row);
  Str255 text;
  GetIndString(text, 1, fade_message);
  begin_progress(text);
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t column = 0; column < columns; ++column) {
      if (!slot_saved(shadow, column, row)) continue;
      Handle live_handle = load_tile(live, column, row);
      if (live_handle == nullptr) continue;
      tile_buffer* pixels = tile_of(live_handle);
      // The tile is pinned and marked dirty while written, then its earlier pinned bit is put
      // back.
      const uint32_t pinned = pixels->flags & tile_pinned;
      pixels->flags |= tile_pinned | tile_dirty;
      if (Handle saved_handle = load_tile(shadow, column, row)) {
        const uint32_t* saved = tile_of(saved_handle)->pixels;
        for (int32_t i = 0; i < tile_pixel_count; ++i)
          pixels->pixels[i] = wet ? faded_wet_pixel(pixels->pixels[i], saved[i], w)
                                  : faded_pixel(pixels->pixels[i], saved[i], w);
      }
      pixels->flags = (pixels->flags & ~tile_pinned) | pinned;
      // Fade cannot be stopped half way: the step would be left half taken back.
      progress.no_cancel_check = 1;
      // Progress is done × 65536 / total, capped at progress_complete; 3 of 4 tiles give 49152.
      update_progress(uint16_t(std::min<int64_t>(int64_t(++done) * 65536 / total, progress_complete)));
      progress.no_cancel_check = 0;
    }
  end_progress();
  progress.cancelled = 0;
  image_record* document = record->document;
  // The whole document is invalidated, not just the faded bounds.
  const Rect whole{0, 0, document->height, document->width};
  invalidate_image_rect(document, &whole);
  view_hooks.refresh_scene_rect(document, nullptr);
  document->changed = 1;
  adjust_menus_now();
}

void fade_command() {
  image_record* document = current_document;
  undo_record* record = fadeable_undo_record(document);
  if (record == nullptr) return;
  // The document as target, with the faded bounds, marquee set and no mask mixing.
  const effect_target target{document, document, fade_undo_bounds(record), 1, 0, false};
  fading = record;
  // No kernel is given, since the preview hook fills the box; the settings block is fade_amount.
  effect_dialog dialog{fade_dialog_id, preview_item, install_fade_slider, fade_slider_tracked,
                       nullptr,        dispose_colour_dialog_items, &fade_amount, sizeof fade_amount};
  dialog.preview = fade_preview;
  const bool accepted = run_effect_dialog(dialog, target);
  fading = nullptr;
  // The step is faded only on OK, by the amount as the dialog left it.
  if (accepted) fade_undo_record(record, fade_amount / 100.0);
}
