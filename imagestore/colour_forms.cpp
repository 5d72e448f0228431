/*
 * Converts pixels between RGB and three colour forms. Two are 8-bit HLS and HSV, packed with hue
 * in the top byte, then saturation, then lightness or value, and the pixel's mask byte moved to
 * the low byte; the third is a 12-bit HLS struct. The forward conversions share hue_of, driven by
 * one rule per form, and the reverse ones rebuild the largest and smallest channels and ramp the
 * middle one across six hue sectors. The 8-bit reverse conversions move the low byte back to the
 * top as the mask; the 12-bit one leaves mask 0.
 */
#include "imagestore/colour_forms.h"

#include <algorithm>

#include "imagestore/pixel_math.h"

namespace {

struct rgb_extent {
  int32_t red, green, blue;
  int32_t largest, smallest;
};

rgb_extent extent_of(uint32_t pixel) {
  const int32_t red = pixel_channel(pixel, 16), green = pixel_channel(pixel, 8),
                blue = pixel_channel(pixel, 0);
  return {red, green, blue, std::max({red, green, blue}), std::min({red, green, blue})};
}

// The forms' hue: from the largest channel (tested red, green, then blue), the difference of
// the other two times `scale`, plus `inner` x spread, over 6 x spread (truncated toward zero),
// plus `outer`. Only for a colour that is not grey; the caller takes the result around its circle.
struct hue_rule {
  int32_t scale;
  int32_t red_inner, green_inner;
  int32_t red_outer, green_outer;
};

// Worked for HLS: pure red gives (255 x 512) / 1530 = 85, pure green 170 and pure blue 0, while
// yellow (255, 255, 0) takes the red branch and gives (255 x 256 + 255 x 512) / 1530 = 128. The
// HSV offsets put red at 85 and green at 171; the 12-bit form gives red 1365 and green -1365,
// which & 4095 turns into 2730.
constexpr hue_rule hls_hue = {256, 512, 1024, 0, 0};
constexpr hue_rule hls12_hue = {4096, 0, 0, 1365, -1365};
constexpr hue_rule hsv8_hue = {256, 0, 0, 85, 171};

int32_t hue_of(const rgb_extent& c, const hue_rule& rule) {
  const int32_t spread = c.largest - c.smallest;
  if (c.red == c.largest)
    return ((c.green - c.blue) * rule.scale + spread * rule.red_inner) / (6 * spread) +
           rule.red_outer;
  if (c.green == c.largest)
    return ((c.blue - c.red) * rule.scale + spread * rule.green_inner) / (6 * spread) +
           rule.green_outer;
  // The blue branch adds no offset, so its result can be negative until the caller wraps it.
  return ((c.red - c.green) * rule.scale) / (6 * spread);
}

uint32_t pack_rgb(int32_t red, int32_t green, int32_t blue, uint32_t mask) {
  return (mask << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}

// Packs a colour form; the hue is taken around its circle of 256 steps.
uint32_t pack_form(int32_t hue, int32_t saturation, int32_t level, uint32_t pixel) {
  return (uint32_t(hue & 255) << 24) | (uint32_t(saturation) << 16) | (uint32_t(level) << 8) |
         (pixel >> 24);
}

}  // namespace

uint32_t rgb_to_hls(uint32_t pixel) {
  const rgb_extent c = extent_of(pixel);
  const int32_t sum = c.largest + c.smallest;
  // Lightness rounds half up, so a sum of 255 gives 128.
  const int32_t lightness = (sum + 1) / 2;
  const int32_t spread = c.largest - c.smallest;
  if (spread == 0) return pack_form(0, 0, lightness, pixel);
  // Example: pure red has sum 255 and lightness 128, so the denominator is 255 and a saturation of
  // 256 is held to 255.
  const int32_t denominator = lightness > 128 ? 511 - sum : sum;
  const int32_t saturation = std::min(255, spread * 256 / denominator);
  return pack_form(hue_of(c, hls_hue), saturation, lightness, pixel);
}

uint32_t hls_to_rgb(uint32_t hls) {
  const int32_t hue = int32_t(hls >> 24), saturation = int32_t((hls >> 16) & 255),
                lightness = int32_t((hls >> 8) & 255);
  const uint32_t mask = hls & 255;
  // upper and lower are the largest and smallest channels rebuilt from saturation and lightness;
  // spread is taken before they are clamped to 255.
  const int32_t upper_raw = lightness <= 128 ? ((saturation + 256) * lightness) >> 8
                                             : saturation + lightness - ((saturation * lightness) >> 8);
  const int32_t lower_raw = 2 * lightness - upper_raw;
  const int32_t spread = upper_raw - lower_raw, k = 6 * spread;  // both from the unclamped pair
  const int32_t upper = std::min(upper_raw, 255), lower = std::min(lower_raw, 255);
  // There are six sectors of about 43 hues, each ramping one channel by 6 x spread / 255 per step.
  // Example: hue 85, saturation 255, lightness 128 gives upper 255 and lower 1 and takes the third
  // branch, giving (255, 1, 1).
  if (hue < 43) return pack_rgb(std::min(255, lower + (k * hue) / 255), lower, upper, mask);
  if (hue < 85)
    return pack_rgb(upper, lower, std::min(255, lower + 2 * spread - (k * hue) / 255), mask);
  if (hue < 128) return pack_rgb(upper, (((hue - 85) * k) >> 8) + lower, lower, mask);
  if (hue < 171)
    return pack_rgb(std::min(255, lower + 4 * spread - (k * hue) / 255), upper, lower, mask);
  if (hue < 213)
    return pack_rgb(lower, upper, std::min(255, (k * hue) / 255 + lower - 4 * spread), mask);
  return pack_rgb(lower, std::min(255, k + lower - (k * hue) / 255), upper, mask);
}

void rgb_to_hls12(uint32_t pixel, hls12& out) {
  const rgb_extent c = extent_of(pixel);
  const int32_t sum = c.largest + c.smallest;
  const int32_t spread = c.largest - c.smallest;
  // The sum 0 .. 510 is scaled to 0 .. 4095 and rounded.
  out.lightness = int16_t((sum * 4095 + 255) / 510);
  if (spread == 0) {
    out.hue = 0;
    out.saturation = 0;
    return;
  }
  // Light colours, with sums above 255, divide by 510 - sum instead.
  const int32_t denominator = sum <= 255 ? sum : 510 - sum;
  out.saturation = int16_t(std::min(4095, spread * 4096 / denominator));
  out.hue = int16_t(hue_of(c, hls12_hue) & 4095);
}

uint32_t hls12_to_rgb(const hls12& in) {
  const int32_t hue = in.hue, saturation = in.saturation, lightness = in.lightness;
  const int32_t upper_raw = lightness <= 2048
                                ? ((saturation + 4096) * lightness) >> 12
                                : (saturation + lightness) - ((saturation * lightness) >> 12);
  const int32_t lower_raw = 2 * lightness - upper_raw;
  const int32_t k = (upper_raw - lower_raw) * 6;
  const int32_t upper = std::min(upper_raw, 4095), lower = std::min(lower_raw, 4095);
  // Channels are worked in 12 bits and shifted down by 4; ramp adds t x k / 4096 to lower before
  // the shift.
  const int32_t low = lower >> 4, high = upper >> 4;
  const auto ramp = [&](int32_t t) { return (((t * k) >> 12) + lower) >> 4; };
  if (hue < 683) return pack_rgb(ramp(hue), low, high, 0);
  if (hue < 1365) return pack_rgb(high, low, ramp(1365 - hue), 0);
  if (hue < 2048) return pack_rgb(high, ramp(hue - 1365), low, 0);
  if (hue < 2731) return pack_rgb(ramp(2731 - hue), high, low, 0);
  if (hue < 3413) return pack_rgb(low, high, ramp(hue - 2731), 0);
  return pack_rgb(low, ramp(4095 - hue), high, 0);
}

uint32_t rgb_to_hsv8(uint32_t pixel) {
  const rgb_extent c = extent_of(pixel);
  const int32_t value = c.largest, spread = c.largest - c.smallest;
  // A grey gets hue and saturation 0. Otherwise value, the largest channel, is positive, so the
  // division is defined.
  if (spread == 0) return pack_form(0, 0, value, pixel);
  return pack_form(hue_of(c, hsv8_hue), spread * 255 / value, value, pixel);
}

uint32_t hsv8_to_rgb(uint32_t hsv) {
  const int32_t hue = int32_t(hsv >> 24), saturation = int32_t((hsv >> 16) & 255),
                value = int32_t((hsv >> 8) & 255);
  const uint32_t mask = hsv & 255;
  // chroma is the spread between value and the smallest channel. Example: hue 85, saturation 255,
  // value 255 gives chroma 255 and low 0, and the third branch ramps from 0 to give (255, 0, 0).
  const int32_t chroma = saturation * value / 255;
  const int32_t low = value - chroma, k = 6 * chroma;
  const auto ramp = [&](int32_t t) { return ((t * k) >> 8) + low; };
  if (hue < 43) return pack_rgb(ramp(hue), low, value, mask);
  if (hue < 85) return pack_rgb(value, low, ramp(85 - hue), mask);
  if (hue < 128) return pack_rgb(value, ramp(hue - 85), low, mask);
  if (hue < 171) return pack_rgb(ramp(170 - hue), value, low, mask);
  if (hue < 213) return pack_rgb(low, value, ramp(hue - 171), mask);
  return pack_rgb(low, ramp(255 - hue), value, mask);
}
