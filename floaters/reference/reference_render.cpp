// Rendering reference floaters from their source.
#include "floaters/reference/reference_render.h"

#include <algorithm>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/pyramid/pyramid_record.h"
#include "floaters/reference/reference_transform.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_services.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_records.h"
#include "masks/frisket_transforms.h"
#include "shell/fixed_math.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

// One half in 16.16.
constexpr Fixed half_pixel = 0x8000;

Fixed whole(int32_t value) { return Fixed(value << 16); }

// What a rendering reads: the source record and the transform from it into the document.
struct render_source {
  image_record* image = nullptr;
  reference_matrix transform = {};
};

// Doubling the forward words halves the inverse ones. For example, xx of 0.25 becomes 0.5 while
// inv_xx of 4.0 becomes 2.0, as the transform now reads a level of half the size.
void scale_forward(Fixed* t, bool up) {
  for (int word : {xx, xy, yx, yy}) t[word] = up ? Fixed(t[word] * 2) : Fixed(t[word] >> 1);
  for (int word : {inv_xx, inv_xy, inv_yx, inv_yy}) t[word] = up ? Fixed(t[word] >> 1) : Fixed(t[word] * 2);
}

// A pyramid's level: walking up from level 0 while both axes still shrink, with the forward
// words doubled at each level; the level before the one where the walk stopped is used.
bool choose_pyramid_level(image_record* floater, render_source* out) {
  pyramid_record* pyramid = floater->reference_pyramid;
  if (pyramid == nullptr) return false;
  Fixed* t = out->transform;
  // sx and sy are the lengths of the two forward columns, the document size of one source pixel
  // along each source axis.
  Fixed sx = fract_hypot(t[xx], t[yx]), sy = fract_hypot(t[xy], t[yy]);
  int16_t level = 0, height = 0, width = 0;
  // For example, sx = sy = 0.3 become 0.6 at level 1 and 1.2 at level 2, where the walk stops.
  // Level 1 is then used, at 0.6. A walk stopped by a missing level also steps back one.
  while (sx < fixed_unit && sy < fixed_unit && pyramid_level_size(pyramid, int16_t(level + 1), &height, &width)) {
    scale_forward(t, true);
    sx *= 2;
    sy *= 2;
    ++level;
  }
  if (level > 0) {
    --level;
    scale_forward(t, false);
  }
  // No level record makes the rendering fail.
  out->image = pyramid_level_record(pyramid, level);
  return out->image != nullptr;
}

bool find_render_source(image_record* floater, render_source* out) {
  // The transform is copied first, so the pyramid's level scaling changes the copy, never the
  // floater's own words.
  BlockMoveData(floater->reference_transform, out->transform, sizeof(out->transform));
  if (floater->reference_kind == reference_to_image) {
    out->image = floater->reference_source;
    return out->image != nullptr;
  }
  if (floater->reference_kind == reference_to_pyramid) return choose_pyramid_level(floater, out);
  // A plain floater has no source to render from.
  return false;
}

// The walk of source points over the floater's pixels, in 64 bits: far from the source a thin
// transform's points pass the 16.16 range, and only points near the source are sampled.
struct wide_point {
  int64_t x, y;
};
struct source_walk {
  wide_point row_start;
  int64_t step_x, step_y;          // along a row
  int64_t row_step_x, row_step_y;  // from row to row
};

source_walk start_walk(image_record* floater, const Fixed* t, Fixed offset) {
  // The floater's top-left pixel is taken back into source coordinates. Each document pixel to the
  // right adds (inv_xx, inv_yx), and each row down adds (inv_xy, inv_yy).
  fixed_point p = {whole(floater->header.bounds.left), whole(floater->header.bounds.top)};
  unmap_reference_point(t, &p);
  // The smooth walk is shifted by half a source unit; the nearest walk adds its half pixel when
  // rounding instead.
  return {{int64_t(p.x) + offset, int64_t(p.y) + offset}, t[inv_xx], t[inv_yx], t[inv_xy], t[inv_yy]};
}

// Half-open: low is in, high is out.
bool inside(int64_t value, int64_t low, int64_t high) { return value >= low && value < high; }

// The edge bands of the smooth rendering without the source's mask: half a document pixel
// (in source units) on each side of the source rectangle, and the spacing of source columns
// and rows across them in document pixels.
struct edge_bands {
  Fixed kx, ky, hx, hy;
};

edge_bands edge_bands_of(const Fixed* t) {
  // With ux, uy and vx, vy as the unit columns, s is their cross product, the sine of the angle
  // between the source axes. k is the document distance across one source unit, and h = 1 / (2k)
  // is half a document pixel in source units. For example, scale 2 with no skew gives kx = 2 and
  // hx = 0.25.
  const Fixed sx = fract_hypot(t[xx], t[yx]), sy = fract_hypot(t[xy], t[yy]);
  edge_bands bands = {};
  // A zero column leaves all bands zero.
  if (sx == 0 || sy == 0) return bands;
  const Fixed ux = FixDiv(t[xx], sx), uy = FixDiv(t[yx], sx), vx = FixDiv(t[xy], sy), vy = FixDiv(t[yy], sy);
  const Fixed s = FixMul(ux, vy) - FixMul(uy, vx);
  bands.kx = FixMul(sx, s);
  bands.ky = FixMul(sy, s);
  if (bands.kx != 0) bands.hx = FixDiv(fixed_unit, bands.kx) / 2;
  if (bands.ky != 0) bands.hy = FixDiv(fixed_unit, bands.ky) / 2;
  // A mirrored transform gives negative spacings; the bands are as wide either way.
  bands.kx = std::abs(bands.kx);
  bands.ky = std::abs(bands.ky);
  bands.hx = std::abs(bands.hx);
  bands.hy = std::abs(bands.hy);
  return bands;
}

// The coverage of one axis: 1.0 inside, falling to 0 across the band at each end.
Fixed coverage(Fixed q, Fixed size, Fixed k, Fixed h) {
  // Across the band the coverage rises linearly: q = -h gives 0 and q = h gives k * 2h = 1.
  if (q < h) return FixMul(k, q + h);
  if (q > size - h) return fixed_unit - FixMul(k, q - (size - h));
  return fixed_unit;
}

uint32_t smooth_edge_pixel(image_record* source, wide_point at, Fixed w, Fixed h, const edge_bands& b) {
  // Beyond the outer edge of the band, nothing of the source is reached.
  if (!inside(at.x, int64_t(-b.hx), int64_t(w) + b.hx) || !inside(at.y, int64_t(-b.hy), int64_t(h) + b.hy))
    return unreached_pixel;
  const fixed_point q = {Fixed(at.x), Fixed(at.y)};
  // Fully inside the bands, the top byte is cleared, as with full coverage.
  if (inside(q.x, b.hx, w - b.hx) && inside(q.y, b.hy, h - b.hy))
    return sample_bilinear_argb(source, q.x, q.y) & pixel_colour_bits;
  const Fixed weight = FixMul(coverage(q.x, w, b.kx, b.hx), coverage(q.y, h, b.ky, b.hy));
  // The top byte is 255 minus the coverage, rounded. For example, weight 0.5 gives (32768 * 255 +
  // 32768) >> 16 = 128 and a top byte of 127.
  const int32_t mask = std::clamp(255 - int32_t((int64_t(weight) * 255 + 0x8000) >> 16), int32_t{0}, int32_t{255});
  return (uint32_t(mask) << 24) | (sample_bilinear_argb(source, q.x, q.y) & pixel_colour_bits);
}

void render_rows(image_record* floater, const render_source& from, uint32_t* row) {
  image_record* source = from.image;
  const Fixed* t = from.transform;
  const Fixed w = whole(source->width), h = whole(source->height);
  // A quality of 1 is smooth; 0 is nearest. resample_reference_pixels returns before reaching here
  // for any higher value.
  const bool keep_mask = use_source_mask_of(floater) != 0;
  const bool smooth = render_quality_of(floater) == 1;
  const edge_bands bands = edge_bands_of(t);
  source_walk walk = start_walk(floater, t, smooth ? half_pixel : 0);
  for (int16_t y = 0; y < floater->height; ++y) {
    wide_point q = walk.row_start;
    for (int16_t x = 0; x < floater->width; ++x) {
      uint32_t pixel = unreached_pixel;
      // The 64-bit walk is compared with the 16.16 source size, so far-off points are rejected
      // before any narrowing to Fixed.
      const bool in_source = inside(q.x, 0, w) && inside(q.y, 0, h);
      if (!smooth) {
        if (in_source) {
          // Nearest sampling rounds each coordinate by adding a half before the shift.
          pixel = get_pixel_wrapped(source, int16_t((q.x + half_pixel) >> 16), int16_t((q.y + half_pixel) >> 16));
          // Without the source mask, only the colour bits are kept.
          if (!keep_mask) pixel &= pixel_colour_bits;
        }
      } else if (keep_mask) {
        // With the source mask, smooth sampling takes the whole bilinear pixel and has no edge
        // band.
        if (in_source) pixel = sample_bilinear_argb(source, Fixed(q.x), Fixed(q.y));
      } else {
        pixel = smooth_edge_pixel(source, q, w, h, bands);
      }
      row[x] = pixel;
      q.x += walk.step_x;
      q.y += walk.step_y;
    }
    // One row buffer is filled and written for each floater row.
    write_pixel_row(&floater->image_grid, y, 0, floater->width, row);
    walk.row_start.x += walk.row_step_x;
    walk.row_start.y += walk.row_step_y;
  }
}

// The transformed box of the floater's source, in whole pixels.
bool transformed_box(image_record* floater, Rect* box) {
  int16_t height = 0, width = 0;
  if (!reference_source_size(floater, &height, &width)) return false;
  fixed_box exact;
  reference_bounds(height, width, floater->reference_transform, &exact);
  // An empty box counts as a failure as well.
  return whole_pixel_box(exact, box) && box->bottom > box->top && box->right > box->left;
}

// Points of a frisket mapped forward and made relative to the floater's corner.
void map_frisket_points(frisket_shape* f, const Fixed* t, fixed_point corner) {
  for_each_frisket_point(f, [&](frisket_point& point) {
    fixed_point p = {point.x, point.y};
    map_reference_point(t, &p);
    // Points become floater-local by subtracting the floater's whole-pixel top-left.
    point = {p.x - corner.x, p.y - corner.y};
  });
  // The shape's bounds are recomputed from the moved points.
  frisket_shape_bounds(f);
}

void add_outline_frisket(image_record* floater, fixed_point corner) {
  int16_t height = 0, width = 0;
  if (!reference_source_size(floater, &height, &width)) return;
  frisket_shape* f = new_frisket_shape();
  if (f == nullptr) return;
  // Five points close the outline: the last repeats the first, which is why last_point is 4.
  f->points = NewHandle(5 * sizeof(frisket_point));
  if (f->points == nullptr) {
    free_frisket_shape(f);
    return;
  }
  // The shape is inserted after the ring's last member, so it ends the ring.
  ring_insert_after(floater->frisket_ring.prev, &f->links);
  f->flags = frisket_active | frisket_selected;
  f->last_point = 4;
  const Fixed w = whole(width), h = whole(height);
  // The shape is locked while its points are written through the raw pointer.
  const uint16_t token = lock_frisket_shape(f);
  frisket_point* p = frisket_points(f);
  p[0] = {0, 0};
  p[1] = {w, 0};
  p[2] = {w, h};
  p[3] = {0, h};
  p[4] = {0, 0};
  unlock_frisket_shape(f, token);
  map_frisket_points(f, floater->reference_transform, corner);
  next_frisket_name(f->name);
}

}  // namespace

image_record* make_reference_from(image_record* source, pyramid_record* pyramid, const Fixed* transform, bool use_source_mask,
                                  bool build_pyramid) {
  int16_t height = 0, width = 0;
  if (source != nullptr) {
    height = source->height;
    width = source->width;
  } else if (pyramid == nullptr || !pyramid_level_size(pyramid, 0, &height, &width)) {
    return nullptr;
  }
  fixed_box exact;
  reference_bounds(height, width, transform, &exact);
  Rect box;
  // The box is checked before any pyramid or record is allocated.
  if (!whole_pixel_box(exact, &box) || box.bottom <= box.top || box.right <= box.left) return nullptr;
  if (build_pyramid) {
    if (source == nullptr) return nullptr;
    pyramid = build_pyramid_levels(source);
    if (pyramid == nullptr) return nullptr;
  }
  image_record* floater = new_floater_record(int16_t(box.bottom - box.top), int16_t(box.right - box.left));
  if (floater == nullptr) {
    // Only a pyramid built here is released; a pyramid passed in is left to its owner.
    if (build_pyramid) release_pyramid_record(pyramid);
    return nullptr;
  }
  floater->header.bounds = box;
  BlockMoveData(transform, floater->reference_transform, sizeof(floater->reference_transform));
  if (pyramid != nullptr) {
    floater->reference_kind = reference_to_pyramid;
    floater->reference_pyramid = pyramid;
    // A pyramid built here holds the source as its level 0 through the count below.
    if (source != nullptr) ++source->reference_count;
    else retain_pyramid_record(pyramid);
  } else {
    floater->reference_kind = reference_to_image;
    floater->reference_source = source;
    // Reached only with a source, since a null source with no pyramid returned at the top.
    ++source->reference_count;
  }
  use_source_mask_of(floater) = use_source_mask ? 1 : 0;
  mask_on_of(floater) = use_source_mask ? 1 : 0;
  // New floaters start at quality 0, the nearest-pixel rendering.
  render_quality_of(floater) = 0;
  resample_reference_pixels(floater);
  return floater;
}

bool resample_reference_pixels(image_record* floater) {
  if (floater->reference_kind == reference_plain) return false;
  // The watch cursor is set here and not restored.
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  render_source from;
  if (!find_render_source(floater, &from)) return false;
  // A quality of neither kind renders nothing.
  if (render_quality_of(floater) > 1) return true;
  // Four bytes per pixel, one uint32_t for each floater column.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  if (row == nullptr) return false;
  render_rows(floater, from, row);
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}

bool render_reference_floater(image_record* floater, const Fixed* shown) {
  Rect box;
  if (!transformed_box(floater, &box)) {
    // On failure, a given shown transform is put back into the floater, so its words match what is
    // on screen.
    SysBeep(1);
    if (shown != nullptr) BlockMoveData(shown, floater->reference_transform, sizeof(floater->reference_transform));
    return false;
  }
  const int16_t height = int16_t(box.bottom - box.top), width = int16_t(box.right - box.left);
  if (height != floater->height || width != floater->width) {
    // The new grid is built in third_grid, so a failure leaves the old pixels and size intact.
    if (!make_tile_grid(&floater->third_grid, floater, width, height, tiles_undefined)) {
      SysBeep(1);
      if (shown != nullptr) BlockMoveData(shown, floater->reference_transform, sizeof(floater->reference_transform));
      return false;
    }
    free_tile_grid(&floater->image_grid);
    floater->image_grid = floater->third_grid;
    set_tile_grid_owner(&floater->image_grid, floater);
    // third_grid is cleared so it no longer names the grid that image_grid now holds.
    floater->third_grid = {};
    floater->height = height;
    floater->width = width;
  }
  // The bounds are set even when the size is unchanged, since the box may have moved.
  floater->header.bounds = box;
  resample_reference_pixels(floater);
  make_reference_friskets(floater);
  return true;
}

void make_reference_friskets(image_record* floater) {
  // Old friskets are freed first. A source-mask floater whose source has no friskets ends up with
  // none.
  free_frisket_ring(&floater->frisket_ring);
  const fixed_point corner = {whole(floater->header.bounds.left), whole(floater->header.bounds.top)};
  // Only floaters on a single image copy the source's friskets; pyramid floaters get the outline
  // even with the source mask on.
  if (use_source_mask_of(floater) && floater->reference_kind == reference_to_image) {
    image_record* source = floater->reference_source;
    if (source == nullptr || ring_is_empty(&source->frisket_ring)) return;
    copy_frisket_ring(&floater->frisket_ring, &source->frisket_ring);
    for_each_frisket(&floater->frisket_ring,
                     [&](frisket_shape* f) { map_frisket_points(f, floater->reference_transform, corner); });
    return;
  }
  add_outline_frisket(floater, corner);
}
