// Compositing layer items into the canvas of their document.
#include <algorithm>

#include "floaters/drop_floaters.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/frisket_gathering.h"
#include "floaters/selection_state.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/geometry.h"

// When set, a dropped floater's lower mask bytes replace the canvas's, and the canvas mask bounds
// grow by the overlap.
uint8_t drop_with_mask = 0;

namespace {

constexpr int16_t message_no_memory = 11;
constexpr Size shape_working_reserve = 500'000;

// Each of n parts' share of a progress span, rounded.
int32_t share_of(int32_t from, int32_t to, int32_t n) { return n == 0 ? 0 : (to - from + n / 2) / n; }

void deactivate_all(image_record* document) {
  floater_hooks.deactivate_friskets(document);
}

// The canvas mask took new content over the overlap.
void note_mask_dropped(image_record* document, const Rect& overlap) {
  bool deactivated = false;
  Rect& bounds = mask_bounds_of(document);
  // On the first edit, any active friskets are deactivated and the overlap is united into the
  // bounds; with none active, the bounds become the overlap.
  if (!mask_edited_of(document)) {
    mask_edited_of(document) = 1;
    if (any_frisket_active(document)) {
      deactivate_all(document);
      deactivated = true;
      UnionRect(&bounds, &overlap, &bounds);
    } else {
      bounds = overlap;
    }
  } else {
    UnionRect(&bounds, &overlap, &bounds);
  }
  mask_traced_of(document) = 0;
  const Rect image = {0, 0, document->height, document->width};
  // The mask is marked untraced, and its bounds are clipped to the image.
  SectRect(&bounds, &image, &bounds);
  floater_hooks.has_friskets(deactivated);
}

void composite_floater(image_record* document, image_record* floater, int32_t from, int32_t to) {
  const Rect image = {0, 0, document->height, document->width};
  Rect overlap;
  // A floater wholly outside the canvas changes nothing.
  if (!SectRect(&floater->header.bounds, &image, &overlap)) return;
  const int16_t left = floater->header.bounds.left;
  const int16_t top = floater->header.bounds.top;
  const int16_t count = int16_t(overlap.right - overlap.left);
  // Rows sized to the floater's width; count never exceeds it because the overlap lies inside the
  // floater.
  auto* floater_row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  auto* canvas_row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  if (floater_row == nullptr || canvas_row == nullptr) {
    if (floater_row != nullptr) DisposePtr(reinterpret_cast<Ptr>(floater_row));
    if (canvas_row != nullptr) DisposePtr(reinterpret_cast<Ptr>(canvas_row));
    report_error(message_no_memory);
    return;
  }
  // The row function is chosen from the floater's composite fields before the loop.
  select_composite_row_function(composite_fields_of(floater));
  const row_function composite = composite_row_function;
  const int32_t rows = overlap.bottom - overlap.top;
  const int32_t row_share = share_of(from, to, rows);
  int32_t fraction = from;
  for (int16_t y = overlap.top; y < overlap.bottom; ++y) {
    read_pixel_row(&floater->image_grid, int16_t(y - top), int16_t(overlap.left - left), count, floater_row);
    read_pixel_row(&document->image_grid, y, overlap.left, count, canvas_row);
    composite(canvas_row, floater_row, count);
    if (drop_with_mask)
      for (int16_t x = 0; x < count; ++x)
        if ((canvas_row[x] >> 24) > (floater_row[x] >> 24))
          canvas_row[x] = (canvas_row[x] & pixel_colour_bits) | (floater_row[x] & pixel_mask_bits);
    write_pixel_row(&document->image_grid, y, overlap.left, count, canvas_row);
    // Progress moves by one row's share of the span, from from toward to.
    fraction += row_share;
    update_progress_now(fraction);
  }
  DisposePtr(reinterpret_cast<Ptr>(floater_row));
  DisposePtr(reinterpret_cast<Ptr>(canvas_row));
  if (drop_with_mask) note_mask_dropped(document, overlap);
}

// One of a shape's rasterised layers composited over its share, then let go.
void composite_shape_layer(image_record* document, image_record* layer, int32_t from, int32_t to) {
  if (layer == nullptr) return;
  composite_floater(document, layer, from, to);
  // The layer is unlinked only if it sits in a ring, then released.
  if (layer->header.links.next != nullptr) ring_remove(&layer->header.links);
  release_image_record(&layer->header);
}

void composite_shape(image_record* document, cruiser* shape, int32_t from, int32_t to) {
  invalidate_doc_rect(document, shape);
  if (!ensure_memory(shape_working_reserve)) {
    report_error(message_no_memory);
    return;
  }
  const bool filled = (shape->flags & shape_filled) != 0;
  // A stroke counts only when paint 1 has a positive width.
  const bool stroked = (shape->flags & shape_stroked) != 0 && layer_neighbours.paint_of(shape, 1).width > 0;
  if (!filled && !stroked) return;
  image_record* fill = nullptr;
  image_record* stroke = nullptr;
  // A result of 0 means rasterising failed for want of memory.
  if (layer_neighbours.rasterize_shape(shape, &fill, &stroke) == 0) {
    report_error(message_no_memory);
    return;
  }
  // Fill and stroke each get half the span: 0 to 65536 splits at 32768.
  const int32_t middle = from + (to - from) / 2;
  composite_shape_layer(document, fill, from, middle);
  composite_shape_layer(document, stroke, middle, to);
}

}  // namespace

void composite_layer_item(image_record* document, cruiser* item, int32_t from, int32_t to) {
  switch (item->kind) {
    case cruiser_group: {
      // Children share the span equally: 4 of them over 65536 get 16384 each. Kinds other than the
      // three cases are skipped.
      const int32_t share = share_of(from, to, ring_count(&item->children));
      int32_t start = from;
      for (ring_node* node = item->children.next; node != &item->children; node = node->next) {
        composite_layer_item(document, cruiser_of(node), start, start + share);
        start += share;
      }
      return;
    }
    case cruiser_shape:
      composite_shape(document, item, from, to);
      return;
    case cruiser_image:
      composite_floater(document, image_of(item), from, to);
      return;
  }
}
