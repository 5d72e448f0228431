// The set-up and the tile preparation shared by the unrotated and the rotated document drawing.
#include "imagestore/display/view_drawing.h"

#include "imagestore/display/layer_display.h"

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/rects.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_out_of_memory = 11;
// The width, in pixels, taken off the top and the left of the clip when the rulers are shown.
constexpr int16_t ruler_band = 15;
// Half of the 16-bit weight scale: an even mix of grid and picture.
constexpr uint16_t half_weight = 0x8000;

// An allocation that, when it fails, frees tile memory once and tries again.
template <class Allocation>
auto with_one_purge(Allocation allocate) {
  // If the second attempt also fails, null is returned.
  auto block = allocate();
  if (block == nullptr) {
    tile_free_bytes();
    purge_tiles(tile_pixel_bytes);
    block = allocate();
  }
  return block;
}

// The display-mode bytes of mask_state: the frisket visibility pair (shown, inverted), the frisket
// drawing pair (drawing, overlay) and the overlay's half strength.
enum : int { frisket_shown = 2, frisket_inverted = 3, frisket_drawing = 4, frisket_overlay = 5,
             overlay_half_strength = 6 };

// Mask editing takes precedence over every overlay mode. A null result means tiles are shown as
// stored.
tile_converter choose_converter(const image_record* image, bool tables_apply, bool mix) {
  if (image->mask_editing) return tables_apply ? convert_tile_mask_grey_mapped : convert_tile_mask_grey;
  const uint8_t* modes = image->mask_state;
  const bool half = modes[overlay_half_strength] != 0;
  const bool inverted = modes[frisket_inverted] != 0;
  if (modes[frisket_drawing] && modes[frisket_overlay]) {
    // Rows: mix, mapped, plain; columns: mask half, unmask half, mask full, unmask full.
    static const tile_converter families[3][4] = {
        {convert_tile_mix_mask_half, convert_tile_mix_unmask_half, convert_tile_mix_mask_full,
         convert_tile_mix_unmask_full},
        {convert_tile_mapped_mask_half, convert_tile_mapped_unmask_half, convert_tile_mapped_mask_full,
         convert_tile_mapped_unmask_full},
        {convert_tile_mask_half, convert_tile_unmask_half, convert_tile_mask_full, convert_tile_unmask_full}};
    const int family = mix ? 0 : tables_apply ? 1 : 2;
    // The inverted flag selects the mask converters and the plain flag selects the unmask ones.
    // For example, half on with inverted off gives column 1, unmask half.
    const int member = half ? (inverted ? 0 : 1) : (inverted ? 2 : 3);
    return families[family][member];
  }
  // A shown mask that is not being drawn as an overlay changes the converter only when the tables
  // apply.
  if (modes[frisket_shown] && tables_apply) return convert_tile_mapped_outside_mask;
  if (mix) return convert_tile_mix;
  if (tables_apply) return convert_tile_mapped;
  return nullptr;
}

image_record* clone_source_for(image_record* image) {
  image_record* source = view_hooks.clone_source_overlay();
  // A clone source equal to the image itself is not used.
  if (source == nullptr || source == image) return nullptr;
  // The converter reads the same column and row from both grids, so the sizes must match.
  if (source->height != image->height || source->width != image->width) return nullptr;
  return source;
}

// Callers pin a tile they still hold across a load_tile of another tile, then unpin it right
// after.
void set_pinned(Handle tile, bool pinned) {
  if (pinned) tile_of(tile)->flags |= tile_pinned;
  else tile_of(tile)->flags &= ~uint32_t(tile_pinned);
}

// The wet layer's tile blended over the image tile's part in the wet-layer buffer; the buffer,
// or the image tile itself when the wet layer has nothing stored here.
Handle blend_wet_tile(view_drawing* d, Handle tile, int16_t column, int16_t row, const Rect& part,
                      const Rect& local) {
  image_record* image = d->image;
  // With no wet buffer, or a part outside edit_bounds, the image tile is used as it is.
  if (d->wet_buffer == nullptr || !rects_intersect(part, image->edit_bounds)) return tile;
  const tile_slot* slot = grid_slot(&image->wet_grid, column, row);
  // An empty slot marked tile_no_copy has nothing stored for the wet layer.
  if (slot->buffer == nullptr && (slot->position & tile_no_copy)) return tile;
  set_pinned(tile, true);
  const Handle wet = load_tile(&image->wet_grid, column, row);
  set_pinned(tile, false);
  // If the wet tile cannot be loaded, drawing falls back to the bare image tile.
  if (wet == nullptr) return tile;
  const int16_t width = int16_t(local.right - local.left);
  // Only rows on the step are written; these are the only rows the converters and subsampling
  // read.
  for (int16_t y = local.top; y < local.bottom; y = int16_t(y + d->step)) {
    const int32_t at = int32_t(y) * tile_side + local.left;
    uint32_t* out = tile_of(d->wet_buffer)->pixels + at;
    copy_longs(out, tile_of(tile)->pixels + at, uint16_t(width));
    // The row's full width is copied first, then the wet pixels are blended over every step-th
    // pixel, width / step of them.
    blend_row_by_curve(out, tile_of(wet)->pixels + at, int16_t(width / d->step), d->step);
  }
  // This single buffer is reused for every tile, so its contents hold only until the next call.
  return d->wet_buffer;
}

// The pixels of the tile right of (column, row) when it is in memory: the one a row of tiles
// draws next.
const uint32_t* tile_right_of(const tile_grid* grid, int16_t column, int16_t row) {
  // The last column has no right neighbour. A tile that is not loaded also gives null.
  if (column + 1 >= grid->columns) return nullptr;
  const tile_slot* slot = grid_slot(grid, int16_t(column + 1), row);
  return slot->buffer != nullptr ? tile_of(slot->buffer)->pixels : nullptr;
}

}  // namespace

bool begin_view_drawing(view_drawing* d, image_record* image, bool subsample_always) {
  *d = view_drawing{};
  d->image = image;
  d->reduced = image->zoom_index < 0;
  const bool scaled = view_hooks.scale_reduced_views();
  // Subsampling applies only to reduced views, and then only when forced or when the hooks do not
  // scale reduced views.
  d->subsample = d->reduced && (subsample_always || !scaled);
  d->step = d->subsample ? zoom_step(image->zoom_index) : 1;
  // For example, step 4 gives a display side of 120 / 4 = 30 pixels.
  d->display_side = int16_t(tile_side / d->step);
  d->clone_source = clone_source_for(image);
  const bool tables = view_hooks.display_channel_tables() != nullptr;
  // The channel tables apply only while there is no current item.
  const bool tables_apply = tables && image->current_item == nullptr;

  d->has_layers = !ring_is_empty(&image->header.children);
  if (d->has_layers) {
    // An inverted rectangle, so the first union takes the first item's bounds as they are.
    d->layer_bounds = Rect{16000, 16000, -16000, -16000};
    summarise_layers(image, &d->layer_bounds, &d->some_blend, &d->some_opaque);
  }
  if (d->some_blend || d->subsample) {
    // One pixel per image column, enough for any row that draw_layers_over_tile reads.
    d->scratch_row = reinterpret_cast<uint32_t*>(NewPtr(Size(image->width) * 4));
    if (d->scratch_row == nullptr) {
      report_error(message_out_of_memory);
      return false;
    }
  }
  d->converter = choose_converter(image, tables_apply, d->clone_source != nullptr);

  d->grid = view_hooks.grid_shown(&d->grid_transparent);
  // The default grid target is the display block itself.
  d->grid_buffer = display_block_pixels();
  // An opaque grid needs its own buffer when the display block will already hold converted,
  // subsampled or layered pixels; the grid is then blended over them.
  if (d->grid && !d->grid_transparent && (d->converter || d->subsample || d->has_layers)) {
    d->grid_buffer = with_one_purge([] { return reinterpret_cast<uint32_t*>(NewPtr(tile_pixel_bytes)); });
    d->grid_buffer_made = d->grid_buffer != nullptr;
    // A failure here turns the grid off instead of failing the drawing.
    if (!d->grid_buffer_made) {
      report_error(message_out_of_memory);
      view_hooks.grid_off();
      d->grid = false;
    }
  }
  if (image->wet_shown) {
    d->wet_buffer = with_one_purge([] { return NewHandle(Size(sizeof(tile_buffer))); });
    if (d->wet_buffer == nullptr) {
      report_error(message_out_of_memory);
      // This also frees the scratch row and grid buffer already made.
      end_view_drawing(d);
      return false;
    }
  }
  d->uses_display_pixels = d->converter || d->grid || d->has_layers || d->subsample;
  set_pixmap32_size(display_buffers.display_map, d->display_side, d->display_side);
  return true;
}

void end_view_drawing(view_drawing* d) {
  // The pointers are cleared afterwards, so a second call frees nothing twice.
  if (d->scratch_row) DisposePtr(reinterpret_cast<Ptr>(d->scratch_row));
  if (d->grid_buffer_made) DisposePtr(reinterpret_cast<Ptr>(d->grid_buffer));
  if (d->wet_buffer) DisposeHandle(d->wet_buffer);
  d->scratch_row = nullptr;
  d->grid_buffer_made = false;
  d->wet_buffer = nullptr;
}

void tile_part(const view_drawing* d, int16_t column, int16_t row, const Rect& draw_rect, Rect* part, Rect* local) {
  const int16_t top = int16_t(row * tile_side), left = int16_t(column * tile_side);
  *part = Rect{top, left, int16_t(top + tile_side), int16_t(left + tile_side)};
  // part is the tile's image rectangle clipped to draw_rect, and local is part shifted to the
  // tile's origin.
  intersect_rect_into(draw_rect, part);
  *local = *part;
  offset_rect_by(local, int16_t(-left), int16_t(-top));
  if (!d->reduced) return;
  // Aligned to the step: the image part moves by the same amounts as the tile-local one.
  const int16_t step = zoom_step(d->image->zoom_index);
  const int16_t dt = int16_t(local->top % step), dl = int16_t(local->left % step);
  // The top and left sides move down to the step, the bottom and right sides up. With step 4 and
  // local {5, 2, 118, 119}, dt = 1, dl = 2, db = (4 - 2) % 4 = 2 and dr = 1, giving {4, 0, 120,
  // 120}. The outer % step leaves a side that is already aligned where it is.
  const int16_t db = int16_t((step - local->bottom % step) % step), dr = int16_t((step - local->right % step) % step);
  *local = Rect{int16_t(local->top - dt), int16_t(local->left - dl), int16_t(local->bottom + db),
                int16_t(local->right + dr)};
  *part = Rect{int16_t(part->top - dt), int16_t(part->left - dl), int16_t(part->bottom + db), int16_t(part->right + dr)};
}

bool prepare_tile(view_drawing* d, int16_t column, int16_t row, const Rect& part, const Rect& local,
                  shown_tile* shown) {
  image_record* image = d->image;
  const bool meets_layers = d->has_layers && rects_intersect(part, d->layer_bounds);
  // When an opaque image item covers the whole part, the image tile is never loaded.
  const bool covered = meets_layers && d->some_opaque && part_covered_by_layer(image, part);
  uint32_t* display = display_block_pixels();
  const uint32_t* base = nullptr;
  bool filled = false;
  if (!covered) {
    Handle tile = load_tile(&image->image_grid, column, row);
    if (tile == nullptr) return false;
    tile = blend_wet_tile(d, tile, column, row, part, local);
    base = tile_of(tile)->pixels;
    if (d->converter) {
      Handle second = nullptr;
      if (d->clone_source) {
        set_pinned(tile, true);
        second = load_tile(&d->clone_source->image_grid, column, row);
        set_pinned(tile, false);
        // Without the clone tile the mix converter has no second input, so the tile is reported as
        // failed.
        if (second == nullptr) return false;
      }
      // Passing step * tile_side as the source stride makes each output row skip step - 1 tile
      // rows.
      d->converter(tile, second, nullptr, nullptr, nullptr, display, int16_t(d->step * tile_side), d->display_side,
                   d->step, &local);
      filled = true;
    } else if (d->subsample) {
      subsample_tile(base, display, d->step, tile_right_of(&image->image_grid, column, row));
      filled = true;
    }
  }
  shown->local = local;
  // Divided by the step, rounding the far sides up. For example, {4, 0, 120, 120} with step 4
  // gives {1, 0, 30, 30}.
  if (d->subsample)
    shown->local = Rect{int16_t(local.top / d->step), int16_t(local.left / d->step),
                        int16_t((local.bottom - 1) / d->step + 1), int16_t((local.right - 1) / d->step + 1)};
  if (meets_layers) {
    // The layers are drawn over the picture, so the display block first needs the tile. The step
    // is 1 here (subsampling would have filled it), so whole rows line up.
    if (!filled && !covered) copy_longs_long(display, base, tile_pixel_count);
    draw_layers_over_tile(image, part, int16_t(row * tile_side), int16_t(column * tile_side), d->step, display,
                          d->display_side, d->scratch_row);
    filled = true;
  }
  // If nothing filled the display block, the tile buffer is shown directly, with rows tile_side
  // pixels long.
  shown->pixels = filled ? display : base;
  shown->row_length = filled ? d->display_side : tile_side;
  if (!d->grid) return true;
  const Rect tile_rect = {int16_t(row * tile_side), int16_t(column * tile_side), int16_t((row + 1) * tile_side),
                          int16_t((column + 1) * tile_side)};
  const int32_t count = int32_t(d->display_side) * d->display_side;
  if (d->grid_transparent) {
    // A transparent grid is drawn straight onto the display pixels, which must first hold the
    // tile.
    if (!filled) copy_longs_long(display, base, tile_pixel_count);
    view_hooks.render_grid(tile_rect, d->step, display, d->display_side);
    shown->pixels = display;
    shown->row_length = d->display_side;
  } else {
    view_hooks.render_grid(tile_rect, d->step, d->grid_buffer, d->display_side);
    if (filled) {
      // Grid and picture are mixed at half weight each, and the result stays in the display block.
      blend_row_pixels(display, d->grid_buffer, int16_t(count), half_weight);
    } else {
      // The picture is mixed into the grid buffer, and that buffer is shown. Being unfilled means
      // the step is 1, so its rows are tile_side long.
      blend_row_pixels(d->grid_buffer, base, int16_t(count), half_weight);
      shown->pixels = d->grid_buffer;
      shown->row_length = tile_side;
    }
  }
  return true;
}

void add_undrawn_area(RgnHandle region, const Rect& window_rect, RgnHandle visible) {
  RgnHandle area = NewRgn();
  // If no region can be made, nothing is added.
  if (area == nullptr) return;
  RectRgn(area, &window_rect);
  SectRgn(area, visible, area);
  UnionRgn(region, area, region);
  DisposeRgn(area);
}

void clip_to_view(const image_record* image, bool leave_out_rulers) {
  Rect clip = image->view_rect;
  // The bands are left out only when there is a ruler and it is shown.
  if (leave_out_rulers && image->ruler && image->ruler->shown) {
    clip.top = int16_t(clip.top + ruler_band);
    clip.left = int16_t(clip.left + ruler_band);
  }
  ClipRect(&clip);
}

void finish_view_drawing(image_record* image) {
  GrafPtr port;
  GetPort(&port);
  // Resetting the clip first means clip_to_view's clip no longer limits the guides.
  ClipRect(&port->portRect);
  view_hooks.draw_guides(image);
}
