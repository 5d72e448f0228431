/*
 * Loads a tile of points from a resource into the shared point_pattern, then builds dab masks by
 * laying that tile around the dab centre and keeping the points inside a round envelope of the
 * dab's size. Each kept point is drawn as a disc into a cleared byte grid, together with its eight
 * neighbouring tile copies. The grid is either packed into a run-length mask or handed out
 * unpacked. Rendering needs a loaded pattern, and each render overwrites every point's radius, box
 * and intensity. install_point_pattern hands the load, make and free procedures to brush_services.
 */
#include "brush/point_pattern.h"

#include <algorithm>
#include <cmath>

#include "brush/brush_services.h"
#include "brush/dab_memory.h"
#include "brush/dab_tables.h"
#include "shell/random_numbers.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Empty, with zero count and no points, until a load succeeds; free_mark_pattern_float returns it
// to that state.
point_pattern_float point_pattern = {};

namespace {

constexpr ResType pattern_type = four_cc("PST2");
constexpr unsigned char pattern_name[] = "\x06Mark25";
constexpr int16_t pattern_profile = 6;
// 2^32 turns a 32-bit unsigned field into a fraction 0 <= f < 1, so 0x80000000 becomes 0.5.
constexpr double fraction_scale = 4294967296.0;

// Reads the most significant byte first, so the result does not depend on the host's byte order.
uint32_t big_endian_32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Scales the generator's next value so that 2147483647 maps to 1; size_marks subtracts 0.5 to
// centre the jitter.
double random_unit() { return double(random_next()) / 2147483647.0; }

// The pixel box of the mask around the dab's whole-pixel position, and where its edges lie in
// tile units.
struct pattern_grid_frame {
  int left, top, width, height;
  double u_left, u_right, v_top, v_bottom;
};

// The box spans centre plus or minus size with one spare pixel on each side, for example size 3
// and x_phase 0.25 give px -0.25, left floor(-3.25) - 1 = -5 and width ceil(2.75) + 1 + 5 = 9. The
// tile-unit edges use the same origin that size_marks uses, so points and pixels line up; with no
// positive tile span they stay unset, and render_grid returns before reading them.
pattern_grid_frame grid_frame(const pattern_render_inputs& in) {
  const double px = -in.x_phase, py = -in.y_phase;
  pattern_grid_frame f;
  f.left = int(std::floor(px - in.size)) - 1;
  f.top = int(std::floor(py - in.size)) - 1;
  f.width = int(std::ceil(px + in.size)) + 1 - f.left;
  f.height = int(std::ceil(py + in.size)) + 1 - f.top;
  if (in.tile_span > 0) {
    const double uo = in.centre_u + px / in.tile_span, vo = in.centre_v + py / in.tile_span;
    f.u_left = f.left / in.tile_span + uo;
    f.u_right = (f.left + f.width) / in.tile_span + uo;
    f.v_top = f.top / in.tile_span + vo;
    f.v_bottom = (f.top + f.height) / in.tile_span + vo;
  }
  return f;
}

// The distance from the origin's tile coordinate on the torus of the tile: -0.5 <= d < 0.5.
double torus_distance(double d) {
  if (d < -0.5) return d + 1.0;
  if (d >= 0.5) return d - 1.0;
  return d;
}

// Gives each point inside the dab's envelope its jittered mark radius and intensity (one
// random number each, in point order); the others get radius 0.
void size_marks(const pattern_render_inputs& in) {
  // R is the dab radius in tile units and A the mean mark radius, both compared against point
  // positions in the tile.
  const double P = in.tile_span;
  const double uo = in.centre_u - in.x_phase / P, vo = in.centre_v - in.y_phase / P;
  const double R = in.size / P, R2 = R * R;
  const double A = in.mean_radius * in.mark_size;
  // Reseeding here makes masks reproducible: the same inputs draw the same random numbers for the
  // same points.
  random_generator.seed = in.seed;
  random_generator.seeded = true;
  for (int k = 0; k < point_pattern.count; ++k) {
    pattern_point& p = point_pattern.points[k];
    const double dx = torus_distance(p.x - uo), dy = torus_distance(p.y - vo);
    const double d2 = dx * dx + dy * dy;
    // Cleared first so that points outside the envelope are skipped by render_grid and draw
    // nothing.
    p.radius = 0;
    if (d2 >= R2) continue;
    // Full strength inside 80% of the radius, then falling linearly to 0 at the rim; at 0.9 R the
    // envelope is 5 x 0.1 = 0.5.
    const double envelope = std::min(5.0 * (1.0 - std::sqrt(d2 / R2)), 1.0);
    double r = (1.0 + (random_unit() - 0.5) * in.size_jitter) * envelope * A;
    double intensity = 1.0;
    // A mark smaller than one pixel is drawn one pixel wide but fainter: with P 20 and r 0.025
    // (half a pixel), intensity becomes 0.5 and r becomes 0.05.
    if (r < 1.0 / P) {
      intensity = r * P;
      r = 1.0 / P;
    }
    p.radius = r;
    p.intensity = intensity;
    p.left = p.x - r;
    p.top = p.y - r;
    p.right = p.x + r;
    p.bottom = p.y + r;
  }
}

// The nine copies of a point that can reach a dab: itself, then its neighbours in the tiling.
constexpr int copy_offsets[9][2] = {{0, 0},  {0, -1},  {1, 0},  {0, 1}, {-1, 0},
                                    {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// (ox, oy) shift the point by whole tiles. Pixel i lies at u_left + i / P, and row j at v_top + j
// / P. Discs that miss the frame return at once, and the column and row ranges are clipped to the
// grid.
void draw_mark(uint8_t* grid, const pattern_grid_frame& f, const pattern_point& p, double ox,
               double oy, const pattern_render_inputs& in) {
  const double P = in.tile_span;
  const double x = p.x + ox, y = p.y + oy, r = p.radius;
  if (x + r < f.u_left || x - r >= f.u_right || y + r < f.v_top || y - r >= f.v_bottom) return;
  const int first_column = x - r >= f.u_left ? int(std::ceil((x - r - f.u_left) * P)) : 0;
  const int end_column =
      x + r < f.u_right ? std::min(int(std::ceil((x + r - f.u_left) * P)), f.width) : f.width;
  const int first_row = y - r >= f.v_top ? int(std::ceil((y - r - f.v_top) * P)) : 0;
  const int end_row =
      y + r < f.v_bottom ? std::min(int(std::ceil((y + r - f.v_top) * P)), f.height) : f.height;
  const double r2 = r * r, r_px = r * P;
  for (int j = first_row; j < end_row; ++j) {
    const double dy = f.v_top + j / P - y;
    uint8_t* row = grid + ptrdiff_t(j) * f.width;
    for (int i = first_column; i < end_column; ++i) {
      const double dx = f.u_left + i / P - x;
      const double d2 = dx * dx + dy * dy;
      if (d2 >= r2) continue;
      // A cone, 1 at the centre and 0 at the rim. Anti-aliasing multiplies by the radius in pixels
      // and caps at 1, so only the last pixel before the rim fades: with r_px 4, coverage 0.1
      // becomes 0.4.
      double coverage = 1.0 - std::sqrt(d2 / r2);
      if (in.anti_alias) coverage = std::min(coverage * r_px, 1.0);
      const auto value = uint8_t(coverage * p.intensity * 255.0);
      // Overlapping marks keep the larger value instead of adding up.
      row[i] = std::max(row[i], value);
    }
  }
}

// The unpacked grid of the frame, cleared and drawn; none when memory is short. A pattern with
// no points, or no tile span, leaves the grid empty.
uint8_t* render_grid(const pattern_render_inputs& in, const pattern_grid_frame& f) {
  const Size bytes = Size(f.width) * f.height;
  // Asks make_room_for_dab for the bytes before allocating, and gives no grid when it refuses.
  if (!make_room_for_dab(bytes)) return nullptr;
  // Cleared memory means every cell no mark reaches has coverage 0.
  auto* grid = reinterpret_cast<uint8_t*>(NewPtrClear(bytes));
  if (!grid || point_pattern.count == 0 || !(in.tile_span > 0)) return grid;
  size_marks(in);
  for (int k = 0; k < point_pattern.count; ++k) {
    const pattern_point& p = point_pattern.points[k];
    if (p.radius <= 0) continue;
    // A point near a tile edge reaches the dab through a neighbouring copy, so each copy is tried.
    for (const auto& offset : copy_offsets) draw_mark(grid, f, p, offset[0], offset[1], in);
  }
  return grid;
}

// Adds 0.5 before the conversion cuts toward zero: 1.5 gives 98304, and -0.25 gives -16383.
Fixed to_fixed_truncated(double v) { return Fixed(v * 65536.0 + 0.5); }

// The mark size comes from pattern_params[0] and the jitter from pattern_params[1]. The dab centre
// always sits at tile point (0.5, 0.5), with anti-aliasing on and the fixed seed.
pattern_render_inputs inputs_for(double size, double x_phase, double y_phase, double tile_span,
                                 const pen_record& pen) {
  return {size,         x_phase, y_phase, tile_span,
          Fix2X(pen.pattern_params[0]), 0.5, 0.5, true,
          Fix2X(pen.pattern_params[1]), point_pattern.mean_radius, point_pattern_seed};
}

}  // namespace

bool load_mark_pattern_float() {
  // Freed first, so every failure below leaves the pattern empty.
  free_mark_pattern_float();
  Handle resource = GetNamedResource(pattern_type, pattern_name);
  if (!resource) return false;
  // Detaching gives this code ownership of the handle, which DisposeHandle then frees on every
  // path.
  DetachResource(resource);
  const Size size = GetHandleSize(resource);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*resource);
  // The layout is a big-endian signed 16-bit count followed by 12-byte records of x, y and a size
  // fraction. The size check keeps a handle shorter than two bytes from being read.
  const int n = size >= 2 ? int16_t(uint16_t(bytes[0] << 8 | bytes[1])) : 0;
  // A count the data does not hold is a damaged resource: no pattern.
  if (n <= 0 || size < 2 + Size(n) * 12) {
    DisposeHandle(resource);
    return false;
  }
  auto* points = reinterpret_cast<pattern_point*>(NewPtrClear(Size(n) * Size(sizeof(pattern_point))));
  if (!points) {
    DisposeHandle(resource);
    return false;
  }
  double radius_sum = 0;
  for (int k = 0; k < n; ++k) {
    const uint8_t* record = bytes + 2 + 12 * k;
    points[k].x = big_endian_32(record) / fraction_scale;
    points[k].y = big_endian_32(record + 4) / fraction_scale;
    radius_sum += std::sqrt(big_endian_32(record + 8) / fraction_scale);
  }
  DisposeHandle(resource);
  // root_count scales the tile span with the point count: 16 points make the span 4 times
  // pattern_params[2].
  point_pattern = {int16_t(n), points, radius_sum / n, std::sqrt(double(n))};
  return true;
}

void free_mark_pattern_float() {
  // A second call finds no points and only clears the record again.
  if (point_pattern.points) DisposePtr(reinterpret_cast<Ptr>(point_pattern.points));
  point_pattern = {};
}

Handle make_pattern_dab_float(Fixed size, Fixed x_phase, Fixed y_phase, const pen_record& pen,
                              Fixed scale) {
  // The span is pattern_params[2] x scale^pattern_params[3] x sqrt(count). With 10, scale 2,
  // exponent 0.5 and 16 points, this gives 10 x 1.414 x 4 = 56.6 pixels; exponent 0 makes the span
  // ignore the scale.
  const double k = std::pow(Fix2X(scale), Fix2X(pen.pattern_params[3]));
  const double span = Fix2X(pen.pattern_params[2]) * k * point_pattern.root_count;
  return render_point_pattern_float(
      inputs_for(Fix2X(size), Fix2X(x_phase), Fix2X(y_phase), span, pen));
}

Ptr point_pattern_grid_float(const pattern_render_inputs& in, int16_t* rows, int16_t* columns,
                             int16_t* origin_row, int16_t* origin_column) {
  const pattern_grid_frame f = grid_frame(in);
  uint8_t* grid = render_grid(in, f);
  // The outputs are left untouched when no grid is made. Otherwise the caller owns the grid and
  // disposes of it.
  if (!grid) return nullptr;
  *rows = int16_t(f.height);
  *columns = int16_t(f.width);
  *origin_row = int16_t(-f.top);
  *origin_column = int16_t(-f.left);
  return reinterpret_cast<Ptr>(grid);
}

Handle render_point_pattern_float(const pattern_render_inputs& in) {
  const pattern_grid_frame f = grid_frame(in);
  uint8_t* grid = render_grid(in, f);
  if (!grid) return nullptr;
  // The row stride equals the width. The unpacked grid is disposed of whether or not packing
  // produced a mask.
  Handle mask = pack_dab_grid(grid, int16_t(f.height), int16_t(f.width), f.width, int16_t(-f.top),
                              int16_t(-f.left), to_fixed_truncated(in.size),
                              to_fixed_truncated(-in.x_phase), to_fixed_truncated(-in.y_phase),
                              pattern_profile);
  DisposePtr(reinterpret_cast<Ptr>(grid));
  return mask;
}

void draw_pattern_preview_float(Fixed size, const pen_record& pen, uint32_t* pixels, int height,
                                int width, int row_bytes) {
  // pattern_params[3] and the pen scale are left out, so the preview always shows the unscaled
  // spacing.
  const double span = Fix2X(pen.pattern_params[2]) * point_pattern.root_count;
  int16_t rows, columns, origin_row, origin_column;
  Ptr grid = point_pattern_grid_float(inputs_for(Fix2X(size), 0, 0, span, pen), &rows, &columns,
                                      &origin_row, &origin_column);
  if (!grid) return;
  // Centred by halves: with height 64 and 21 rows, drawing starts at row 32 - 10 = 22. Rows and
  // columns outside the block are skipped.
  const int top = height / 2 - rows / 2, left = width / 2 - columns / 2;
  for (int j = 0; j < rows; ++j) {
    if (top + j < 0 || top + j >= height) continue;
    const auto* coverage = reinterpret_cast<const uint8_t*>(grid) + ptrdiff_t(j) * columns;
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                            ptrdiff_t(top + j) * row_bytes);
    for (int i = 0; i < columns; ++i)
      if (left + i >= 0 && left + i < width) out[left + i] = uint32_t(255 - coverage[i]) * 0x010101u;
  }
  DisposePtr(grid);
}

void install_point_pattern() {
  // These procedures run only through brush_services once this has been called.
  brush_services.load_point_pattern = load_mark_pattern_float;
  brush_services.make_pattern_dab = make_pattern_dab_float;
  brush_services.free_point_pattern = free_mark_pattern_float;
}
