/*
 * Maps between the palette controls' geometry and colour values using toolbox fixed-point
 * arithmetic. The hue ring turns a point into an angle and a 1/256 turn, and the bar and triangle
 * map positions linearly into bytes. Points outside the triangle are projected onto its nearest
 * sloped edge. Painting and swatch filling write only into pixel buffers the caller supplies. The
 * readout, jitter, slider and flag helpers pack and unpack the HLS and RGB words and the
 * preferences flag byte.
 */
#include "materials/colour_palette_math.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imagestore/colour_forms.h"
#include "shell/random_numbers.h"
#include "toolbox/fixmath.h"

namespace {

constexpr Fixed full_turn = 411776;  // 2 pi in the toolbox's radians
constexpr Fixed one = 0x10000;

// The ring's centre: one pixel up and left of the rectangle's middle.
Point ring_centre(const Rect& ring) {
  return Point{int16_t((ring.top + ring.bottom) / 2 - 1), int16_t((ring.left + ring.right) / 2 - 1)};
}

// Rounds half up: 0x18000 (1.5) gives 2.
int32_t round_fixed(Fixed x) { return (x + 32768) >> 16; }

// A 16.16 fraction of 0..1 as a byte: 0x10000 gives 255.
uint8_t fraction_byte(Fixed x) { return uint8_t(std::min(x / 257, 255)); }

// The row of the tip: 101 rows give 50.
int32_t triangle_half(const colour_triangle& t) { return (t.rows - 1) / 2; }

// A point beyond a sloped edge, projected onto it at t along the edge from the grey axis (0) to
// the tip (0x10000): the lower edge rises from black, the upper falls from white.
saturation_lightness edge_projection(Fixed t, bool upper) {
  // Past the grey end both edges reach the grey axis corner. Past the tip they reach the pure hue,
  // 255 and 128.
  if (t <= 0) return {0, uint8_t(upper ? 255 : 0)};
  if (t >= one) return {255, 128};
  // t of 0x8000 gives along = 0x4000 / 257 = 63, so lightness 63 on the lower edge and 192 on the
  // upper.
  const uint8_t along = uint8_t(t / 2 / 257);
  return {255, uint8_t(upper ? 255 - along : along)};
}

}  // namespace

uint8_t hue_ring_hue(const Rect& ring, Point point) {
  const Point centre = ring_centre(ring);
  // The vertical difference is flipped so that up is positive, and theta runs counter-clockwise
  // from the right.
  Fixed theta = FixATan2(point.h - centre.h, centre.v - point.v);
  if (theta < 0) theta += full_turn;
  const Fixed turns = FixDiv(theta, full_turn);
  // Rounds to the nearest 1/256 turn, and the & 255 wraps a full turn to 0. For a point straight
  // above, turns is 0x4000, this gives 64, and the hue is (-64 - 64) & 255 = 128.
  const int32_t counter_clockwise = ((turns + 128) >> 8) & 255;
  return uint8_t((-counter_clockwise - 64) & 255);
}

Point hue_ring_marker_centre(const Rect& ring, uint8_t hue) {
  const Point centre = ring_centre(ring);
  // The inverse of hue_ring_hue: hue 0 gives (-64) & 255 = 192, which is 0xC000, three quarters of
  // a turn, at the bottom.
  const Fixed theta = FixMul(((-int32_t(hue) - 64) & 255) << 8, full_turn);
  // FracCos and FracSin return 2.30 Fracts, so shifting right by 14 gives 16.16.
  const Fixed cosine = FracCos(theta) >> 14, sine = FracSin(theta) >> 14;
  const int32_t across = (ring.right - ring.left) / 2 - 10, down = (ring.bottom - ring.top) / 2 - 10;
  // Subtracted because screen v grows downward.
  return Point{int16_t(centre.v - round_fixed(FixMul(sine, down << 16))),
               int16_t(centre.h + round_fixed(FixMul(cosine, across << 16)))};
}

uint8_t hue_bar_hue(const Rect& bar, Point point) {
  const int32_t width = bar.right - bar.left;
  if (width <= 1) return 0;
  // Points past either end clamp, so a bar 256 wide gives 0 at its left and 255 at its right.
  const int32_t x = std::clamp(point.h - bar.left, 0, width - 1);
  return uint8_t(x * 255 / (width - 1));
}

int16_t hue_bar_marker_centre(const Rect& bar, uint8_t hue) {
  // The >> 8 puts hue 255 one step short of the right end: a bar 256 wide gives left + 255.
  return int16_t(bar.left + (((bar.right - bar.left) * hue) >> 8));
}

int32_t triangle_row_width(const colour_triangle& t, int32_t row) {
  const int32_t half = triangle_half(t);
  if (half <= 0) return 0;
  // Rows mirror about the tip row. With 101 rows and 51 columns, half is 50, so row 75 mirrors to
  // 25 and its width is 50 * 25 / 50 = 25.
  const int32_t from_tip_row = row <= half ? row : t.rows - 1 - row;
  return (t.columns - 1) * from_tip_row / half;
}

uint8_t triangle_row_lightness(const colour_triangle& t, int32_t row) {
  // Row 0 is 255, white, and the last row is 0.
  return t.rows <= 1 ? 255 : uint8_t((t.rows - 1 - row) * 255 / (t.rows - 1));
}

uint8_t triangle_column_saturation(const colour_triangle& t, int32_t row, int32_t column) {
  const int32_t width = triangle_row_width(t, row);
  return width == 0 ? 0 : uint8_t(column * 255 / width);
}

saturation_lightness triangle_pick(const colour_triangle& t, int32_t x, int32_t y) {
  const int32_t last_row = t.rows - 1, m = t.columns - 1, half = triangle_half(t);
  // Column 0, or a triangle too small to have a tip, lies on the grey axis, so only the row sets
  // the lightness.
  if (x <= 0 || half <= 0) {
    if (y < 1) return {0, 255};
    if (y >= last_row) return {0, 0};
    return {0, uint8_t(255 - FixRatio(int16_t(y), int16_t(last_row)) / 257)};
  }
  const bool upper = y <= half;
  const int32_t from_edge = upper ? y : last_row - y;  // rows from the top or the bottom corner
  // The point is inside when x <= m * from_edge / half, that is, on the grey side of the sloped
  // edge.
  if (m * from_edge - x * half >= 0) {
    // The row's span in 16.16. Saturation is x divided by it.
    const Fixed span = FixMul(FixRatio(int16_t(from_edge), int16_t(half)), m << 16);
    const uint8_t saturation = fraction_byte(FixDiv(x << 16, span));
    const int32_t lightness = FixRatio(int16_t(from_edge), int16_t(last_row)) / 257;
    return {saturation, uint8_t(upper ? 255 - lightness : lightness)};
  }
  // t is the dot product of (x, from_edge) with the edge direction (m, half), divided by its
  // squared length, as a 16.16 ratio.
  return edge_projection(FixDiv(m * x + half * from_edge, m * m + half * half), upper);
}

Point triangle_marker(const colour_triangle& t, saturation_lightness sl) {
  // Lightness 255 gives row 0 and lightness 0 the last row.
  const int32_t y = round_fixed(FixMul((t.rows - 1) << 16, one - FixRatio(sl.lightness, 255)));
  const int32_t width = triangle_row_width(t, y);
  const int32_t x = round_fixed(FixMul(width << 16, FixRatio(sl.saturation, 255)));
  return Point{int16_t(y), int16_t(x)};
}

void paint_colour_triangle(uint32_t* pixels, int32_t row_pixels, const colour_triangle& t, uint8_t hue) {
  for (int32_t row = 0; row < t.rows; ++row) {
    uint32_t* out = pixels + row * row_pixels;
    const uint32_t lightness = triangle_row_lightness(t, row);
    // The min keeps the span inside the picture for any row width.
    const int32_t width = std::min<int32_t>(triangle_row_width(t, row), t.columns - 1);
    for (int32_t column = 0; column <= width; ++column) {
      const uint32_t saturation = triangle_column_saturation(t, row, column);
      // The top byte is cleared, so every painted pixel carries mask byte 0.
      out[column] = hls_to_rgb(uint32_t(hue) << 24 | saturation << 16 | lightness << 8) & 0x00FFFFFF;
    }
  }
}

void fill_colour_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height,
                        bool own_colour_chosen, uint32_t (*colour)(const void* state), const void* state) {
  constexpr uint32_t black = 0;
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* out = pixels + row * row_pixels;
    // The first and last rows are always frame. The second and second-to-last are frame too when
    // this is the chosen colour.
    const bool frame_row = row == 0 || row == height - 1 ||
                           (own_colour_chosen && (row == 1 || row == height - 2));
    for (int32_t column = 0; column < width; ++column) {
      const bool outer = column == 0 || column == width - 1;
      const bool inner = column == 1 || column == width - 2;
      const bool framed = frame_row || outer || (inner && own_colour_chosen);
      // The colour callback runs for each coloured pixel, never for frame pixels.
      out[column] = framed ? black : colour(state);
    }
  }
}

void colour_readout_text(int16_t readout, bool rgb_mode, uint32_t hls, uint32_t rgb, const char (&letters)[6],
                         StringPtr text) {
  int32_t channel;
  if ((readout >= 3 && readout <= 5) || (readout >= 53 && readout <= 55)) {
    // The % 50 maps 53..55 onto 3..5. Readout 54 in rgb_mode gives channel 1 + 3 = 4, green.
    channel = (readout % 50 - 3) + (rgb_mode ? 3 : 0);
  } else if (readout >= 8 && readout <= 13) {
    channel = readout - 8;
  } else {
    text[0] = 0;
    return;
  }
  constexpr int hls_shift[3] = {24, 16, 8}, rgb_shift[3] = {16, 8, 0};
  // Hue is divided by 256, so hue 128 shows 50% and hue 255 shows 99%, never 100%.
  constexpr int hls_whole[3] = {256, 255, 255};
  const bool percent = channel < 3;
  const int32_t value = percent ? int32_t((hls >> hls_shift[channel]) & 255) * 100 / hls_whole[channel]
                                : int32_t((rgb >> rgb_shift[channel - 3]) & 255);
  char characters[8];
  // The longest text, such as "H:100%", is 6 characters, which fits in the 8-character buffer.
  const int length = std::snprintf(characters, sizeof characters, "%c:%3d%s", letters[channel], int(value),
                                   percent ? "%" : "");
  text[0] = uint8_t(length);
  std::memcpy(text + 1, characters, size_t(length));
}

bool has_variability(const colour_variability& v) {
  return v.hue != 0 || v.saturation != 0 || v.lightness != 0;
}

uint32_t jitter_hls(uint32_t hls, const colour_variability& v) {
  Fixed hue = FixRatio(int16_t(hls >> 24), 256);
  Fixed saturation = FixRatio(int16_t((hls >> 16) & 255), 255);
  Fixed lightness = FixRatio(int16_t((hls >> 8) & 255), 255);
  auto vary = [](Fixed* value, Fixed variability) {
    if (variability <= 0) return;
    *value += FixMul(2 * Fixed(random16()) - one, variability);
  };
  vary(&hue, v.hue);
  // A single wrap is enough while the hue variability is at most one full turn.
  if (hue < 0) hue += one;
  if (hue > one) hue -= one;
  vary(&saturation, v.saturation);
  vary(&lightness, v.lightness);
  saturation = std::clamp(saturation, 0, one);
  lightness = std::clamp(lightness, 0, one);
  // FixMul by 0x1000000 multiplies by 256. Hue 1.0 becomes 256, which the & 255 folds to 0.
  const uint32_t hue_byte = uint32_t(round_fixed(FixMul(hue, 0x1000000))) & 255;  // 256 is 0
  const uint32_t saturation_byte = uint32_t(round_fixed(FixMul(saturation, 0xFF0000)));
  const uint32_t lightness_byte = uint32_t(round_fixed(FixMul(lightness, 0xFF0000)));
  return hls_to_rgb(hue_byte << 24 | saturation_byte << 16 | lightness_byte << 8);
}

uint32_t rgb_from_slider_values(Fixed red, Fixed green, Fixed blue) {
  // Rounding red in place leaves its whole part in bits 16 to 23. A red of 0xC88000 (200.5)
  // becomes 0xC90000, 201.
  return (uint32_t(red + 32768) & 0xFFFF0000) | uint32_t((green + 32768) >> 16) << 8 |
         uint32_t((blue + 32768) >> 16);
}

uint8_t colour_display_flags(uint8_t flags, int16_t mode) {
  // With flags 0xFF and mode 2 the result is 0x1D | 0x40 = 0x5D.
  constexpr uint8_t kept_bits = 0x1D;  // bits 0, 2, 3, 4
  return uint8_t((flags & kept_bits) | ((mode & 3) << 5));
}

int16_t colour_display_mode(uint8_t flags) { return int16_t((flags >> 5) & 3); }
