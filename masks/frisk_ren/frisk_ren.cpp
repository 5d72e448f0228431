// FriskRen: the document and floater paths over the image store.
#include "masks/frisk_ren/frisk_ren.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisk_ren/feather_merge.h"
#include "masks/frisk_ren/frisket_scan.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

frisk_ren_neighbours frisk_ren_effects;

namespace {

// Free memory a scan leaves beyond its own storage, and how far the tile store may fall short
// of the rest before the frisket is skipped.
constexpr Size spare_bytes = 128'000;
constexpr Size tile_slack = 64'000;

// The state of one render_friskets call.
struct frisk_ren_call {
  Rect changed;      // union of the friskets' rectangles
  uint32_t feather;  // of the last frisket drawn on the floater path
};
frisk_ren_call call;

void unite_changed(const Rect& r) {
  if (r.bottom <= r.top || r.right <= r.left) return;
  if (call.changed.bottom <= call.changed.top)
    call.changed = r;
  else
    union_rect_into(r, &call.changed);
}

mask_rows grid_rows(image_record* image, tile_grid* grid) {
  auto read = [](void* g, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
    read_pixel_row(static_cast<tile_grid*>(g), y, x, count, buffer);
  };
  auto write = [](void* g, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
    write_pixel_row(static_cast<tile_grid*>(g), y, x, count, buffer);
  };
  return {grid, read, write, image->width, image->height};
}

bool renders(const frisket_shape* f) {
  return (f->flags & frisket_active) && !(f->flags & (frisket_pending | frisket_stale_polygon));
}

// Visits the plain friskets of the ring that are rendered, members of compounds included.
template <typename Visit>
void for_each_rendered_frisket(ring_node* ring, Visit visit) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    if (f->compound)
      for_each_rendered_frisket(&f->children, visit);
    else if (renders(f))
      visit(f);
  });
}

int32_t nearest(Fixed v) { return int32_t((int64_t(v) + 32768) >> 16); }

// The rectangle a feathered frisket may change: its bounds grown by the blur's reach.
Rect feather_work_rect(const image_record* image, const frisket_shape* f) {
  int32_t r = int32_t(f->feather >> 16);
  int32_t margin = r >= 3 ? r + (142 * r) / 100 : 2 * r;
  const long_rect& b = f->bounds;
  return {int16_t(std::clamp<int32_t>(nearest(b.min.second) - margin - 1, 0, image->height)),
          int16_t(std::clamp<int32_t>(nearest(b.min.first) - margin - 1, 0, image->width)),
          int16_t(std::clamp<int32_t>(nearest(b.max.second) + margin + 1, 0, image->height)),
          int16_t(std::clamp<int32_t>(nearest(b.max.first) + margin + 1, 0, image->width))};
}

// Every pixel of r on the scratch grid gets mask 255; false when the line buffer cannot be had.
bool clear_scratch_mask(image_record* image, const Rect& r) {
  int16_t width = int16_t(r.right - r.left);
  if (width <= 0) return true;
  auto* line = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  if (!line) return false;
  std::fill(line, line + width, 0xFF00'0000u);
  for (int16_t y = r.top; y < r.bottom; y++) write_pixel_row(&image->third_grid, y, r.left, width, line);
  DisposePtr(reinterpret_cast<Ptr>(line));
  return true;
}

// One feathered frisket on a document: drawn alone on the third grid, blurred, merged.
void render_feathered_frisket(image_record* image, frisket_shape* f, Rect* changed) {
  *changed = {0, 0, 0, 0};
  Rect work = feather_work_rect(image, f);
  if (!image->third_on) {
    if (!make_tile_grid(&image->third_grid, image, image->width, image->height, tiles_undefined)) return;
    image->third_on = 1;
  }
  if (clear_scratch_mask(image, work)) {
    uint16_t flags = f->flags;
    f->flags &= ~frisket_inverted;
    render_frisket_shape(image, f, 1, changed);
    f->flags = flags;
    if (changed->bottom > changed->top) {
      frisk_ren_effects.box_blur(changed, Fixed(f->feather), image, 1, 0);
      intersect_rect_into(work, changed);  // the scratch mask is defined only there
      if (!merge_feathered_mask(grid_rows(image, &image->third_grid), grid_rows(image, &image->image_grid), *changed, f))
        *changed = {0, 0, 0, 0};
    }
  } else {
    // Without the cleared scratch mask the merge would mask arbitrary pixels: the frisket fails.
    debug_message("can't allocate linebuf in rfq_2 (FriskRen)");
  }
  free_tile_grid(&image->third_grid);
  image->third_on = 0;
}

}  // namespace

void render_frisket_shape(image_record* image, frisket_shape* f, uint8_t into_scratch, Rect* changed) {
  *changed = {0, 0, 0, 0};
  tile_grid* grid = into_scratch ? &image->third_grid : &image->image_grid;
  Size needed = frisket_scan_bytes(count_frisket_edges(f, image->height), image->width, image->height) + spare_bytes;
  Size excess = needed - FreeMem();
  if (excess > 0) {
    if (tile_free_bytes() < excess - tile_slack) return;
    purge_tiles(excess);
  }
  mask_run_state state{grid_rows(image, grid), nullptr, bool(f->flags & frisket_inverted), {0, 0, 0, 0}};
  if (scan_frisket(f, &state)) *changed = state.changed;
}

int16_t render_friskets_unfeathered(image_record* image, ring_node* ring) {
  for_each_rendered_frisket(ring, [&](frisket_shape* f) {
    Rect r;
    render_frisket_shape(image, f, 0, &r);
    call.feather = f->feather;
    unite_changed(r);
  });
  return 1;
}

int16_t rfq_2(image_record* image, ring_node* ring) {
  for_each_rendered_frisket(ring, [&](frisket_shape* f) {
    Rect r;
    if (f->feather == 0)
      render_frisket_shape(image, f, 0, &r);
    else
      render_feathered_frisket(image, f, &r);
    unite_changed(r);
  });
  return 1;
}

void render_friskets(image_record* image, ring_node* ring, Rect* changed) {
  call = {{0, 0, 0, 0}, 0};
  if (image->zoom_index == floater_zoom_mark) {
    render_friskets_unfeathered(image, ring);
    if (call.feather > 0 && call.changed.bottom > call.changed.top)
      frisk_ren_effects.box_blur(&call.changed, Fixed(call.feather), image, 0, 1);
  } else {
    rfq_2(image, ring);
  }
  *changed = call.changed;
}
