#include "brush/dab_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "brush/brush_services.h"
#include "brush/dab_memory.h"
#include "brush/dab_records.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/vector_lookups.h"
#include "shell/block_ops.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

Handle profile_tables = nullptr;

namespace {

constexpr Fixed one = 0x10000;
constexpr int edge_radius = 16384;
constexpr Size distance_table_bytes = distance_table_side * distance_table_side * 2;

// The coverage curve of kinds 1-4 at r (Fixed, 0..1.0).
Fixed curve_value(int16_t kind, Fixed r) {
  switch (kind) {
    case profile_squared: return fixed_mul(one - r, one - r);
    case profile_smooth: return fixed_mul(fixed_mul(2 * r - 3 * one, r), r) + one;
    case profile_linear: return one - r;
    default: return one - fixed_mul(r, r);
  }
}

uint8_t clamp_byte(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

int radius_in(const uint16_t* table, Fixed x, Fixed y) {
  uint32_t ax = uint32_t(std::abs(int64_t(x))), ay = uint32_t(std::abs(int64_t(y)));
  if (ax >= uint32_t(one) || ay >= uint32_t(one)) return edge_radius;
  int i = int(ax >> 9), j = int(ay >> 9);
  int fx = int(ax & 0x1FF), fy = int(ay & 0x1FF);
  const uint16_t* row = table + j * distance_table_side;
  int left = row[i], right = row[i + 1];
  if (fy != 0) {
    const uint16_t* below = row + distance_table_side;
    left += ((below[i] - left) * fy) >> 9;
    if (fx != 0) right += ((below[i + 1] - right) * fy) >> 9;
  }
  return fx == 0 ? left : left + (((right - left) * fx) >> 9);
}

// The distance table at one y for a whole grid row: its two rows blended once at the table
// columns the grid's columns read, so that each point of the row interpolates along x alone, as
// radius_in would.
struct distance_row {
  const uint16_t* values = nullptr;  // nullptr: the row lies outside the unit square
  uint16_t blended[distance_table_side];
};

void set_distance_row(const uint16_t* table, Fixed y, const std::vector<uint8_t>& cells, distance_row* r) {
  const uint32_t ay = uint32_t(std::abs(int64_t(y)));
  if (ay >= uint32_t(one)) {
    r->values = nullptr;
    return;
  }
  const int fy = int(ay & 0x1FF);
  const uint16_t* row = table + int(ay >> 9) * distance_table_side;
  if (fy == 0) {
    r->values = row;
    return;
  }
  const uint16_t* below = row + distance_table_side;
  const auto blend = [&](int i) { r->blended[i] = uint16_t(row[i] + (((below[i] - row[i]) * fy) >> 9)); };
  // The whole row blends in vector lanes: cheaper than a scattered quarter or more of it.
  if (cells.size() * 4 >= size_t(distance_table_side)) {
    for (int i = 0; i < distance_table_side; ++i) blend(i);
  } else {
    for (const uint8_t i : cells) blend(i);
  }
  r->values = r->blended;
}

// Where the columns of a round or upright dab fall in the distance table: the same for every
// grid row. Columns first..last - 1 lie inside the unit square and keep |x|, whose top bits pick
// the table's column and low 9 bits the fraction towards the next; the others are outside.
struct column_positions {
  int first = 0, last = 0;
  std::vector<uint16_t> magnitudes;
  std::vector<uint16_t> radii;  // a row's scratch
  std::vector<uint8_t> cells;   // the table columns read, each once: a small dab reads few
};

void set_column_positions(int64_t x0, int64_t step, int columns, column_positions* c) {
  c->magnitudes.resize(size_t(columns));
  c->radii.resize(size_t(columns));
  c->first = columns;
  c->last = 0;
  bool read[distance_table_side] = {};
  for (int i = 0; i < columns; ++i) {
    const uint32_t ax = uint32_t(std::abs(int64_t(saturate_fixed(x0 + i * step))));
    if (ax >= uint32_t(one)) continue;
    c->magnitudes[size_t(i)] = uint16_t(ax);
    read[ax >> 9] = read[(ax >> 9) + 1] = true;
    c->first = std::min(c->first, i);
    c->last = i + 1;
  }
  c->cells.clear();
  for (int k = 0; k < distance_table_side; ++k)
    if (read[k]) c->cells.push_back(uint8_t(k));
}

// The radius at a column of a row of the table (values from set_distance_row, not nullptr).
int radius_along(const uint16_t* values, uint16_t magnitude) {
  const int i = magnitude >> 9, fx = magnitude & 0x1FF;
  const int left = values[i];
  return left + (((values[i + 1] - left) * fx) >> 9);
}

// fixed_mul's product, rounded halves away from zero and saturated, inline for the per-pixel
// profiles.
Fixed product_rounded(Fixed a, Fixed b) {
  const int64_t p = int64_t(a) * b;
  const int64_t q = p >= 0 ? (p + 0x8000) >> 16 : -((0x8000 - p) >> 16);
  return Fixed(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// What one grid fill reads: the profile's tables and the dab's size.
struct coverage_context {
  const uint16_t* distances;
  const uint8_t* curve;
  const uint8_t* soft_edges;
  // soft_edges followed by the interior's level and none: what a row's soft edge steps pick.
  uint8_t soft_edge_levels[soft_edge_table_size + 2];
  Fixed size;
  Fixed hard_inner;  // 1.0 - 1 / size: the hard disc's fully covered radius
  int16_t captured_width;
  int16_t captured_height;
  bool captured_square_only;  // a squeezed captured dab covers only the square -1..1
};

// The radial profiles: coverage from the distance d to the centre (edge_radius and beyond: none).
uint8_t curve_coverage(const coverage_context& c, int d) { return d >= edge_radius ? 0 : c.curve[d >> 2]; }

uint8_t soft_edge_coverage(const coverage_context& c, int d) {
  if (d >= edge_radius) return 0;
  int32_t t = (c.size - product_rounded(4 * d, c.size)) >> 12;  // sixteenths of a pixel inside the edge
  if (t < 0) return 0;
  return t < soft_edge_table_size ? c.soft_edges[t] : soft_edge_interior;
}

uint8_t hard_coverage(const coverage_context& c, int d) {
  if (d >= edge_radius) return 0;
  Fixed r = 4 * d;
  if (r < c.hard_inner) return 255;
  return clamp_byte((int64_t(one) - product_rounded(r - c.hard_inner, c.size)) * 255 >> 16);
}

uint8_t captured_coverage(const coverage_context& c, Fixed x, Fixed y) {
  if (c.captured_square_only && (x < -one || x > one || y < -one || y > one)) return 0;
  Fixed sx = saturate_fixed(int64_t(c.captured_width) * ((int64_t(x) + one) >> 1));
  Fixed sy = saturate_fixed(int64_t(c.captured_height) * ((int64_t(y) + one) >> 1));
  return brush_services.sample_captured_dab(sx, sy);
}

using radial_coverage = uint8_t (*)(const coverage_context&, int);

// A grid row's stretch inside the unit square: its radii from the row of the distance table and
// the columns' magnitudes, then its coverage.
using radial_row = void (*)(const coverage_context&, const uint16_t* values, const uint16_t* magnitudes,
                            uint16_t* radii, uint8_t* out, int n);

void fill_radii(const uint16_t* values, const uint16_t* magnitudes, uint16_t* radii, int n) {
  for (int i = 0; i < n; ++i) radii[i] = uint16_t(radius_along(values, magnitudes[i]));
}

template <radial_coverage coverage>
void point_by_point_row(const coverage_context& c, const uint16_t* values, const uint16_t* magnitudes,
                        uint16_t*, uint8_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = coverage(c, radius_along(values, magnitudes[i]));
}

// The loops below work in 32-bit lanes the compiler vectorises: a product by the size is split
// into its whole and fractional halves, which gives fixed_mul's rounding exactly while both
// factors are non-negative and the fraction's product stays below 2^32.

// The soft edge for a size of zero or more; t never falls below zero there.
void soft_edge_row(const coverage_context& c, const uint16_t* values, const uint16_t* magnitudes,
                   uint16_t* radii, uint8_t* out, int n) {
  if (c.size < 0) return point_by_point_row<soft_edge_coverage>(c, values, magnitudes, radii, out, n);
  fill_radii(values, magnitudes, radii, n);
  const uint32_t size = uint32_t(c.size), whole = size >> 16, fraction = size & 0xFFFF;
  for (int i = 0; i < n; ++i) {
    const uint32_t r = 4u * radii[i];
    const uint32_t inside = (size - (r * whole + ((r * fraction + 0x8000) >> 16))) >> 12;
    radii[i] = uint16_t(radii[i] >= edge_radius ? soft_edge_table_size + 1
                                                : std::min<uint32_t>(inside, soft_edge_table_size));
  }
  for (int i = 0; i < n; ++i) out[i] = c.soft_edge_levels[radii[i]];
}

// The hard disc for a size of one pixel or more, whose hard_inner lies in 0..1.0.
void hard_row(const coverage_context& c, const uint16_t* values, const uint16_t* magnitudes,
              uint16_t* radii, uint8_t* out, int n) {
  if (c.size < one) return point_by_point_row<hard_coverage>(c, values, magnitudes, radii, out, n);
  fill_radii(values, magnitudes, radii, n);
  const uint32_t inner = uint32_t(c.hard_inner), whole = uint32_t(c.size) >> 16, fraction = uint32_t(c.size) & 0xFFFF;
  for (int i = 0; i < n; ++i) {
    const uint32_t r = 4u * radii[i], beyond = r - inner;  // wraps inside the disc, where it is unused
    const uint32_t q = beyond * whole + ((beyond * fraction + 0x8000) >> 16);
    const uint32_t ramp = q >= uint32_t(one) ? 0 : ((uint32_t(one) - q) * 255) >> 16;
    out[i] = uint8_t(radii[i] >= edge_radius ? 0 : r < inner ? 255 : ramp);
  }
}

// How a grid point becomes a point of the dab's own frame.
enum class dab_shape { round, upright, rotated };

struct grid_fill {
  uint8_t* grid;
  int rows, columns, row_bytes;
  int64_t x0, y0, step;  // the first point and the step per pixel, in radii
  coverage_context context;
  const Fixed* terms;  // the inverse transform
  Fixed squeeze;
};

// A point of the dab's frame for grid point (x, y).
template <dab_shape shape>
void dab_frame_point(const grid_fill& f, Fixed x, Fixed y, Fixed* px, Fixed* py) {
  *px = x, *py = y;
  if constexpr (shape == dab_shape::upright) {
    *py = fixed_div(y, f.squeeze);
  } else if constexpr (shape == dab_shape::rotated) {
    *px = saturate_fixed(int64_t(fixed_mul(f.terms[0], x)) + fixed_mul(f.terms[1], y));
    *py = saturate_fixed(int64_t(fixed_mul(f.terms[2], x)) + fixed_mul(f.terms[3], y));
  }
}

template <dab_shape shape, radial_coverage coverage, radial_row row_coverage>
void fill_radial_grid(const grid_fill& f) {
  // Locals, not the fill's fields: the byte stores below could otherwise alias them.
  const coverage_context context = f.context;
  const int64_t x0 = f.x0, step = f.step;
  const int columns = f.columns;
  distance_row row;
  // Kept from fill to fill: a table's build fills thousands of small grids.
  thread_local column_positions positions;
  if constexpr (shape != dab_shape::rotated) set_column_positions(x0, step, columns, &positions);
  for (int j = 0; j < f.rows; ++j) {
    const Fixed y = saturate_fixed(f.y0 + j * step);
    uint8_t* out = f.grid + ptrdiff_t(j) * f.row_bytes;
    if constexpr (shape == dab_shape::rotated) {
      for (int i = 0; i < columns; ++i) {
        Fixed px, py;
        dab_frame_point<shape>(f, saturate_fixed(x0 + i * step), y, &px, &py);
        out[i] = coverage(context, radius_in(context.distances, px, py));
      }
    } else {
      // Round and upright dabs keep one frame y along a grid row.
      Fixed px, py;
      dab_frame_point<shape>(f, 0, y, &px, &py);
      set_distance_row(context.distances, py, positions.cells, &row);
      const uint16_t* values = row.values;
      const int first = positions.first, last = positions.last;
      if (values == nullptr || first >= last) {
        std::fill(out, out + columns, uint8_t(0));
        continue;
      }
      // Outside the unit square the radius is edge_radius, which every profile leaves uncovered.
      std::fill(out, out + first, uint8_t(0));
      row_coverage(context, values, positions.magnitudes.data() + first, positions.radii.data() + first,
                   out + first, last - first);
      std::fill(out + last, out + columns, uint8_t(0));
    }
  }
}

template <dab_shape shape>
void fill_captured_grid(const grid_fill& f) {
  for (int j = 0; j < f.rows; ++j) {
    Fixed y = saturate_fixed(f.y0 + j * f.step);
    uint8_t* out = f.grid + ptrdiff_t(j) * f.row_bytes;
    for (int i = 0; i < f.columns; ++i) {
      Fixed px, py;
      dab_frame_point<shape>(f, saturate_fixed(f.x0 + i * f.step), y, &px, &py);
      out[i] = captured_coverage(f.context, px, py);
    }
  }
}

enum coverage_kind { curve_kind, soft_edge_kind, hard_kind, captured_kind, coverage_kinds };

template <dab_shape shape>
constexpr void (*fills_of_shape[coverage_kinds])(const grid_fill&) = {
    fill_radial_grid<shape, curve_coverage, point_by_point_row<curve_coverage>>,
    fill_radial_grid<shape, soft_edge_coverage, soft_edge_row>,
    fill_radial_grid<shape, hard_coverage, hard_row>, fill_captured_grid<shape>};

constexpr void (*const* grid_fills[])(const grid_fill&) = {
    fills_of_shape<dab_shape::round>, fills_of_shape<dab_shape::upright>,
    fills_of_shape<dab_shape::rotated>};

}  // namespace

void build_profile_tables() {
  if (!profile_tables) {
    if (!ensure_memory(profile_tables_size)) return;
    profile_tables = NewHandle(profile_tables_size);
    if (!profile_tables) return;
    HLock(profile_tables);
  }
  set_memory(*profile_tables, profile_tables_size, 0);
  auto* distances = reinterpret_cast<uint16_t*>(*profile_tables);
  for (int j = 0; j < distance_table_side; ++j)
    for (int i = 0; i < distance_table_side; ++i)
      distances[j * distance_table_side + i] = uint16_t(fixed_hypot(int16_t(i), int16_t(j)) >> 9);
  for (int16_t kind = profile_squared; kind <= profile_dome; ++kind) {
    uint8_t* curve = const_cast<uint8_t*>(profile_curve(kind));
    for (int e = 0; e < profile_curve_length; ++e)
      curve[e] = clamp_byte(int64_t(curve_value(kind, e * 16)) * 255 >> 16);
  }
}

const uint16_t* distance_table() { return reinterpret_cast<const uint16_t*>(*profile_tables); }

const uint8_t* profile_curve(int16_t kind) {
  return reinterpret_cast<const uint8_t*>(*profile_tables) + distance_table_bytes +
         (kind - profile_squared) * profile_curve_length;
}

int16_t dab_radius_at(Fixed x, Fixed y) { return int16_t(radius_in(distance_table(), x, y)); }

uint8_t soft_edge_value(double x, double k) {
  constexpr double pi = std::numbers::pi;
  double b = std::min(4.0, k - 1.0), a = std::min(2.0, b);
  double v;
  bool rim = false;
  if (x >= 0 && x <= 1.3) {
    v = (std::sin(x / 1.3 * pi - pi / 2) + 1) / 2;
    rim = true;
  } else if (x > 1.3 && x < a) {
    v = 1.0;
  } else if (x >= a && x < b && x > 1.3) {
    double t = (x - a) / (b - a);
    v = (std::sin(std::pow(t, 0.6) * pi + pi / 2) + 1) * 0.75 / 2 + 0.25;
  } else {
    return soft_edge_interior;
  }
  int n = std::clamp(int(std::trunc(v * 255 + 0.5)), 0, 255);
  return uint8_t(rim ? (n & 0xFE) : (n | 1));
}

void fill_soft_edge_table(soft_edge_table table, Fixed k) {
  double pixels = Fix2X(k);
  for (int t = 0; t < soft_edge_table_size; ++t) table[t] = soft_edge_value(t / 16.0, pixels);
}

bool fill_dab_coverage(uint8_t* grid, int rows, int columns, int row_bytes, Fixed size, Fixed angle,
                       Fixed centre_x, Fixed centre_y, const pen_record& pen,
                       const uint8_t* soft_edges) {
  if (!profile_tables) build_profile_tables();
  if (!profile_tables) return false;
  grid_fill f = {};
  f.context.distances = distance_table();
  f.context.size = size;
  coverage_kind kind;
  if ((pen.dab_flags & dab_captured) && captured_dab_exists()) {
    kind = captured_kind;
    brush_services.captured_dab_size(&f.context.captured_width, &f.context.captured_height);
    f.context.captured_square_only = pen.squeeze != one;
  } else if (pen.profile >= profile_squared && pen.profile <= profile_dome) {
    kind = curve_kind;
    f.context.curve = profile_curve(pen.profile);
  } else if (pen.profile == profile_soft_edge && soft_edges) {
    kind = soft_edge_kind;
    f.context.soft_edges = soft_edges;
    std::copy(soft_edges, soft_edges + soft_edge_table_size, f.context.soft_edge_levels);
    f.context.soft_edge_levels[soft_edge_table_size] = soft_edge_interior;
    f.context.soft_edge_levels[soft_edge_table_size + 1] = 0;
  } else if (pen.profile == profile_hard) {
    kind = hard_kind;
    f.context.hard_inner = one - fixed_div(one, size);
  } else {
    return false;
  }
  dab_shape shape = pen.squeeze == one ? dab_shape::round
                    : angle == 0      ? dab_shape::upright
                                      : dab_shape::rotated;
  f.grid = grid;
  f.rows = rows;
  f.columns = columns;
  f.row_bytes = row_bytes;
  f.x0 = fixed_div(-centre_x, size);
  f.y0 = fixed_div(-centre_y, size);
  f.step = fixed_div(one, size);
  f.terms = pen.inverse_transform;
  f.squeeze = pen.squeeze;
  grid_fills[int(shape)][kind](f);
  return true;
}

Handle make_pixel_dab(Fixed size, Fixed, Fixed x_offset, Fixed y_offset, const pen_record& pen) {
  Handle h = NewHandleClear(pixel_dab_size);
  if (!h) return nullptr;
  auto* dab = reinterpret_cast<dab_record*>(*h);
  *dab = {1, 1, 0, 0, 1, size, x_offset, y_offset, pen.profile};
  dab_row_entry* rows = dab_rows(dab);
  rows[0] = {38, 1};
  rows[1] = {uint32_t(pixel_dab_size), 0};
  auto* run = reinterpret_cast<dab_run*>(*h + 38);
  *run = {8, 0, 1};
  reinterpret_cast<uint8_t*>(run + 1)[0] = 255;
  return h;
}

Ptr dab_coverage_grid(Fixed size, Fixed angle, const pen_record& pen, const uint8_t* soft_edges,
                      int16_t* columns, int16_t* rows, int16_t* column_offset, int16_t* row_offset,
                      int16_t maximum_rows, int16_t maximum_columns) {
  int side = dab_mask_side(size);
  if (side == 0) return nullptr;
  int c = std::min<int>(side, maximum_columns), r = std::min<int>(side, maximum_rows);
  if (c < 1 || r < 1) return nullptr;
  Size bytes = Size(c) * r;
  if (!make_room_for_dab(bytes)) return nullptr;
  Ptr grid = NewPtr(bytes);
  if (!grid) return nullptr;
  if (!fill_dab_coverage(reinterpret_cast<uint8_t*>(grid), r, c, c, size, angle, (c / 2) << 16,
                         (r / 2) << 16, pen, soft_edges)) {
    DisposePtr(grid);
    return nullptr;
  }
  *columns = int16_t(c);
  *rows = int16_t(r);
  *column_offset = int16_t(-(c / 2));
  *row_offset = int16_t(-(r / 2));
  return grid;
}

int dab_mask_side(Fixed size) {
  // A run's size field is 16 bits: a full row of the side plus its header and pad must fit.
  constexpr int largest_side = INT16_MAX - int(sizeof(dab_run)) - 1;
  if (size < 0) return 0;
  int side = 2 * (size >> 16) + 4;
  return side <= largest_side ? side : 0;
}
