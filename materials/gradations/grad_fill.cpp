/*
 * Prepares and renders the gradient fills. A preparation copies the current gradation's kind,
 * angle and spiral, and the area's bounds and seed, into the shared grad_fill_state. It then
 * passes points of the area to note_grad_extent. Linear fills (kind 0) record the smallest and
 * largest projection along the angle. Radial (2) and spiral (3) fills record the farthest distance
 * from the seed. Angular fills (1) need no extent and stop after the common fields.
 * prepare_linear_grad turns a linear extent into per-pixel and per-row increments. fill_grad_row
 * reads this state and grad_ramp's entries, so a preparation must come before it.
 */
#include "materials/gradations/grad_fill.h"

#include <algorithm>
#include <memory>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/gradations/fixed_angles.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

grad_fill_geometry grad_fill_state;

namespace {

constexpr Fixed one = 0x10000;

// The three saturated extremes are treated as an overflowed Fract result.
bool is_overflow(Fract value) {
  return value == Fract(0x7FFFFFFF) || value == Fract(0x80000000) || value == Fract(0x80000001);
}

Fixed saturated(int64_t value) { return Fixed(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The kind's geometry before the extent: false when the kind needs no extent.
bool start_preparation(const grad_fill_area& area) {
  grad_fill_geometry& g = grad_fill_state;
  g.kind = current_gradation.kind;
  g.bounds = area.bounds;
  g.h = area.seed.h;
  g.v = area.seed.v;
  g.spiral = current_gradation.spiral;
  g.rotation = FixDiv(current_gradation.angle, grad_full_turn);
  g.farthest = 0;
  switch (g.kind) {
    case 0:
      g.first_point = true;
      // cos and minus sin: with screen y growing downward, the projection follows the same
      // counter-clockwise angle as the dial.
      g.dc = FracCos(current_gradation.angle);
      g.ds = -FracSin(current_gradation.angle);
      return true;
    case 2:
    case 3:
      // Radial and spiral fills need the farthest distance, which starts at 0 here.
      return true;
    default:
      // Angular and unknown kinds collect no extent.
      return false;
  }
}

void finish_preparation() {
  if (grad_fill_state.kind == 0) prepare_linear_grad();
}

// Notes the first x and the x after the last of every run of `set` pixels of one row.
template <typename is_set_fn>
void note_runs(int32_t y, int32_t left, int32_t right, is_set_fn is_set) {
  // Only each run's ends are noted, with the end one past the last set pixel. A linear projection,
  // or a distance from a point, reaches its extremes on a segment at the segment's ends.
  int32_t x = left;
  while (x < right) {
    while (x < right && !is_set(x)) ++x;
    if (x >= right) break;
    const int32_t start = x;
    while (x < right && is_set(x)) ++x;
    note_grad_extent(start, y);
    note_grad_extent(x, y);
  }
}

int32_t radial_entry(int32_t dx, int32_t dy) {
  const grad_fill_geometry& g = grad_fill_state;
  // A zero farthest distance cannot scale anything, so every pixel takes the ramp's end entry.
  if (g.farthest == 0) return grad_ramp_end;  // no scale: the end colour
  const Fixed r = FixDiv(fixed_hypot(dx, dy), g.farthest);
  // The fraction of the farthest distance is clamped to 0..1, then shifted to an index of 0..4096.
  // Halfway, 0x8000, gives 2048.
  return std::clamp<Fixed>(r, 0, one) >> 4;
}

int32_t spiral_entry(int32_t dx, int32_t dy) {
  const grad_fill_geometry& g = grad_fill_state;
  if (g.farthest == 0) return grad_ramp_end;
  // The angle plus the rotation, modulo a turn. The spiral then adds spiral x r turns. With a
  // spiral of 0x10000, a pixel at half the farthest distance is shifted by 32768, half a turn.
  const uint32_t a = uint32_t(uint16_t(fixed_atan2(dy, dx)) + g.rotation) & 0xFFFF;
  const Fixed r = FixDiv(fixed_hypot(dx, dy), g.farthest);
  return int32_t(((a + uint32_t(FixMul(g.spiral, r))) & 0xFFF0) >> 4);
}

}  // namespace

void note_grad_extent(int32_t x, int32_t y) {
  grad_fill_geometry& g = grad_fill_state;
  if (g.kind == 0) {
    // Pixel coordinates are taken relative to the bounds' top-left and converted to 16.16, then
    // projected as y x ds + x x dc. The sum is saturated to 32 bits.
    const Fixed p = saturated(int64_t(FracMul(Fixed((y - g.bounds.top) * 65536), g.ds)) +
                              FracMul(Fixed((x - g.bounds.left) * 65536), g.dc));
    // The first point sets both ends. After that, a point can only lower the smallest or raise the
    // largest.
    if (g.first_point) {
      g.smallest = g.largest = p;
      g.first_point = false;
    } else if (p < g.smallest) {
      g.smallest = p;
    } else if (p > g.largest) {
      g.largest = p;
    }
  } else {
    g.farthest = std::max(g.farthest, fract_hypot(Fixed((x - g.h) * 65536), Fixed((y - g.v) * 65536)));
  }
}

void prepare_linear_grad() {
  grad_fill_geometry& g = grad_fill_state;
  const Fixed extent = saturated(int64_t(g.largest) - g.smallest);
  // The reciprocal of the extent, as a Fract. For a 100-pixel extent at angle 0, it is about 2^30
  // / 100. kx takes that value, so pixel 50 reaches about 2^29, which fill_grad_row turns into
  // entry 2048, the middle.
  const Fract inverse = FracDiv(0x10000, extent);
  g.kx = FracMul(g.dc, inverse);
  g.ky = FracMul(g.ds, inverse);
  // k0 shifts the projections so that the smallest one maps to 0.
  g.k0 = FracDiv(saturated(-int64_t(g.smallest)), extent);
  // Any overflowed term zeroes all three, so every pixel reads entry 0.
  if (is_overflow(g.kx) || is_overflow(g.ky) || is_overflow(g.k0) || is_overflow(inverse)) g.kx = g.ky = g.k0 = 0;
}

void grad_fill_rect(const grad_fill_area& area) {
  if (!start_preparation(area)) return;
  const Rect& r = area.bounds;
  // For a rectangle, both kinds of extreme lie at the corners. These are the one-past-the-end
  // corners, as the runs use.
  note_grad_extent(r.left, r.top);
  note_grad_extent(r.right, r.top);
  note_grad_extent(r.left, r.bottom);
  note_grad_extent(r.right, r.bottom);
  finish_preparation();
}

void grad_fill_selection(const grad_fill_area& area) {
  if (!start_preparation(area)) return;
  const Rect& r = area.bounds;
  // A null map gives no rows, so the extent stays empty.
  for (int32_t y = r.top; y < r.bottom && area.map != nullptr; ++y) {
    const uint8_t* bits = area.map + int64_t(y) * area.map_row_bytes;
    // Bit x of the row is in byte x >> 3, at bit x & 7, least significant first.
    note_runs(y, r.left, r.right, [bits](int32_t x) { return (bits[x >> 3] >> (x & 7)) & 1; });
  }
  finish_preparation();
}

bool grad_fill_masked(const grad_fill_area& area) {
  if (!start_preparation(area)) return true;
  const Rect& r = area.bounds;
  const int32_t width = r.right - r.left;
  if (width > 0 && area.target != nullptr) {
    // The row buffer is freed with DisposePtr on every return.
    std::unique_ptr<uint32_t[], void (*)(uint32_t*)> row(
        reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4)), [](uint32_t* p) { DisposePtr(reinterpret_cast<Ptr>(p)); });
    // If the buffer cannot be allocated, the preparation is left unfinished.
    if (row == nullptr) return false;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      read_pixel_row(&area.target->image_grid, int16_t(y), r.left, int16_t(width), row.get());
      // The pointer is shifted back so that pixels[x] can be indexed with image x.
      const uint32_t* pixels = row.get() - r.left;
      // A pixel whose mask byte is below 255 counts as set.
      note_runs(y, r.left, r.right, [pixels](int32_t x) { return (pixels[x] >> 24) < 255; });
    }
  }
  finish_preparation();
  return true;
}

void fill_grad_row(uint32_t* row, int32_t x, int32_t y, int32_t n) {
  const grad_fill_geometry& g = grad_fill_state;
  const uint32_t* ramp = grad_ramp.entries;
  // Without a built ramp, the row is left untouched.
  if (ramp == nullptr) return;
  const int32_t dy = y - g.v;
  switch (g.kind) {
    case 0: {
      // The pixel's position along the ramp, as a Fract. It wraps in unsigned arithmetic and then
      // advances by kx for each pixel.
      uint32_t w = uint32_t(x - g.bounds.left) * uint32_t(g.kx) + uint32_t(y - g.bounds.top) * uint32_t(g.ky) +
                   uint32_t(g.k0);
      // The shift by 18 turns a Fract one into 4096. The mask keeps the index below 8192.
      for (int32_t i = 0; i < n; ++i, w += uint32_t(g.kx)) row[i] = ramp[(w >> 18) & 0x1FFF];
      break;
    }
    case 1:
      for (int32_t i = 0; i < n; ++i) {
        // The angular fill uses the angle plus the rotation, low 16 bits only, scaled to 4096
        // entries. It needs no extent.
        const uint32_t a = uint32_t(uint16_t(fixed_atan2(dy, x + i - g.h))) + uint32_t(g.rotation);
        row[i] = ramp[(a & 0xFFF0) >> 4];
      }
      break;
    case 2:
      for (int32_t i = 0; i < n; ++i) row[i] = ramp[radial_entry(x + i - g.h, dy)];
      break;
    case 3:
      for (int32_t i = 0; i < n; ++i) row[i] = ramp[spiral_entry(x + i - g.h, dy)];
      break;
    // An unknown kind leaves the row as it was.
    default:
      break;
  }
}
