/*
 * Draws the palette's pictures of the current gradation into pics whose header is a rectangle of
 * four 16-bit values, followed by 32-bit pixels. Both drawing functions first bring the shared
 * ramp up to date with build_grad_ramp, then fetch each pixel's colour from grad_ramp.entries. The
 * preview maps each pixel to an entry by kind: kind 0 through the linear fill code, kind 1 by the
 * angle about the centre, kind 2 by the distance from it, and kind 3 by both. spin_grad_preview
 * changes current_gradation.angle only while it redraws.
 */
#include "materials/gradations/grad_previews.h"

#include "materials/gradations/fixed_angles.h"
#include "materials/gradations/grad_fill.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/fixed_math.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"

namespace {

constexpr int16_t preview_side = 64;
constexpr Fixed spin_step = 3072;

struct pic_view {
  int16_t rows, cols;
  uint32_t* pixels;
};

// rows is bottom - top and cols is right - left of the header rectangle.
pic_view view_of(Handle pic) {
  const auto* header = reinterpret_cast<const int16_t*>(*pic);
  return {int16_t(header[2] - header[0]), int16_t(header[3] - header[1]),
          reinterpret_cast<uint32_t*>(*pic + 4 * sizeof(int16_t))};
}

// (1 / sqrt 2) / 2: the corner of the 64 x 64 square, 32 sqrt 2 from the centre, at entry 4096.
Fixed corner_scale() { return FixDiv(0x10000, fract_hypot(0x10000, 0x10000)) >> 1; }

// band shifts the rows so that a 32-row pic is the middle band of the square: its row 16 is the
// square's row 32. The entry is 0 at the centre and grows with distance.
int32_t radial_preview_entry(int16_t row, int16_t col, int16_t band) {
  const auto q = [](int32_t k) { return (32 - k) * (32 - k); };
  const int32_t d = isqrt_fixed((q(col) + q(row + band)) << 16);
  return FixMul(d, corner_scale());
}

void draw_linear(const pic_view& pic) {
  grad_fill_area area;
  // The fill area spans the whole pic before any row is drawn; each 64-pixel row is then filled in
  // place.
  area.bounds = {0, 0, pic.rows, preview_side};
  grad_fill_rect(area);
  for (int16_t row = 0; row < pic.rows; ++row) fill_grad_row(pic.pixels + row * preview_side, 0, row, preview_side);
}

}  // namespace

void draw_grad_preview(Handle pic) {
  if (pic == nullptr || !build_grad_ramp()) return;
  const pic_view view = view_of(pic);
  const int16_t kind = current_gradation.kind;
  // Sizes other than 64 columns by 64 or 32 rows are left untouched, as is a kind outside 0-3.
  if (view.cols != preview_side || (view.rows != 64 && view.rows != 32) || kind < 0 || kind > 3) return;
  if (kind == 0) {
    draw_linear(view);
    return;
  }
  const uint32_t* ramp = grad_ramp.entries;
  // The angle as a fraction of a full turn in 16.16; added to the 16-bit atan2 value, it turns the
  // pattern.
  const uint32_t rotation = uint32_t(FixDiv(current_gradation.angle, grad_full_turn));
  const int16_t band = view.rows == 32 ? 16 : 0;
  for (int16_t row = 0; row < view.rows; ++row) {
    uint32_t* out = view.pixels + row * preview_side;
    for (int16_t col = 0; col < preview_side; ++col) {
      // atan2 is taken about the pic's middle row and column 32, cut to 16 bits. With the mask
      // after the shift, kind 1 runs through entries 0 to 4095 once round the centre.
      const uint32_t a = uint32_t(uint16_t(fixed_atan2(row - view.rows / 2, col - 32)));
      int32_t entry;
      if (kind == 1) {
        entry = int32_t(((a + rotation) >> 4) & 0xFFF);
      } else if (kind == 2) {
        entry = radial_preview_entry(row, col, band);
      } else {
        // The distance is scaled up and multiplied by spiral before being added to the angle, so
        // the angle lags more the farther a pixel is from the centre.
        const Fixed r = radial_preview_entry(row, col, band) << 4;
        entry = int32_t(((a + rotation + uint32_t(FixMul(r, current_gradation.spiral))) & 0xFFF0) >> 4);
      }
      // The mask keeps any index inside the 8192-entry ramp.
      out[col] = ramp[entry & 0x1FFF];
    }
  }
}

void draw_grad_strip(Handle pic) {
  if (pic == nullptr || !build_grad_ramp()) return;
  const pic_view view = view_of(pic);
  if (view.cols <= 0) return;
  // Example: with 128 columns, column 64 reads entry 64 × 4096 / 128 = 2048; the last column stays
  // below entry 4096.
  for (int16_t row = 0; row < view.rows; ++row)
    for (int16_t col = 0; col < view.cols; ++col)
      view.pixels[row * view.cols + col] = grad_ramp.entries[col * grad_ramp_end / view.cols];
}

void spin_grad_preview() {
  // The angle is saved so that spinning never changes the gradation; only the drawing sees it
  // turned.
  const Fixed kept = current_gradation.angle;
  const auto step = [] {
    current_gradation.angle += FixMul(spin_step, current_gradation.spiral);
    gradation_neighbours.sync_rect_program(grad_preview_program, true);
  };
  while (StillDown()) step();
  EventRecord event{};
  while (!EventAvail(mDownMask | keyDownMask | autoKeyMask, &event)) step();
  current_gradation.angle = kept;
  gradation_neighbours.sync_rect_program(grad_preview_program, false);
}
