/*
 * Fills a region of the fill image at a clicked point: apply_fill clamps the point, records the
 * seed and the primary colour in the shared fill state, then picks a region filler by fill_target.
 * Each filler sets fill_state.bounds first and, for a gradation source, fits the gradation to that
 * area before filling. The flood path differs: it allocates the fill maps, floods from the seed
 * into them, fills what was marked and frees them. On success the bounds are moved into document
 * coordinates, redrawn, and both the fill image and the document are marked changed; on failure
 * progress.cancelled decides between silence and a memory message.
 */
#include "effects/fill/apply_fill.h"

#include <algorithm>

#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "effects/fill/map_fillers.h"
#include "effects/fill/rect_fillers.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/pixel_math.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/geometry.h"

// Starts as a flood; the bucket's choose_fill_target sets it again before each click.
int16_t fill_target = fill_flood;

namespace {

constexpr int16_t message_no_memory = 11;

// Rect is top, left, bottom, right, so this spans the whole image with bottom and right exclusive.
Rect whole(const image_record* image) { return {0, 0, image->height, image->width}; }

bool point_in(const Rect& r, int16_t x, int16_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The gradation fitted to the filled bounds and the click, when it is the source.
void fit_gradation_to_bounds() {
  if (fill_settings.source == fill_from_gradation) grad_fill_rect(fill_grad_area());
}

// Mask mode writes the mask bytes instead of the pixels; full opacity, no preview.
bool fill_rect_by_mode(image_record* image, const Rect& r) {
  return fill_mode == fill_mode_mask ? fill_mask_from_source(image, r, 1.0, false, bucket_undo_name)
                                     : fill_rect_from_source(image, r, 1.0, false, bucket_undo_name);
}

bool fill_whole(image_record* image) {
  fill_state.bounds = whole(image);
  fit_gradation_to_bounds();
  return fill_rect_by_mode(image, fill_state.bounds);
}

// The side of the mask that was clicked: where it is high (weighted by m) or low (by 255 - m).
bool fill_clicked_side(image_record* image, int16_t x, int16_t y) {
  // The mask byte is the top 8 bits. At 128 or above the whole image is filled through the mask's
  // high side; below it the bounds shrink to the mask's own bounds, and a gradation that cannot be
  // fitted there ends the fill as a failure.
  if ((get_pixel_wrapped(image, x, y) >> 24) >= 128) {
    fill_state.bounds = whole(image);
    fit_gradation_to_bounds();
    return fill_rect_through_mask(image, fill_state.bounds, true, 1.0, false, bucket_undo_name);
  }
  fill_state.bounds = mask_bounds_of(image);
  if (fill_settings.source == fill_from_gradation && !grad_fill_masked(fill_grad_area())) return false;
  return fill_rect_through_mask(image, fill_state.bounds, false, 1.0, false, bucket_undo_name);
}

// The flood from the seed and its filler; false when the maps cannot be had or the filler failed.
bool fill_flooded(int16_t x, int16_t y) {
  // A seed outside the dragged limits could reach nothing, so the limits fall back to the whole
  // image: limits {10, 10, 50, 50} with a seed at (5, 5) flood everything.
  if (!point_in(fill_state.limits, x, y)) fill_state.limits = whole(fill_state.image);
  // Flood by mask matches mask bytes above 0; otherwise the flood matches the clicked mask byte in
  // mask mode, or the clicked colour.
  if (fill_target == fill_flood_by_mask) fill_match_mode = match_mask_above;
  else fill_match_mode = fill_mode == fill_mode_mask ? match_exact_mask : match_exact_colour;
  if (!alloc_fill_maps()) return false;
  flood_fill(x, y);
  // A Command-period stops the search; what it found is filled.
  progress.cancelled = 0;
  if (fill_settings.source == fill_from_gradation) grad_fill_selection(fill_grad_area());
  bool done;
  if (fill_target == fill_flood_by_mask) done = fill_marked_by_mask();
  else done = fill_mode == fill_mode_mask ? fill_marked_mask() : fill_marked_pixels();
  // The maps are freed whether or not the filler succeeded; a failed allocation returned above
  // with nothing to free.
  free_fill_maps();
  return done;
}

bool fill_in_or_outside_selection(image_record* image, int16_t x, int16_t y) {
  const Rect selection = image->header.bounds;
  // A click inside the selection fills it; a click outside fills everything around it, so the
  // bounds, and the redraw, cover the whole image.
  if (point_in(selection, x, y)) {
    fill_state.bounds = selection;
    fit_gradation_to_bounds();
    return fill_rect_from_source(image, selection, 1.0, false, bucket_undo_name);
  }
  fill_state.bounds = whole(image);
  fit_gradation_to_bounds();
  return fill_outside_rect(selection);
}

void set_watch_cursor() {
  // GetCursor can come back empty, and then the cursor stays as it was; the arrow is restored
  // after the fill either way.
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
}

}  // namespace

bool apply_fill(int16_t x, int16_t y) {
  image_record* image = fill_state.image;
  // Clamped into the image: with a width of 200, x = 250 becomes 199 and x = -3 becomes 0.
  x = std::clamp<int16_t>(x, 0, int16_t(image->width - 1));
  y = std::clamp<int16_t>(y, 0, int16_t(image->height - 1));
  fill_state.seed = {y, x};
  fill_state.overflow = 0;
  fill_colour = current_colors.primary & pixel_colour_bits;
  // A clone fill with no clone source stops before anything is changed or the cursor is set.
  if (fill_settings.source == fill_from_clone && !fill_clone_source_exists()) {
    show_stop_alert(fill_no_clone_alert);
    return false;
  }
  set_watch_cursor();
  // The selection rectangle is used only when the fill image is the current document itself and it
  // has a selection; otherwise, a floater for instance, the fill image is filled whole.
  const bool selection_rect_fill =
      fill_target == fill_selection_rect && image == current_document && current_document->header.selected;
  bool done;
  switch (fill_target) {
    case fill_through_mask: done = fill_clicked_side(image, x, y); break;
    case fill_flood:
    case fill_flood_by_mask: done = fill_flooded(x, y); break;
    default: done = selection_rect_fill ? fill_in_or_outside_selection(image, x, y) : fill_whole(image); break;
  }
  SetCursor(&arrow_cursor);
  if (!done) {
    // A cancel is cleared without a message so the next operation does not see it; any other
    // failure is reported as lack of memory.
    if (progress.cancelled) progress.cancelled = 0;
    else report_error(message_no_memory);
    return false;
  }
  Rect changed = fill_state.bounds;
  // The bounds are in fill-image coordinates; a floater at left 30, top 40 turns bounds {0, 0, 10,
  // 10} into {40, 30, 50, 40} in the document.
  if (image != current_document) OffsetRect(&changed, image->header.bounds.left, image->header.bounds.top);
  invalidate_image_rect(current_document, &changed);
  image->changed = 1;
  current_document->changed = 1;
  adjust_menus_now();
  // The fill has already happened; the beep only tells that the flood stopped short.
  if (fill_state.overflow) SysBeep(1);
  return true;
}
