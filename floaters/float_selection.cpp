// Floating a marquee or the active friskets into a new floater.
#include "floaters/float_selection.h"

#include <algorithm>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/frisket_gathering.h"
#include "floaters/selection_changes.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t message_filling = 47;
constexpr int16_t message_no_floater = 249;
constexpr int16_t menu_name_float = 31;
// A fill shows progress only when its clipped area reaches this many pixels.
constexpr int32_t progress_area = 100000;
// 1000 pixels in 16.16 fixed point, the cap on the largest feather.
constexpr Fixed largest_max_feather = 1000 << 16;

bool rect_is_empty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Clamps to 0..width and 0..height; a rectangle wholly outside the image comes out empty.
void clip_to_image(const image_record* image, Rect* r) {
  r->top = std::max<int16_t>(r->top, 0);
  r->left = std::max<int16_t>(r->left, 0);
  r->bottom = std::min(r->bottom, image->height);
  r->right = std::min(r->right, image->width);
}

// The settings of floating friskets: the selection rectangle round the active friskets, grown by
// the margin and the mask's extent and clipped to the image, and the feathers.
struct frisket_float {
  Fixed feather;
  Fixed max_feather;
};

// With no active frisket it returns false before touching the document. The feather is 0 when the
// mask has been edited, else the friskets' shared feather. The document's bounds become the
// frisket selection area and its floating byte 0.
bool prepare_frisket_float(image_record* document, frisket_float* settings) {
  Rect r;
  Fixed max_feather;
  long_rect area;
  if (!active_friskets_area(&document->frisket_ring, &area)) return false;
  settings->feather = mask_edited_of(document) ? 0 : shared_active_feather(&document->frisket_ring);
  switch_to_selection_tool();
  mark_selection_active(document);
  frisket_selection_area(document, &r, &max_feather);
  settings->max_feather = max_feather;
  document->header.bounds = r;
  floating_of(document) = 0;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  return true;
}

// row holds floater->width pixels, read from canvas row r.top + y starting at r.left. clear_mask
// keeps only the colour bits, so a marquee float starts with mask byte 0.
void copy_canvas_rows(image_record* document, image_record* floater, const Rect& r, uint32_t* row, bool clear_mask) {
  for (int16_t y = 0; y < floater->height; ++y) {
    read_pixel_row(&document->image_grid, int16_t(r.top + y), r.left, floater->width, row);
    if (clear_mask)
      for (int16_t x = 0; x < floater->width; ++x) row[x] &= pixel_colour_bits;
    write_pixel_row(&floater->image_grid, y, 0, floater->width, row);
  }
}

// The undo record of the float, and the canvas left behind; false when no record can be begun.
bool record_float(image_record* document, image_record* floater, const Rect& r, bool from_marquee, bool copy) {
  // A copy leaves the canvas alone, so no tiles are saved; the record only names the floater.
  if (copy) {
    if (!begin_undo(document, undo_float, menu_name_float)) return false;
    undo_record* record = newest_undo_record(document);
    record->other_item = &floater->header;
    record->flags[0] = 0;
    record->flags[1] = 1;
    return true;
  }
  // Cancel is blocked while tiles are saved and the area filled, so canvas and record are not left
  // half done; every exit unblocks it.
  block_cancel_now(true);
  if (!begin_undo(document, undo_float_filled, menu_name_float)) {
    block_cancel_now(false);
    return false;
  }
  undo_record* record = newest_undo_record(document);
  // The canvas tiles under r are saved before the fill overwrites them, so undo can restore them.
  copy_rect_tiles_to_undo(document, r);
  record->other_item = &floater->header;
  record->flags[0] = 1;
  record->flags[1] = 1;
  // A marquee float fills the rectangle; a frisket float fills through the mask with only the
  // colour changed (whole_pixels false).
  if (from_marquee)
    fill_image_rect(document, r, document->paper_colour, false, true);
  else
    fill_rect_with_color(document, r, document->paper_colour, false, true);
  block_cancel_now(false);
  document->changed = 1;
  return true;
}

void set_up_floater(image_record* document, image_record* floater, const Rect& r, bool from_marquee,
                    const frisket_float& settings) {
  // A marquee floater gets a rectangle frisket through the hook, giving it a mask like a frisket
  // float.
  if (from_marquee) floater_hooks.add_floater_rect_frisket(document, floater);
  mask_on_of(document) = mask_on_of(floater) = 1;
  mask_inverted_of(document) = mask_inverted_of(floater) = 0;
  floater->header.bounds = r;
  visibility_on_of(floater) = visibility_variant_of(floater) = 0;
  floater->opacity = 65535;
  floater->feather_on = settings.feather != 0;
  floater->feather = settings.feather;
  floater->composite_method = document->composite_method;
  mask_edited_of(floater) = from_marquee ? 0 : mask_edited_of(document);
  // A marquee floater takes the document's feather as its maximum; a frisket floater takes the
  // room computed by frisket_selection_area.
  floater->maximum_feather = from_marquee ? document->feather : settings.max_feather;
  name_new_floater(floater);
  if (from_marquee) {
    mask_traced_of(floater) = 0;
    // The mask bounds cover the whole floater, e.g. {0, 0, 30, 40} for a 40 by 30 floater.
    mask_bounds_of(floater) = {0, 0, floater->height, floater->width};
    return;
  }
  // The active friskets are flattened into the floater, then shifted by minus r.left and r.top in
  // 16.16 so they sit relative to the floater's corner.
  flatten_active_friskets(&floater->frisket_ring, &document->frisket_ring);
  move_frisket_ring(&floater->frisket_ring, -(int32_t(r.left) << 16), -(int32_t(r.top) << 16));
  // A set hook takes over frisket visibility; without it the document's visibility pair is
  // switched off.
  if (!still_default(floater_hooks, &floater_neighbours::set_frisket_visibility))
    floater_hooks.set_frisket_visibility(0);
  else
    visibility_on_of(document) = visibility_variant_of(document) = 0;
}

}  // namespace

bool frisket_selection_area(image_record* document, Rect* rect, Fixed* max_feather) {
  long_rect area;
  if (!active_friskets_area(&document->frisket_ring, &area)) return false;
  // The margin, in 16.16, is the larger of the feather margin and the document's feather.
  const int64_t m = std::max(feather_margin_now(), document->feather);
  // Whole pixels by flooring the 16.16 value, clamped to the int16 range.
  auto to_pixel = [](int64_t v) { return int16_t(std::clamp<int64_t>(v >> 16, INT16_MIN, INT16_MAX)); };
  // Rect order is top, left, bottom, right, so second is vertical and first horizontal. Adding
  // 65535 rounds the far edges outward: with m 0, a right edge at 10.5 px gives 11, one at exactly
  // 10.0 gives 10.
  Rect r = {to_pixel(area.min.second - m), to_pixel(area.min.first - m), to_pixel(area.max.second + m + 65535),
            to_pixel(area.max.first + m + 65535)};
  // The mask's bounds are united only when they are not empty.
  if (!rect_is_empty(mask_bounds_of(document))) UnionRect(&r, &mask_bounds_of(document), &r);
  clip_to_image(document, &r);
  // The room, in 16.16, between the frisket bounds and each side of the clipped rectangle; the
  // smallest, capped at 1000 px, is the widest feather that fits. A left edge at 12 px with r.left
  // 4 leaves 8 px.
  const int64_t distances[4] = {int64_t(area.min.first) - (int64_t(r.left) << 16),
                                int64_t(area.min.second) - (int64_t(r.top) << 16),
                                (int64_t(r.right) << 16) - area.max.first,
                                (int64_t(r.bottom) << 16) - area.max.second};
  int64_t limit = largest_max_feather;
  for (int64_t d : distances) limit = std::min(limit, d);
  *max_feather = Fixed(std::max<int64_t>(limit, document->feather));
  *rect = r;
  return true;
}

bool float_selection(image_record* document, bool from_marquee, bool copy) {
  frisket_float settings = {0, 0};
  if (from_marquee) {
    // A marquee float only clips the existing bounds; the frisket path sets the bounds itself.
    clip_to_image(document, &document->header.bounds);
  } else if (!prepare_frisket_float(document, &settings)) {
    return false;
  }
  const Rect r = document->header.bounds;
  if (rect_is_empty(r)) return false;
  if (document->current_item != nullptr) document->current_item->selected = 0;
  image_record* floater = new_floater_record(int16_t(r.bottom - r.top), int16_t(r.right - r.left));
  // Allocation failure leaves no current item.
  document->current_item = floater != nullptr ? &floater->header : nullptr;
  if (floater == nullptr) {
    adjust_menus_now();
    report_error(message_no_floater);
    return false;
  }
  floater->header.selected = 1;
  // Appended at the ring's tail, the new floater is the topmost item.
  ring_insert_after(document->header.children.prev, &floater->header.links);
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  bool made = row != nullptr;
  if (!made) {
    report_error(message_no_memory);
  } else {
    // The canvas is copied before record_float, which fills the same area with the paper colour
    // unless a copy was asked for.
    copy_canvas_rows(document, floater, r, row, from_marquee);
    DisposePtr(reinterpret_cast<Ptr>(row));
    made = record_float(document, floater, r, from_marquee, copy);
    if (!made) report_error(message_no_floater);
  }
  // Any failure takes the floater out of the ring and releases it, leaving no current item.
  if (!made) {
    ring_remove(&floater->header.links);
    release_image_record(&floater->header);
    document->current_item = nullptr;
    adjust_menus_now();
    return false;
  }
  // Mask, friskets and settings are applied only once pixels and undo record are in place.
  set_up_floater(document, floater, r, from_marquee, settings);
  adjust_menus_now();
  update_floater_controls(1);
  return true;
}

void fill_rect_with_color(image_record* document, const Rect& rect, uint32_t color, bool whole_pixels, bool progress) {
  Rect r = rect;
  clip_to_image(document, &r);
  if (rect_is_empty(r)) return;
  const int16_t count = int16_t(r.right - r.left);
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(count) * 4));
  if (row == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const int32_t height = r.bottom - r.top;
  // Progress is shown only when asked and the area is 100,000 pixels or more; 400 by 250 just
  // qualifies.
  progress = progress && int32_t(count) * height >= progress_area;
  if (progress) begin_progress_now(message_filling);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    read_pixel_row(&document->image_grid, y, r.left, count, row);
    for (int16_t x = 0; x < count; ++x) {
      const uint32_t p = row[x];
      // The top byte is the mask. Weight (255 - m) * 257 stretches 0..255 over 0..65535: m 128
      // gives 127 * 257 = 32639. Mask 0 takes the colour outright.
      const uint32_t m = p >> 24;
      if (m == 255) continue;
      const uint32_t weight = (255 - m) * 257;
      if (whole_pixels)
        row[x] = m == 0 ? color : blend_pixels_argb(p, color, weight);
      else
        row[x] = (p & pixel_mask_bits) | (m == 0 ? color & pixel_colour_bits : blend_pixels(p, color, weight));
    }
    write_pixel_row(&document->image_grid, y, r.left, count, row);
    if (progress) {
      // Cancel is blocked around each update, so the fill always runs to the end. The fraction is
      // (y - top) * 65536 / height, below 65536 on the last row.
      block_cancel_now(true);
      update_progress_now(int32_t(y - r.top) * 65536 / height);
      block_cancel_now(false);
    }
  }
  if (progress) end_progress_now();
  DisposePtr(reinterpret_cast<Ptr>(row));
}
