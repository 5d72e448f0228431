// The blends of the screen family: screen, overlay, soft light, hard light, darken, lighten,
// difference, dissolve, and hue, saturation and luminosity in the byte HSV form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imagestore/colour_forms.h"
#include "imagestore/composite/row_templates.h"
#include "shell/random_numbers.h"

namespace composite_rows {

struct screen_target {
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return 255 - (255 - s) * (255 - d) / 255; }
};

// 511, not 510: at 128 the upper half gives exactly the other operand.
template <class channel_type>
inline channel_type overlay_channel(channel_type condition, channel_type other) {
  return condition < 128 ? 2 * condition * other / 255
                         : 255 - (511 - 2 * condition) * (255 - other) / 255;
}

struct overlay_target {  // the condition on the destination
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return overlay_channel(d, s); }
};

struct hard_light_target {  // the condition on the item
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return overlay_channel(s, d); }
};

// At most 127/510 of the way to white, 128/510 to black.
struct soft_light_target {
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) {
    return s >= 128 ? d + (s - 128) * (255 - d) / 510 : d - (128 - s) * d / 510;
  }
};

struct darken_target {
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return s < d ? s : d; }
};

struct lighten_target {
  template <class channel_type>
  static channel_type channel(channel_type s, channel_type d) { return s < d ? d : s; }
};

using screen_blend = channel_blend<screen_target>;
using overlay_blend = channel_blend<overlay_target>;
using hard_light_blend = channel_blend<hard_light_target>;
using soft_light_blend = channel_blend<soft_light_target>;
using darken_blend = channel_blend<darken_target>;
using lighten_blend = channel_blend<lighten_target>;

// The item's colour scaled by the weight, then the absolute difference; no noise.
struct difference_blend {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t scaled = int32_t((uint32_t(pixel_channel(s, shift)) * w) >> 16);
      result |= uint32_t(std::abs(scaled - pixel_channel(d, shift))) << shift;
    }
    return result;
  }
};

// The item's colour whole where a 16-bit draw from the program's random generator is at most
// the weight: every pixel draws once, whatever its weight, and takes no noise.
struct dissolve_blend {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t draw = (uint32_t(random_next()) >> 12) & 0xFFFF;
    return draw <= w ? s : d;
  }
};

using hue_blend = form_blend<rgb_to_hsv8, hsv8_to_rgb, form_hue_byte>;
using luminosity_blend = form_blend<rgb_to_hsv8, hsv8_to_rgb, form_level_byte>;

// The item's saturation; a grey item (saturation 0) leaves the pixel alone and takes no noise.
struct saturation_blend {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) {
    if ((rgb_to_hsv8(s) & form_saturation_byte) == 0) return d;
    return blend_pixels(d, form_blend<rgb_to_hsv8, hsv8_to_rgb, form_saturation_byte>::target(d, s), w);
  }
};

}  // namespace composite_rows
