/*
 * Draws the brush palette's preview into a caller's 32-bit pixel block and computes the angle
 * dial's geometry. draw_brush_preview clears the block to white, then chooses one drawing: the
 * centre pixel for a one-pixel dab, the real dab when preview_shows_dab is set, a squeezed preview
 * when squeeze is not 1.0, or otherwise the round outline of the minimum and maximum sizes. Scales
 * come from the document's zoom through preview_scale_of_zoom. The dial converts a click to an
 * angle and an angle to the marker's centre about the same centre point.
 */
#include "brush/brush_preview.h"

#include <cmath>

#include "brush/dab_previews.h"
#include "brush/point_pattern.h"
#include "brush/brush_settings.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/fixmath.h"

uint8_t preview_shows_dab;

namespace {

constexpr Fixed one = 1 << 16, half = 1 << 15;
constexpr uint32_t white = 0xFFFFFF;

// Repeats g in all three bytes, so grey(128) is 0x808080.
uint32_t grey(int g) { return uint32_t(g) * 0x010101u; }

uint32_t* pixel_row(uint32_t* pixels, int row, int row_bytes) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + ptrdiff_t(row) * row_bytes);
}

// An edge's square, 16.16 as the edge; 0 for a negative edge.
int64_t squared_edge(Fixed e) { return e < 0 ? 0 : (int64_t(e) * e + 32768) >> 16; }

// The grey of a ramp: from at the ramp's start, rising by span over its width.
int ramp(int64_t d2, int64_t start, int64_t end, int from, double span) {
  // Truncates toward zero; for example, halfway between start and end with from 128 and span 127.5
  // gives 128 + 63 = 191.
  return from + int(double(d2 - start) / double(end - start) * span);
}

// The outline of a round brush: the squared distance of each pixel from the block's centre
// against the squared edges of the minimum and maximum sizes.
void draw_round_outline(uint32_t* pixels, int height, int width, int row_bytes, Fixed scale) {
  // The edges lie half a pixel either side of each scaled radius. With sizes 1.0 and 4.0 at scale
  // 1 they are 0.5, 1.5, 3.5 and 4.5, so a pixel 2 away (d2 4.0) falls between s2 = 2.25 and s3 =
  // 12.25 and is drawn mid-grey. The all-black threshold is e1 above 1.5 × width.
  const Fixed inner = FixMul(current_pen.min_size, scale), outer = FixMul(current_pen.max_size, scale);
  const Fixed e1 = inner - half, e2 = inner + half, e3 = outer - half, e4 = outer + half;
  const bool one_size = current_pen.min_size == current_pen.max_size;
  // A minimum far beyond the block covers it all.
  const bool all_black = int64_t(e1) > int64_t(3 * width) << 15;
  const int64_t s1 = squared_edge(e1), s2 = squared_edge(e2), s3 = squared_edge(e3), s4 = squared_edge(e4);
  for (int row = 0; row < height; ++row) {
    uint32_t* out = pixel_row(pixels, row, row_bytes);
    // The centre is pixel (width / 2, height / 2). d2 is moved to 16.16 so it compares directly
    // with the squared edges.
    const int64_t y = row - height / 2;
    for (int column = 0; column < width; ++column) {
      const int64_t x = column - width / 2, d2 = (x * x + y * y) << 16;
      if (all_black) {
        out[column] = 0;
      } else if (one_size) {
        // With one size there is only the outer edge, ramped from black to white.
        out[column] = d2 >= s4 ? white : d2 > s3 ? grey(ramp(d2, s3, s4, 0, 255.0)) : 0;
      } else if (d2 >= s4) {
        out[column] = white;
      } else if (d2 > s3) {
        out[column] = grey(ramp(d2, s3, s4, 128, 127.5));
      } else if (d2 >= s2) {
        out[column] = grey(0x80);
      } else if (d2 > s1) {
        out[column] = grey(ramp(d2, s1, s2, 0, 127.5));
      } else {
        out[column] = 0;
      }
    }
  }
}

// The dab itself, at the mean of the two sizes.
void draw_real_dab(uint32_t* pixels, int height, int width, int row_bytes, Fixed scale) {
  // size_center is the mean of the two logarithms, so exp gives the geometric mean; for example,
  // sizes 1.0 and 4.0 give 2.0 before scaling.
  const Fixed size = Fixed(std::lround(std::exp(brush_display.size_center / 65536.0) * scale));
  if (current_pen.dab_flags & dab_point_pattern) {
    // The pattern is loaded only for this drawing and freed after it; if the load fails, the block
    // stays white.
    if (!load_mark_pattern_float()) return;
    draw_pattern_preview_float(size, current_pen, pixels, height, width, row_bytes);
    free_mark_pattern_float();
    return;
  }
  draw_dab_preview(size, current_pen.angle, current_pen, pixels, height, width, row_bytes);
}

}  // namespace

Fixed preview_scale_of_zoom(int16_t zoom_index) {
  // Index 0 and indices outside the range give 1.0. A positive index magnifies by its step, and a
  // negative index shrinks by 1 / step.
  if (zoom_index == 0 || zoom_index < zoom_index_min || zoom_index > zoom_index_max) return one;
  const int16_t step = zoom_step(zoom_index);
  return zoom_index > 0 ? Fixed(step) << 16 : FixRatio(1, step);
}

Fixed current_preview_scale() {
  return current_document != nullptr ? preview_scale_of_zoom(current_document->zoom_index) : one;
}

void draw_brush_preview(uint32_t* pixels, int height, int width, int row_bytes, Fixed scale) {
  for (int row = 0; row < height; ++row) {
    uint32_t* out = pixel_row(pixels, row, row_bytes);
    for (int column = 0; column < width; ++column) out[column] = white;
  }
  // This return keeps the height / 2 and width / 2 indexing off an empty block.
  if (height <= 0 || width <= 0) return;
  if (current_pen.dab_flags & dab_one_pixel) {
    pixel_row(pixels, height / 2, row_bytes)[width / 2] = 0;
    return;
  }
  if (preview_shows_dab) {
    draw_real_dab(pixels, height, width, row_bytes, scale);
  } else if (current_pen.squeeze != one) {
    draw_squeezed_dab_preview(current_pen, pixels, height, width, row_bytes, scale / 65536.0);
  } else {
    draw_round_outline(pixels, height, width, row_bytes, scale);
  }
}

Fixed angle_dial_angle(const Rect& dial, Point where) {
  // The centre sits one pixel up and left of the rectangle's midpoint. The second argument is
  // reversed because v grows downward, which makes angles counter-clockwise from the right.
  const int32_t centre_v = (dial.top + dial.bottom) / 2 - 1, centre_h = (dial.left + dial.right) / 2 - 1;
  Fixed angle = FixATan2(where.h - centre_h, centre_v - where.v);
  // Negative results gain a full turn, so the range is 0 up to a full turn.
  if (angle < 0) angle += full_turn;
  return angle;
}

Point angle_marker_centre(const Rect& dial, Fixed angle) {
  const int32_t centre_v = (dial.top + dial.bottom) / 2 - 1, centre_h = (dial.left + dial.right) / 2 - 1;
  // Each reach is taken separately, so a non-square dial puts the marker on an ellipse.
  const Fixed reach_v = Fixed((dial.bottom - dial.top) / 2 - 11) << 16, reach_h = Fixed((dial.right - dial.left) / 2 - 11) << 16;
  const Fixed sine = Frac2Fix(FracSin(angle)), cosine = Frac2Fix(FracCos(angle));
  // v subtracts the sine term because screen v grows downward, and adding half rounds each offset
  // to the nearest pixel.
  return {int16_t(centre_v - ((int64_t(FixMul(sine, reach_v)) + half) >> 16)),
          int16_t(centre_h + ((int64_t(FixMul(cosine, reach_h)) + half) >> 16))};
}
