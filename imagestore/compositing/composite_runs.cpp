// Compositing one row run or one column run of a document's picture.
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/compositing/layer_row_buffer.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"

namespace {

// The part of a run that an image covers, in the image's own pixels.
struct run_piece {
  int16_t across;  // the image's row (of a row run) or column (of a column run)
  int16_t along;   // where the piece starts in the image
  int16_t length;
  int16_t offset;  // where it goes in the run's buffer
};

// A row run (y, x, count), or a column run when column is set, against an image placed at
// place's top-left: the image counts when place holds the run's row (column) and overlaps its
// columns (rows); the piece is then cut to the image's own size.
bool clip_image_run(const Rect& place, const image_record* image, bool column, int16_t y, int16_t x,
                    int16_t count, run_piece* piece) {
  const int32_t across = column ? x : y, start = column ? y : x;
  const int32_t across_first = column ? place.left : place.top, across_end = column ? place.right : place.bottom;
  const int32_t first = column ? place.top : place.left, end = column ? place.bottom : place.right;
  const int32_t across_size = column ? image->width : image->height;
  const int32_t along_size = column ? image->height : image->width;
  if (across < across_first || across >= across_end || first >= start + count || end <= start) return false;
  if (across - across_first >= across_size) return false;
  int32_t along = start - first, length = count, offset = 0;
  if (along < 0) {
    length += along;
    offset = -along;
    along = 0;
  }
  length = std::min(length, along_size - along);
  if (length <= 0) return false;
  *piece = {int16_t(across - across_first), int16_t(along), int16_t(length), int16_t(offset)};
  return true;
}

void composite_image_run(image_record* image, const Rect& place, bool column, int16_t y, int16_t x,
                         int16_t count, uint32_t* buffer, uint32_t* row) {
  run_piece piece;
  if (!clip_image_run(place, image, column, y, x, count, &piece)) return;
  if (column)
    read_pixel_column(&image->image_grid, piece.along, piece.across, piece.length, row);
  else
    read_pixel_row(&image->image_grid, piece.across, piece.along, piece.length, row);
  select_composite_row_function(composite_fields_of(image));
  composite_row_function(buffer + piece.offset, row, piece.length);
}

// The run from the image grid, then each visible item over it, bottom first: image items, and
// for rows the cached images of marked shapes.
template <bool column>
void composite_layers_run(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  if (column)
    read_pixel_column(&record->image_grid, y, x, count, buffer);
  else
    read_pixel_row(&record->image_grid, y, x, count, buffer);
  uint32_t* run = borrow_layer_row(count);
  if (run == nullptr) return;
  layer_walk walk;
  begin_layer_walk(&walk, &record->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    if (item->flags & item_hidden) continue;
    if (item->kind == cruiser_image) {
      composite_image_run(image_of(item), item->bounds, column, y, x, count, buffer, run);
    } else if (!column && item->kind == cruiser_shape && (item->flags & item_marked)) {
      for (uint8_t stroke = 0; stroke < 2; ++stroke) {
        image_record* cached = *layer_neighbours.paint_of(item, stroke).cached_image;
        if (cached != nullptr) composite_image_run(cached, item->bounds, false, y, x, count, buffer, run);
      }
    }
  }
  return_layer_row(run);
}

}  // namespace

void composite_layers_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  composite_layers_run<false>(record, y, x, count, buffer);
}

void composite_layers_column(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  composite_layers_run<true>(record, y, x, count, buffer);
}
