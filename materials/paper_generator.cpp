/*
 * Builds a seamlessly tiling grey screen texture. lattice_of turns the spacing and angle into
 * integer lattice constants. build_once then sorts every pixel of a side by side tile into one of
 * n cell classes, samples the chosen surface once per class, ranks the classes by that value and
 * paints each pixel the grey of its class's rank. build_paper_texture repeats the build with ever
 * cheaper angles while memory is short. render_generated_paper first stores the request in the
 * global paper_generator record, so that record afterwards holds whatever angle was last tried.
 */
#include "materials/paper_generator.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "imagestore/tiles/tile_store.h"
#include "materials/paper.h"
#include "materials/pointer_block.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"

paper_generator_record paper_generator = {1, 0.0f, 5.0f};

namespace {

constexpr double pi = 3.141592653589793;
constexpr int16_t no_memory_message = 11;
// generator_headroom is the free memory kept on top of the build's own needs; tile_release_slack
// is how far the tile store's free bytes may fall short of that need before the build is refused.
constexpr Size generator_headroom = 128'000, tile_release_slack = 64'000;
// Marks a class whose reference point has not been set yet.
constexpr int16_t unset = INT16_MIN;

double surface_sine(float x, float y) { return (std::sin(pi * x) + std::sin(pi * y)) / 2; }
double surface_dot_inverse(float x, float y) {
  // Inside radius 0.9 the value is the distance from the centre less 1, rising from -1 at the
  // centre. Beyond it the value is 1.1 less the distance from the corner (1, 1) in |x|, |y|, so it
  // reaches 1.1 at the cell's corners.
  const float d = float(std::sqrt(double(x) * x + double(y) * y) - 1);
  if (d <= -0.1) return d;
  return 1.1 - std::sqrt((1 - std::fabs(x)) * (1 - std::fabs(x)) + (1 - std::fabs(y)) * (1 - std::fabs(y)));
}
double surface_lines(float, float y) { return 1 - std::fabs(y); }
double surface_diamond(float x, float y) { return 1 - (std::fabs(x) + std::fabs(y)) / 2.0; }
double surface_cross(float x, float y) { return std::fabs(y) < std::fabs(x) ? 1 - std::fabs(y) : 1 - std::fabs(x); }
double surface_round(float x, float y) { return 1 - std::sqrt(double(x) * x + double(y) * y); }
double surface_sine_unequal(float x, float y) { return (0.9 * std::sin(pi * x) + 1.1 * std::sin(pi * y)) / 2; }
double surface_ramp(float x, float y) { return double(x) + y; }

// Indexed by surface number less 1 in surface_by_number, so this order is the numbering 1 to 8.
constexpr surface_function surfaces[surface_count] = {
    surface_sine,  surface_dot_inverse, surface_lines,        surface_diamond,
    surface_cross, surface_round,       surface_sine_unequal, surface_ramp,
};

// One class of a cell: its number, its surface value and the polar angle of its centre.
struct sample_entry {
  uint32_t class_index;
  float value;
  float angle;
};
struct cell_point {
  int16_t u;
  int16_t v;
};

// Values closer than 0.001 are ordered by their polar angles.
bool generator_rank_compare(const void* a_, const void* b_) {
  const auto& a = *static_cast<const sample_entry*>(a_);
  const auto& b = *static_cast<const sample_entry*>(b_);
  if (a.value > b.value + 0.001) return true;
  return !(b.value - 0.001 > a.value) && a.angle > b.angle;
}

// Rounds toward minus infinity where plain division rounds toward zero: floor_div(-7, 2) is -4,
// not -3. b must not be 0.
int32_t floor_div(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The lattice of one angle and spacing.
struct lattice {
  int32_t p, q, n, g, p1, q1, m, side, t, w0;
};

// (p, q) is the spacing vector in whole pixels and n = p² + q² is the cell's area and its count of
// classes; g is their gcd, (p1, q1) the reduced vector and side = n / g the tile's edge. Spacing 5
// at angle 0 gives p 5, q 0, n 25, g 5, p1 1, q1 0, m 1, side 5, t 0, w0 0. A zero vector is
// bumped to p = 1, so g is never gcd(0, 0).
lattice lattice_of(float spacing, float angle) {
  lattice l{};
  l.p = round_float(float(std::cos(double(angle)) * spacing));
  l.q = round_float(float(std::sin(double(angle)) * spacing));
  if (l.p == 0 && l.q == 0) l.p = 1;
  l.n = l.p * l.p + l.q * l.q;
  l.g = std::gcd(std::abs(l.p), std::abs(l.q));
  l.p1 = l.p / l.g;
  l.q1 = l.q / l.g;
  l.m = l.p1 * l.p1 + l.q1 * l.q1;
  l.side = l.n / l.g;
  l.t = (l.q1 + l.p1) / 2;
  l.w0 = l.p1 - l.t - 1;
  return l;
}

// Makes room for the build in the tile store; false when it cannot be had.
bool room_for(const lattice& l) {
  const Size side = l.side;
  const Size need = 5 * side * side + 17 * Size(l.n) + generator_headroom - FreeMem();
  if (need <= 0) return true;
  if (tile_free_bytes() < need - tile_release_slack) return false;
  purge_tiles(need);
  return true;
}

Handle build_once(const lattice& l, surface_function surface) {
  if (!room_for(l)) return nullptr;
  const int32_t side = l.side, n = l.n;
  pointer_block<int32_t> class_of_pixel;
  pointer_block<cell_point> reference;
  pointer_block<sample_entry> entries;
  pointer_block<uint8_t> grey;
  if (!class_of_pixel.allocate(Size(side) * side) || !reference.allocate(n) || !entries.allocate(n) ||
      !grey.allocate(n + 1)) {
    return nullptr;
  }
  Handle paper = new_grain_paper(int16_t(side), int16_t(side));
  if (paper == nullptr) return nullptr;

  for (int32_t k = 0; k < n; ++k) reference[k] = {unset, unset};
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t e = 0; e < side; ++e) {
      // a and b are the pixel's coordinates in the turned lattice, scaled by n; i, j pick its cell
      // and a − i·n is its place along the lattice vector. Since t·g, p and q are all multiples of
      // g, and so is n, that place steps by g, and within fills in the g classes between, keeping
      // k below n.
      const int32_t a = l.t * l.g + l.p * r + l.q * e;
      const int32_t b = l.g * l.w0 - l.q * r + l.p * e;
      const int32_t i = floor_div(a, n), j = floor_div(b, n);
      int32_t k = a - i * n;
      if (l.g != 1) {
        int32_t within = floor_div(l.p1 * e - l.q1 * r + l.w0, l.m) % l.g;
        k += within < 0 ? within + l.g : within;
      }
      class_of_pixel[r * side + e] = k;
      // The first pixel met in a class fixes the class's reference point: its position less its
      // cell's origin (q·i + p·j, p·i − q·j), so every class is measured inside the same cell.
      if (reference[k].u == unset) {
        reference[k] = {int16_t(e - (l.q * i + l.p * j)), int16_t(r - (l.p * i - l.q * j))};
      }
    }
  }

  const double phi = std::atan2(double(l.q), double(l.p));
  // a and b turn a point back by the lattice angle and divide by the cell edge √n. Sampling at
  // pixel centres (+0.5) and mapping by ×2 − 1 puts the cell on about -1 .. 1, as the surfaces
  // expect.
  const double a = std::cos(phi) / std::sqrt(double(n)), b = std::sin(phi) / std::sqrt(double(n));
  for (int32_t k = 0; k < n; ++k) {
    const double x0 = reference[k].u + 0.5, y0 = reference[k].v + 0.5;
    const float x = float((x0 * a - y0 * b) * 2 - 1), y = float((y0 * a + x0 * b) * 2 - 1);
    // atan2 is not called at the exact centre; that class gets angle 0.
    const float angle = x == 0 && y == 0 ? 0.0f : float(std::atan2(double(y), double(x)));
    entries[k] = {uint32_t(k), float(surface(x, y)), angle};
  }
  quick_sort_long(entries.get(), n, int16_t(sizeof(sample_entry)), generator_rank_compare);
  // Rank i gets grey (i + 1)·256 / (n + 1): with n = 25, rank 0 gives 9 and rank 24 gives 246, so
  // ranks 0 to n−1 never reach 0 or 255.
  for (int32_t i = 0; i <= n; ++i) grey[i] = uint8_t(((i + 1) * 256) / (n + 1));
  // The reference points are spent: each class's slot now holds its rank.
  for (int32_t i = 0; i < n; ++i) reference[entries[i].class_index].u = int16_t(i);

  uint8_t* out = grain_paper_bytes(paper);
  for (Size pixel = 0; pixel < Size(side) * side; ++pixel) {
    // Each pixel takes the grey of its class's rank, so every cell repeats the same ramp.
    out[pixel] = grey[reference[class_of_pixel[pixel]].u];
  }
  return paper;
}

// The cheaper angle to try when memory is short; false when the angle is already the cheapest.
bool cheaper_angle(float* angle) {
  const float a = *angle;
  if (a == 0.0f || a == float(pi / 2)) return false;
  if (a == float(pi / 4)) {
    *angle = 0.0f;
  } else if (a == float(3 * pi / 4)) {
    *angle = float(pi / 2);
  } else if (a < float(pi / 8)) {
    *angle = 0.0f;
  } else if (a < float(3 * pi / 8)) {
    *angle = float(pi / 4);
  } else if (a < float(5 * pi / 8)) {
    *angle = float(pi / 2);
  } else {
    *angle = float(3 * pi / 4);
  }
  return true;
}

}  // namespace

// Null for any number outside 1 to surface_count.
surface_function surface_by_number(int16_t surface) {
  return surface >= 1 && surface <= surface_count ? surfaces[surface - 1] : nullptr;
}

Handle build_paper_texture(paper_generator_record* record, surface_function surface) {
  // Each pass either returns a paper or changes the angle, and cheaper_angle refuses once the
  // angle is 0 or π/2, so the loop ends after at most three builds.
  for (;;) {
    if (Handle paper = build_once(lattice_of(record->spacing, record->angle), surface)) return paper;
    if (!cheaper_angle(&record->angle)) return nullptr;
  }
}

Handle render_generated_paper(float spacing, float angle, int16_t surface) {
  // The record is filled before the surface is checked, so even a surface outside 1 to 8 is
  // stored; only a failed build reports message 11.
  paper_generator = {surface, angle, spacing};
  const surface_function function = surface_by_number(surface);
  if (function == nullptr) return nullptr;
  Handle paper = build_paper_texture(&paper_generator, function);
  if (paper == nullptr) report_error(no_memory_message);
  return paper;
}
