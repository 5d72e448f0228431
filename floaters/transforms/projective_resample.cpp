/*
 * Resamples a distorted floater's pixels into a new floater by one of two methods. Both methods
 * begin with prepare_result, which solves the projective map, clears or carries the mask, and maps
 * the source's friskets through map_frisket_points. resample_by_inverse_map walks every result
 * pixel back to a source point through the inverse matrix, optionally averaging a 3 by 3 grid of
 * sub-samples. resample_by_patch first paints the result white. subdivide_patch then splits the
 * bilinear patch of the corners until it is nearly flat and draws each piece as two triangles.
 * rasterize_triangle and fill_triangle_span sample the source by interpolated source coordinates.
 * Both methods share the rule in sampled for keeping or replacing each mask byte.
 */
#include "floaters/transforms/projective_resample.h"

#include <algorithm>
#include <cmath>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_transforms.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_resampling = 155;
// White colour bits with a zero mask byte, combined with the existing mask byte wherever it is
// used.
constexpr uint32_t white = 0x00FF'FFFF;
// A patch whose twist vector is shorter than this is treated as flat.
constexpr double smallest_twist = 0.1;

// Four bytes per pixel, with at least one pixel so that a zero width still allocates.
uint32_t* new_row(int32_t count) { return reinterpret_cast<uint32_t*>(NewPtr(Size(std::max(count, 1)) * 4)); }
void free_row(uint32_t* row) { DisposePtr(reinterpret_cast<Ptr>(row)); }

image_record* source_of(const distortion_record& record) { return image_of(record.item); }

// The sample with its mask byte when the mask is carried, otherwise only its colour.
uint32_t sampled(uint32_t sample, uint32_t pixel, uint8_t mask_carried) {
  // When the mask is not carried, the colour comes from the sample while the pixel's existing mask
  // byte stays.
  return mask_carried ? sample : (sample & pixel_colour_bits) | (pixel & pixel_mask_bits);
}

void map_friskets(ring_node* ring, void* data) {
  // The distortion_record that prepare_result passes through carry_friskets.
  const auto& record = *static_cast<const distortion_record*>(data);
  for_each_frisket(ring, [&](frisket_shape* f) {
    map_frisket_points(f, record, record.source_width, record.source_height);
  });
}

// Steps 1 to 4 of both methods: the map, the cleared mask, the friskets carried and the mask
// marked as their rendering.
void prepare_result(distortion_record* record, image_record* result, uint8_t mask_carried) {
  solve_projective_map(record);
  image_record* source = source_of(*record);
  // With no carried mask and no friskets, nothing else would set the result's mask, so the whole
  // result's mask is cleared to 0.
  if (!mask_carried && ring_is_empty(&source->frisket_ring)) {
    Rect whole = {0, 0, result->height, result->width};
    fill_mask_rect(result, &whole, 0);
  }
  carry_friskets(source, result, mask_carried, map_friskets, record);
  mark_mask_rendered(result);
}

// The source point of (r1, r2, r3) in 16.16; false where r3 is 0 (the point lies at infinity).
bool source_point(double r1, double r2, double r3, Fixed* x, Fixed* y) {
  // r3 of 0 means the homogeneous point has no finite position, so the caller keeps its pixel.
  if (r3 == 0) return false;
  *x = fixed_from_double(r1 / r3);
  *y = fixed_from_double(r2 / r3);
  return true;
}

uint32_t inverse_pixel(image_record* source, const double* k, double r1, double r2, double r3, uint32_t pixel,
                       uint8_t smooth, uint8_t mask_carried) {
  Fixed x = 0, y = 0;
  if (!smooth) return source_point(r1, r2, r3, &x, &y) ? sampled(sample_bilinear_argb(source, x, y), pixel, mask_carried) : pixel;
  // Each sum starts at 4 so that dividing by 9 rounds to nearest. Nine samples of 100 give (4 +
  // 900) / 9 = 100, and eight of 100 with one of 104 give 908 / 9 = 100.
  uint32_t sums[4] = {4, 4, 4, 4};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      // Sub-samples sit a third of a pixel apart. They use the matrix's per-column steps (k11 to
      // k13) and per-row steps (k21 to k23).
      const double a = r1 + (i * k[k11] + j * k[k21]) / 3, b = r2 + (i * k[k12] + j * k[k22]) / 3,
                   c = r3 + (i * k[k13] + j * k[k23]) / 3;
      // One sub-sample at infinity leaves the whole pixel unchanged.
      if (!source_point(a, b, c, &x, &y)) return pixel;
      const uint32_t s = sample_bilinear_argb(source, x, y);
      for (int ch = 0; ch < 4; ++ch) sums[ch] += (s >> (8 * ch)) & 255;
    }
  }
  uint32_t averaged = 0;
  for (int ch = 0; ch < 4; ++ch) averaged |= (sums[ch] / 9) << (8 * ch);
  return sampled(averaged, pixel, mask_carried);
}

triangle_vertex patch_point(const bilinear_patch& p, float a, float b, float s, float t) {
  // A bilinear patch: origin at (0, 0), origin + u at (1, 0), origin + v at (0, 1), and origin + u
  // + v + twist at (1, 1). s and t are the source coordinates carried along.
  return {p.origin[0] + a * p.u[0] + b * p.v[0] + a * b * p.twist[0],
          p.origin[1] + a * p.u[1] + b * p.v[1] + a * b * p.twist[1], s, t};
}

// The span of one row between the left and right edge points, sampled pixel by pixel.
void fill_triangle_span(const patch_target& target, int16_t y, const triangle_vertex& left,
                        const triangle_vertex& right) {
  const int32_t width = target.result->width;
  // Covers pixels whose x lies in [left.x, right.x). From 2.3 to 5.0 that is pixels 3 and 4. The
  // range is then clipped to the row.
  int32_t first = int32_t(std::ceil(left.x)), end = int32_t(std::ceil(right.x));
  first = std::max(first, 0);
  end = std::min(end, width);
  if (first >= end) return;
  // A zero-width span keeps its step finite by dividing by 1.
  const float run = right.x - left.x != 0 ? right.x - left.x : 1;
  const float ds = (right.s - left.s) / run, dt = (right.t - left.t) / run;
  // Source coordinates start at the first pixel filled, not at left.x.
  float s = left.s + (float(first) - left.x) * ds, t = left.t + (float(first) - left.x) * dt;
  // The row is read first so that sampled can keep each pixel's existing mask byte.
  read_pixel_row(&target.result->image_grid, y, int16_t(first), int16_t(end - first), target.row);
  for (int32_t x = first; x < end; ++x, s += ds, t += dt) {
    uint32_t& pixel = target.row[x - first];
    pixel = sampled(sample_bilinear_argb(target.source, fixed_from_double(s), fixed_from_double(t)), pixel,
                    target.mask_carried);
  }
  write_pixel_row(&target.result->image_grid, y, int16_t(first), int16_t(end - first), target.row);
}

// The point of an edge at row y: position and source point linear in y.
triangle_vertex edge_at(const triangle_vertex& from, const triangle_vertex& to, float y) {
  // A horizontal edge uses 1 as its height, so the fraction stays finite.
  const float dy = to.y - from.y != 0 ? to.y - from.y : 1;
  const float f = (y - from.y) / dy;
  return {from.x + (to.x - from.x) * f, y, from.s + (to.s - from.s) * f, from.t + (to.t - from.t) * f};
}

}  // namespace

uint8_t map_frisket_points(frisket_shape* frisket, const distortion_record& record, double width, double height) {
  for_each_frisket_point(frisket, [&](frisket_point& p) {
    // Points are divided by the source size into the unit square that map_unit_point takes.
    const double_point mapped = map_unit_point(record, p.x / 65536.0 / width, p.y / 65536.0 / height);
    p = {fixed_from_double(mapped.x), fixed_from_double(mapped.y)};
  });
  return frisket_shape_bounds(frisket);
}

bool resample_by_inverse_map(distortion_record* record, image_record* result, uint8_t smooth, uint8_t mask_carried) {
  // The row is allocated before prepare_result, so a failed allocation leaves the result
  // untouched.
  uint32_t* row = new_row(result->width);
  if (row == nullptr) return false;
  prepare_result(record, result, mask_carried);
  image_record* source = source_of(*record);
  const double* k = record->inverse;
  begin_progress_now(message_resampling);
  block_cancel_now(true);
  for (int16_t y = 0; y < result->height; ++y) {
    read_pixel_row(&result->image_grid, y, 0, result->width, row);
    // Homogeneous source point of (x, y) is (k31 + y·k21 + x·k11, k32 + y·k22 + x·k12, k33 + y·k23
    // + x·k13). Each column adds the k1 terms.
    double r1 = k[k31] + y * k[k21], r2 = k[k32] + y * k[k22], r3 = k[k33] + y * k[k23];
    for (int16_t x = 0; x < result->width; ++x, r1 += k[k11], r2 += k[k12], r3 += k[k13])
      row[x] = inverse_pixel(source, k, r1, r2, r3, row[x], smooth, mask_carried);
    write_pixel_row(&result->image_grid, y, 0, result->width, row);
    // Progress is the fraction of rows done, as Fixed.
    update_progress_now(FixRatio(y, result->height));
  }
  block_cancel_now(false);
  end_progress_now();
  free_row(row);
  return true;
}

bool resample_by_patch(distortion_record* record, image_record* result, uint8_t, uint8_t mask_carried) {
  uint32_t* row = new_row(result->width);
  if (row == nullptr) return false;
  prepare_result(record, result, mask_carried);
  const double_point* c = record->corners;
  bilinear_patch patch = {};
  // Origin at corner 0, u towards corner 1 and v towards corner 3.
  patch.origin[0] = float(c[0].x);
  patch.origin[1] = float(c[0].y);
  patch.u[0] = float(c[1].x - c[0].x);
  patch.u[1] = float(c[1].y - c[0].y);
  patch.v[0] = float(c[3].x - c[0].x);
  patch.v[1] = float(c[3].y - c[0].y);
  // twist = c2 + c0 − c3 − c1, so patch_point(1, 1) lands on corner 2. It is zero for a
  // parallelogram, and then the patch is drawn as just two triangles.
  patch.twist[0] = float(c[2].x + c[0].x - c[3].x - c[1].x);
  patch.twist[1] = float(c[2].y + c[0].y - c[3].y - c[1].y);
  patch.twist_length = std::hypot(patch.twist[0], patch.twist[1]);
  // s0 and t0 stay 0 from the zero initialisation, so source coordinates span 0 to the source
  // width and height.
  patch.s1 = float(record->source_width);
  patch.t1 = float(record->source_height);
  // White first, each mask byte kept: what no triangle covers stays white.
  for (int16_t y = 0; y < result->height; ++y) {
    read_pixel_row(&result->image_grid, y, 0, result->width, row);
    for (int16_t x = 0; x < result->width; ++x) row[x] = (row[x] & pixel_mask_bits) | white;
    write_pixel_row(&result->image_grid, y, 0, result->width, row);
  }
  begin_progress_now(message_resampling);
  block_cancel_now(true);
  // A progress span of 0x10000 stands for the whole job, divided among sub-patches as they split.
  subdivide_patch({source_of(*record), result, mask_carried, row}, patch, 0, 0x10000);
  block_cancel_now(false);
  end_progress_now();
  free_row(row);
  return true;
}

void subdivide_patch(const patch_target& target, const bilinear_patch& p, uint32_t start, int32_t span) {
  // start is this patch's share of progress so far, in the same 0x10000 scale.
  update_progress_now(int32_t(start));
  // Each split quarters the twist length. A length of 12.8 goes 12.8, 3.2, 0.8, 0.2, 0.05, so four
  // splits are made and 256 flat pieces drawn.
  if (p.twist_length >= smallest_twist) {
    const float hu[2] = {p.u[0] / 2, p.u[1] / 2}, hv[2] = {p.v[0] / 2, p.v[1] / 2};
    const float qt[2] = {p.twist[0] / 4, p.twist[1] / 4};
    const float sm = (p.s0 + p.s1) / 2, tm = (p.t0 + p.t1) / 2, length = p.twist_length / 4;
    const int32_t quarter = span >> 2;
    // Quadrants at half parameters, with source ranges split at sm and tm. The right-hand
    // children's v and the lower children's u gain twist/4, because the edge direction changes
    // across the patch by the twist.
    const bilinear_patch parts[4] = {
        {{p.origin[0], p.origin[1]}, {hu[0], hu[1]}, {hv[0], hv[1]}, {qt[0], qt[1]}, length, p.s0, sm, p.t0, tm},
        {{p.origin[0] + hu[0], p.origin[1] + hu[1]}, {hu[0], hu[1]}, {hv[0] + qt[0], hv[1] + qt[1]}, {qt[0], qt[1]},
         length, sm, p.s1, p.t0, tm},
        {{p.origin[0] + hv[0], p.origin[1] + hv[1]}, {hu[0] + qt[0], hu[1] + qt[1]}, {hv[0], hv[1]}, {qt[0], qt[1]},
         length, p.s0, sm, tm, p.t1},
        {{p.origin[0] + hu[0] + hv[0] + qt[0], p.origin[1] + hu[1] + hv[1] + qt[1]},
         {hu[0] + qt[0], hu[1] + qt[1]},
         {hv[0] + qt[0], hv[1] + qt[1]},
         {qt[0], qt[1]},
         length,
         sm,
         p.s1,
         tm,
         p.t1},
    };
    for (int i = 0; i < 4; ++i) subdivide_patch(target, parts[i], start + uint32_t(quarter * i), quarter);
    return;
  }
  // Corners of the flat piece, each with its source coordinates: o at (0, 0), a at (1, 0), b at
  // (0, 1) and d at (1, 1).
  const triangle_vertex o = patch_point(p, 0, 0, p.s0, p.t0), a = patch_point(p, 1, 0, p.s1, p.t0),
                        b = patch_point(p, 0, 1, p.s0, p.t1), d = patch_point(p, 1, 1, p.s1, p.t1);
  // The quadrilateral is split along the a–b diagonal into two triangles.
  rasterize_triangle(target, {{o, a, b}});
  rasterize_triangle(target, {{b, a, d}});
}

void rasterize_triangle(const patch_target& target, const triangle& tri) {
  triangle_vertex v[3] = {tri.v[0], tri.v[1], tri.v[2]};
  // Sorted by descending y, so v1 is the lowest vertex on screen and v3 the highest.
  std::sort(v, v + 3, [](const triangle_vertex& l, const triangle_vertex& r) { return l.y > r.y; });
  const triangle_vertex &v1 = v[0], &v2 = v[1], &v3 = v[2];  // largest y first
  // Skipped when the triangle lies wholly above row 0 or has no height.
  if (v1.y < 0 || v3.y == v1.y) return;
  // Twice the signed area, whose sign tells on which side of the long edge the middle vertex lies.
  const float area = (v2.y - v3.y) * (v1.x - v3.x) - (v1.y - v3.y) * (v2.x - v3.x);
  if (area == 0) return;
  const int32_t last_row = target.result->height - 1;
  // Starts on the row at or above the lowest vertex, clamped to the last row.
  int32_t y = v1.y < float(last_row) ? int32_t(std::floor(v1.y)) : last_row;
  // Rows are walked upwards while they stay below v3 and above row 0.
  for (; y > 0 && float(y) > v3.y; --y) {
    const float fy = float(y);
    const triangle_vertex long_edge = edge_at(v1, v3, fy);
    // Below the middle vertex the short side is the v1–v2 edge; at or above it, the v2–v3 edge.
    const triangle_vertex short_edge = fy > v2.y ? edge_at(v1, v2, fy) : edge_at(v2, v3, fy);
    // The middle vertex lies right of the long edge when the area is negative.
    if (area < 0)
      fill_triangle_span(target, int16_t(y), long_edge, short_edge);
    else
      fill_triangle_span(target, int16_t(y), short_edge, long_edge);
  }
}
