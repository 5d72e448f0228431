// The blends of the normal family: normal, density buildup, invert, multiply, where lighter,
// and the colour methods through the 8-bit HLS and byte HSV forms.
#pragma once

#include <cstdint>

#include "imagestore/colour_forms.h"
#include "imagestore/composite/row_templates.h"

namespace composite_rows {

struct normal_blend {
  static constexpr bool targets_the_item = true;
  static uint32_t target(uint32_t, uint32_t s) { return s; }
};

// The opaque, unmasked normal row: the item's colour as it is, no noise.
struct source_copy {
  static uint32_t combine(uint32_t, uint32_t s, uint32_t) { return s; }
};

struct buildup_mix {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) { return buildup_pixels(d, s, w); }
};

// The destination toward its complement; the item's colour is not used.
struct invert_blend {
  static uint32_t target(uint32_t d, uint32_t) { return ~d; }
};

struct multiply_target {
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return (s * d) >> 8; }
};
using multiply_blend = channel_blend<multiply_target>;

// The item's colour where its luminance is greater; elsewhere the pixel stays, without noise.
struct where_lighter_blend {
  static int32_t luminance(uint32_t p) {
    return 30 * pixel_channel(p, 16) + 59 * pixel_channel(p, 8) + 11 * pixel_channel(p, 0);
  }
  static bool blends(uint32_t d, uint32_t s) { return luminance(s) > luminance(d); }
};

using hls_colour_blend =
    form_blend<rgb_to_hls, hls_to_rgb, form_hue_byte | form_saturation_byte>;
using colour_blend = form_blend<rgb_to_hsv8, hsv8_to_rgb, form_hue_byte | form_saturation_byte>;

// The item's lightness byte carried into the hue place of the destination's HLS form.
struct hls_transfer_blend {
  static uint32_t target(uint32_t d, uint32_t s) {
    const uint32_t carried = (rgb_to_hls(s) & form_level_byte) << 16;
    return hls_to_rgb(carried | (rgb_to_hls(d) & ~form_hue_byte));
  }
};

// The item's mask byte as grey.
inline uint32_t grey_of_mask(uint32_t s) { return (s >> 24) * 0x010101; }

struct show_mask_copy {
  static uint32_t combine(uint32_t, uint32_t s, uint32_t) { return grey_of_mask(s); }
};

struct show_mask_blend {
  static uint32_t target(uint32_t, uint32_t s) { return grey_of_mask(s); }
};

}  // namespace composite_rows
