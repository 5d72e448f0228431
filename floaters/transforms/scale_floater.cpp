/*
 * Scales the current floater, or the selected shapes, by the percentages in
 * scale_horizontal_percent and scale_vertical_percent. For an image floater, the new size and
 * placement are worked out and range-checked first. Then scale_floater_pixels resamples through
 * floater_hooks.resample_rows, pulling source rows and pushing result rows through callbacks that
 * each advance a floater_rows cursor, and the rebuilt floater replaces the old one. Shapes are
 * scaled point by point about their common centre, using the values that set_shape_scale stores in
 * shape_centre and shape_factors.
 */
#include "floaters/transforms/scale_floater.h"

#include <cmath>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "floaters/transforms/selected_shapes.h"
#include "floaters/transforms/transform_geometry.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_transforms.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"

float scale_horizontal_percent = 100;
float scale_vertical_percent = 100;

namespace {

constexpr int16_t undo_name_scale = 78, message_scaling = 189;
constexpr int16_t message_no_memory = 11, message_no_layer_memory = 249;
constexpr uint8_t cubic_resampling = 1;

// These are separate from the same-named values in the rotate file. set_shape_scale must run
// before scale_point_about_centre.
Fixed shape_centre[2];
Fixed shape_factors[2];

// The friskets' points from the old floater's centre to the new one's, scaled.
struct frisket_scaling {
  frisket_point old_centre;
  Fixed x_factor, y_factor;
  frisket_point new_centre;
};
void scale_friskets(ring_node* ring, void* data) {
  const auto* s = static_cast<const frisket_scaling*>(data);
  scale_frisket_ring(ring, s->old_centre, s->x_factor, s->y_factor, s->new_centre);
}

// Rounds half up for positive results. For example, a 3-pixel side at 150% gives trunc(5.0) = 5,
// while at 10% it gives trunc(0.8) = 0, which rebuilt_size_fits later refuses.
double scaled_side(int16_t side, double factor) { return std::trunc(side * factor + 0.5); }

void scale_selected_shapes(image_record* document) {
  Fixed centre[2];
  if (!selected_items_centre(centre)) return;
  set_shape_scale(centre, fixed_from_double(scale_horizontal_percent / 100.0),
                  fixed_from_double(scale_vertical_percent / 100.0));
  transform_selected_shapes(document, undo_name_scale, scale_point_about_centre);
}

void scale_image_item(image_record* document, image_record* floater) {
  const double x_factor = scale_horizontal_percent / 100.0, y_factor = scale_vertical_percent / 100.0;
  // The new floater stays centred on the old one, halves truncated toward zero.
  const Rect& old = document->header.bounds;
  const int32_t width = int32_t(scaled_side(floater->width, x_factor));
  const int32_t height = int32_t(scaled_side(floater->height, y_factor));
  // Kept in 32 bits so that a placement beyond the int16_t range is caught below before any
  // narrowing. For example, 200 wide at 300% is 600 wide, so left moves 200 to the left.
  const int32_t top = old.top - (height - floater->height) / 2, left = old.left - (width - floater->width) / 2;
  if (top < INT16_MIN || left < INT16_MIN || top + height > INT16_MAX || left + width > INT16_MAX) {
    report_error(message_no_layer_memory);
    adjust_menus_now();
    return;
  }
  // Without friskets the mask goes over as it is; with them, as the transforms carry it.
  const uint8_t keep_mask = ring_is_empty(&floater->frisket_ring) ? 1 : mask_carried_by(floater);
  floater_hooks.add_floater_rect_frisket(document, floater);
  switch_to_selection_tool();
  image_record* scaled = scale_floater_pixels(floater, x_factor, y_factor, keep_mask);
  if (scaled == nullptr) {
    adjust_menus_now();
    return;
  }
  // Unlike rotation, the old area is invalidated only once the new pixels exist.
  invalidate_doc_rect(document, &floater->header);
  const Rect placed = {int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  take_floater_settings(floater, scaled, keep_mask);
  // A scaled floater keeps its mask pair as it was.
  mask_on_of(scaled) = mask_on_of(floater);
  mask_inverted_of(scaled) = mask_inverted_of(floater);
  put_rebuilt_floater(document, floater, scaled, placed, undo_name_scale);
}

}  // namespace

void scale_row_source(void* rows, uint32_t* row) {
  auto* at = static_cast<floater_rows*>(rows);
  // Each call reads the next row and advances the cursor, so rows are pulled in order starting
  // from 0.
  read_pixel_row(&at->record->image_grid, at->next_row++, 0, at->record->width, row);
}

int16_t scale_row_sink(void* rows, const uint32_t* row) {
  auto* at = static_cast<floater_rows*>(rows);
  write_pixel_row(&at->record->image_grid, at->next_row++, 0, at->record->width, row);
  return 0;
}

int16_t write_scaled_row(void* rows, const uint32_t* row) {
  scale_row_sink(rows, row);
  const auto* at = static_cast<const floater_rows*>(rows);
  block_cancel_now(true);
  // Progress runs 0..65535 over the rows written: with 200 rows, the 100th row gives 32767. The
  // 64-bit product keeps next_row * 65535 from overflowing.
  update_progress_now(int32_t(int64_t(at->next_row) * 65535 / at->record->height));
  block_cancel_now(false);
  return 0;
}

image_record* scale_floater_pixels(image_record* floater, double x_factor, double y_factor, uint8_t keep_mask) {
  const double width = scaled_side(floater->width, x_factor), height = scaled_side(floater->height, y_factor);
  // The rounded size is checked before new_floater_record, so a zero or oversized side allocates
  // nothing.
  if (!rebuilt_size_fits(height, width)) {
    report_error(message_no_layer_memory);
    return nullptr;
  }
  image_record* scaled = new_floater_record(int16_t(height), int16_t(width));
  if (scaled == nullptr) {
    report_error(message_no_layer_memory);
    return nullptr;
  }
  floater_rows source = {floater, 0}, sink = {scaled, 0};
  begin_progress_now(message_scaling);
  const int16_t result =
      floater_hooks.resample_rows(cubic_resampling, floater->height, floater->width, scaled->height, scaled->width,
                                  scale_row_source, &source, write_scaled_row, &sink, false);
  end_progress_now();
  // Any nonzero result discards the partly filled floater and reports a memory message.
  if (result != 0) {
    release_image_record(&scaled->header);
    report_error(message_no_memory);
    return nullptr;
  }
  // width << 15 is width / 2 in 16.16 fixed point, so a 100-wide floater has its centre x at 50.0
  // (3276800).
  frisket_scaling friskets = {{Fixed(int32_t(floater->width) << 15), Fixed(int32_t(floater->height) << 15)},
                              fixed_from_double(x_factor),
                              fixed_from_double(y_factor),
                              {Fixed(int32_t(scaled->width) << 15), Fixed(int32_t(scaled->height) << 15)}};
  carry_friskets(floater, scaled, keep_mask, scale_friskets, &friskets);
  // The mask is marked as rendered whether or not carry_friskets rendered the friskets.
  mark_mask_rendered(scaled);
  return scaled;
}

void set_shape_scale(const Fixed centre[2], Fixed x_factor, Fixed y_factor) {
  shape_centre[0] = centre[0];
  shape_centre[1] = centre[1];
  shape_factors[0] = x_factor;
  shape_factors[1] = y_factor;
}

void scale_point_about_centre(frisket_point* p) {
  // FixMul keeps 16.16. For example, at factor 1.5 a point 10.0 right of the centre lands 15.0
  // right of it.
  p->x = shape_centre[0] + FixMul(p->x - shape_centre[0], shape_factors[0]);
  p->y = shape_centre[1] + FixMul(p->y - shape_centre[1], shape_factors[1]);
}

void apply_floater_scale() {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  cruiser* item = document->current_item;
  // Items that are neither shapes nor images are left as they are.
  if (item->kind == cruiser_shape || group_is_all_shapes(item))
    scale_selected_shapes(document);
  else if (item->kind == cruiser_image)
    scale_image_item(document, image_of(item));
}
