// Soft shadows: every shape is a set of rectangular regions, each with a falloff measured along
// its rows, its columns, both (corners) or neither (the flat interior).
#include "palettes/soft_shadows.h"

#include <algorithm>
#include <vector>

#include "palettes/pics.h"
#include "toolbox/fixmath.h"

namespace {

// Entries in the falloff curve; an axis index is clamped into 0..511.
constexpr int32_t falloff_entries = 512;
// A factor of 4096 leaves a channel unchanged: factors are 12-bit fractions, and the curve's first
// entry equals this value.
constexpr int32_t full_falloff = 4096;
constexpr int32_t table_span = 0x2000000;  // 512 entries in 16.16

// Built on the first call to shadow_falloff_table, which each drawing routine makes first because
// falloff_axis::at reads the table directly; as a namespace-scope object, made starts false.
struct falloff_state {
  uint16_t table[falloff_entries];
  bool made;
};
falloff_state falloff;

// How the falloff of one axis is measured: from the pixel `first` (sampled at half a step)
// away in `direction`, `depth` pixels deep. An axis that is not measured gives full falloff.
struct falloff_axis {
  bool measured;
  int32_t first;
  int32_t direction;
  int32_t depth;

  // Each pixel of distance is 512 / depth entries, and the pixel at first sits half a step in.
  // With depth 4 the pixel at first reads entry 64, the next 192 and the third 448; the fourth
  // past first gives 576 and is clamped to 511, and any coordinate behind first clamps to 0, the
  // full 4096. Depth must be positive, as it divides.
  int32_t at(int32_t coordinate) const {
    if (!measured) return full_falloff;
    // The arithmetic is done in 64 bits because distance times table_span / depth passes 32 bits
    // from a distance of 64 pixels at depth 1.
    const int64_t distance = int64_t(coordinate - first) * direction;
    const int64_t fraction = table_span / (2 * depth) + distance * (table_span / depth);
    // Adding 32768 rounds the 16.16 index to the nearest entry before the shift.
    const int64_t index = std::clamp<int64_t>((fraction + 32768) >> 16, 0, falloff_entries - 1);
    return falloff.table[index];
  }
};
// Used along an edge band, so that only the other axis shapes the factor.
constexpr falloff_axis flat = {false, 0, 0, 0};

falloff_axis measured_from(int32_t first, int32_t direction, int32_t depth) { return {true, first, direction, depth}; }

// Each channel v becomes (v x factor) >> 12; an inverted call complements the colour bits
// before and after. The mask byte of the result is 0.
template <bool invert>
uint32_t scaled(uint32_t pixel, int32_t factor) {
  // The factor stays within 0..4096, so each channel shrinks and still fits 8 bits: v = 200 at
  // factor 3072 gives 150. Inverted, 200 complements to 55, scales to 41 and complements back to
  // 214, which lightens it.
  if constexpr (invert) pixel = ~pixel;
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8)
    result |= uint32_t((int32_t((pixel >> shift) & 0xFF) * factor) >> 12) << shift;
  if constexpr (invert) result ^= 0xFFFFFFu;
  return result;
}

struct shadow_target {
  Handle pic;
  Rect clip;  // the window rectangle the pic holds, cut to the pic's size
  int32_t strength;
  bool invert;
};

// Cutting the clip to the pic's height and width keeps target_row inside the pixel buffer, and
// capping strength at 65536 keeps every factor from going below 0.
shadow_target target_of(Handle pic, const Rect* clip, uint32_t strength, uint8_t invert) {
  Rect header;
  get_pic_rect(pic, &header);
  Rect area = *clip;
  area.bottom = int16_t(std::min<int32_t>(area.bottom, area.top + header.bottom - header.top));
  area.right = int16_t(std::min<int32_t>(area.right, area.left + header.right - header.left));
  return {pic, area, int32_t(std::min<uint32_t>(strength, 65536)), invert != 0};
}

// The region clipped to the target; false when nothing of it is left.
bool clipped(const shadow_target& target, int32_t top, int32_t left, int32_t bottom, int32_t right, Rect* out) {
  top = std::max<int32_t>(top, target.clip.top);
  left = std::max<int32_t>(left, target.clip.left);
  bottom = std::min<int32_t>(bottom, target.clip.bottom);
  right = std::min<int32_t>(right, target.clip.right);
  if (top >= bottom || left >= right) return false;
  *out = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  return true;
}

uint32_t* target_row(const shadow_target& target, int32_t row) {
  Rect header;
  get_pic_rect(target.pic, &header);
  // Rows hold the pic's full width of 32-bit pixels and are counted from the clip's top, because
  // the pic's pixel (0, 0) is the clip's top-left.
  return pic_pixels(target.pic) + Size(row - target.clip.top) * (header.right - header.left);
}

template <bool invert>
void shade_region(const shadow_target& target, const Rect& r, const falloff_axis& rows, const falloff_axis& cols) {
  const int32_t width = r.right - r.left;
  std::vector<int32_t> col_falloff(static_cast<size_t>(width)), factor(static_cast<size_t>(width));
  // Column falloffs depend only on the column, so they are read once per region; each row then
  // multiplies its own falloff in.
  for (int32_t c = 0; c < width; ++c) col_falloff[size_t(c)] = cols.at(r.left + c);
  for (int32_t row = r.top; row < r.bottom; ++row) {
    const int32_t row_falloff = rows.at(row);
    for (int32_t c = 0; c < width; ++c) {
      // The two falloffs multiply back to 12 bits: row 2048 and column 2048 give 1024, and at
      // strength 65536 the factor is 4096 - 1024 = 3072, keeping 75% of each channel. With a flat
      // axis the product is just the other axis.
      const int64_t f = (int64_t(row_falloff) * col_falloff[size_t(c)]) >> 12;
      factor[size_t(c)] = full_falloff - int32_t((f * target.strength + 32768) >> 16);
    }
    uint32_t* pixels = target_row(target, row) + (r.left - target.clip.left);
    for (int32_t c = 0; c < width; ++c) pixels[c] = scaled<invert>(pixels[c], factor[size_t(c)]);
  }
}

// Draws one region with its falloffs, when any of it lies in the target.
void shade(const shadow_target& target, int32_t top, int32_t left, int32_t bottom, int32_t right,
           const falloff_axis& rows, const falloff_axis& cols) {
  Rect r;
  if (!clipped(target, top, left, bottom, right, &r)) return;
  // The run-time flag picks a template instance, so the per-pixel loop tests no flag.
  if (target.invert)
    shade_region<true>(target, r, rows, cols);
  else
    shade_region<false>(target, r, rows, cols);
}

// The flat interior: each channel v becomes (v x (65536 - strength)) >> 16.
template <bool invert>
void shade_interior(const shadow_target& target, const Rect& r) {
  // Matches a band pixel where both falloffs are 4096: strength 16384 keeps 49152, so a channel of
  // 200 becomes 150.
  const int32_t keep = 65536 - target.strength;
  for (int32_t row = r.top; row < r.bottom; ++row) {
    uint32_t* pixels = target_row(target, row) + (r.left - target.clip.left);
    for (int32_t c = 0; c < r.right - r.left; ++c) {
      uint32_t p = invert ? ~pixels[c] : pixels[c];
      uint32_t result = 0;
      for (int shift = 0; shift < 24; shift += 8)
        result |= uint32_t((int64_t((p >> shift) & 0xFF) * keep) >> 16) << shift;
      pixels[c] = invert ? result ^ 0xFFFFFFu : result;
    }
  }
}

Rect grown(const Rect& rect, int16_t dh, int16_t dv, int16_t blur) {
  // Half the blur, truncated, goes on each side: blur 5 grows each side by 2, and blur -3 shrinks
  // each side by 1.
  const int32_t half = blur / 2;
  return {int16_t(rect.top + dv - half), int16_t(rect.left + dh - half), int16_t(rect.bottom + dv + half),
          int16_t(rect.right + dh + half)};
}

}  // namespace

const uint16_t* shadow_falloff_table() {
  if (!falloff.made) {
    for (int32_t i = 0; i < falloff_entries; ++i) {
      // x is i / 512 in 16.16; the polynomial is computed as (2x - 3)x^2 + 1, and the shift by 4
      // scales 1.0 to 4096. For i = 256, x = 0.5 gives 0.5 and entry 2048.
      const Fixed x = i * 128;
      const Fixed polynomial = FixMul(FixMul(2 * x - 3 * 65536, x), x) + 65536;
      falloff.table[i] = uint16_t(polynomial >> 4);
    }
    falloff.made = true;
  }
  return falloff.table;
}

void soft_shadow(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, uint32_t strength, Handle pic,
                 const Rect* clip, uint8_t invert) {
  shadow_falloff_table();
  const shadow_target target = target_of(pic, clip, strength, invert);
  const Rect s = grown(*rect, dh, dv, blur);
  // A blur of 0 (or less) has no falloff band: the shadow is its interior alone.
  const int32_t b = std::max<int32_t>(blur, 0);
  // s splits into four b-by-b corners measured on both axes, four edge bands measured on one axis,
  // and the interior.
  const int32_t t = s.top, l = s.left, bo = s.bottom, ri = s.right;
  if (b > 0) {
    // Each band is measured from its innermost line outward, so the darkest pixels border the
    // interior and the outer edge fades: with t = 10 and b = 4, row 13 reads entry 64 and row 10
    // reads entry 448.
    const falloff_axis up = measured_from(t + b - 1, -1, b), down = measured_from(bo - b, 1, b);
    const falloff_axis leftward = measured_from(l + b - 1, -1, b), rightward = measured_from(ri - b, 1, b);
    shade(target, t, l, t + b, l + b, up, leftward);
    shade(target, t, ri - b, t + b, ri, up, rightward);
    shade(target, bo - b, l, bo, l + b, down, leftward);
    shade(target, bo - b, ri - b, bo, ri, down, rightward);
    // The top and bottom bands span only between the corners, so corner pixels are not shaded
    // again.
    shade(target, t, l + b, t + b, ri - b, up, flat);
    shade(target, bo - b, l + b, bo, ri - b, down, flat);
    shade(target, t + b, l, bo - b, l + b, flat, leftward);
    shade(target, t + b, ri - b, bo - b, ri, flat, rightward);
  }
  Rect interior;
  // When the bands meet or cross, as with height 8 and b = 4, no interior is left to darken.
  if (2 * b < bo - t && 2 * b < ri - l && clipped(target, t + b, l + b, bo - b, ri - b, &interior)) {
    if (target.invert)
      shade_interior<true>(target, interior);
    else
      shade_interior<false>(target, interior);
  }
}

void soft_bevel(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, uint32_t strength, Handle pic,
                const Rect* clip) {
  // The inverted pass runs first, so pixels under both shapes are lightened and then darkened.
  soft_shadow(rect, dh, dv, blur, strength, pic, clip, 1);
  soft_shadow(rect, int16_t(-dh), int16_t(-dv), blur, strength, pic, clip, 0);
}

void inner_shadow(const Rect* rect, int16_t depth, uint32_t strength, Handle pic, const Rect* clip, uint8_t invert) {
  // A depth of 0 or less draws nothing, which also keeps at() from dividing by zero.
  if (depth <= 0) return;
  shadow_falloff_table();
  const shadow_target target = target_of(pic, clip, strength, invert);
  const Rect& r = *rect;
  // The top band is darkest at r.top and fades downward. The left band runs the full height, so
  // the top-left corner is shaded by both bands and comes out darker.
  shade(target, r.top, r.left, std::min<int32_t>(r.top + depth, r.bottom), r.right, measured_from(r.top, 1, depth),
        flat);
  shade(target, r.top, r.left, r.bottom, std::min<int32_t>(r.left + depth, r.right), flat,
        measured_from(r.left, 1, depth));
}

void top_edge_shadow(const Rect* rect, uint32_t strength, Handle pic, const Rect* clip) {
  const Rect& r = *rect;
  // The Rect's height is the falloff depth, so an empty Rect must return before at() divides by
  // it.
  if (r.bottom <= r.top) return;
  shadow_falloff_table();
  shade(target_of(pic, clip, strength, 0), r.top, r.left, r.bottom, r.right,
        measured_from(r.top, 1, r.bottom - r.top), flat);
}

void left_edge_shadow(const Rect* rect, uint32_t strength, Handle pic, const Rect* clip) {
  const Rect& r = *rect;
  if (r.right <= r.left) return;
  shadow_falloff_table();
  shade(target_of(pic, clip, strength, 0), r.top, r.left, r.bottom, r.right, flat,
        measured_from(r.left, 1, r.right - r.left));
}

// The area before clipping to the pic; the blur bands lie inside it.
void shadow_extent(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, Rect* out) {
  *out = grown(*rect, dh, dv, blur);
}

void bevel_extent(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, Rect* out) {
  // The union of the highlight's and the shadow's rectangles, which are offset in opposite
  // directions.
  const Rect a = grown(*rect, dh, dv, blur), b = grown(*rect, int16_t(-dh), int16_t(-dv), blur);
  *out = {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}
