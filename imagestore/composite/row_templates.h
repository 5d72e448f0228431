// The row-function template, and the blend steps that several methods share.
//
// A method is a type with `static uint32_t combine(uint32_t d, uint32_t s, uint32_t w)`, the
// new colour of destination pixel d under item pixel s at weight w (its mask byte is ignored).
// composite_row<method, variant, applies_opacity> is the whole row function: the weighting and
// the opacity are fixed at compile time, so its loop tests neither.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "imagestore/composite/composite_method.h"
#include "imagestore/pixel_math.h"

namespace composite_rows {

// W16 of every variant but `whole` (see composite_variant).
template <composite_variant variant>
inline uint32_t weight16(uint32_t sm, uint32_t dm) {
  constexpr int source_part = int(variant) / 3, dest_part = int(variant) % 3;
  const uint32_t source_factor = source_part == 0 ? 255 - sm : source_part == 1 ? sm : 257;
  const uint32_t dest_factor = dest_part == 0 ? 257 : dest_part == 1 ? dm : 255 - dm;
  return source_factor * dest_factor;
}

template <class method, composite_variant variant, bool applies_opacity>
void composite_row(uint32_t* destination, const uint32_t* source, int16_t count) {
  const uint32_t opacity = layer_opacity;
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t s = source[i], d = destination[i];
    uint32_t w;
    if constexpr (variant == composite_variant::whole) {
      w = applies_opacity ? opacity : 65535;
    } else {
      const uint32_t w16 = weight16<variant>(s >> 24, d >> 24);
      w = applies_opacity ? (w16 * opacity) >> 16 : w16;
    }
    destination[i] = (method::combine(d, s, w) & pixel_colour_bits) | (d & pixel_mask_bits);
  }
}

using variant_rows = std::array<row_function, composite_variant_count>;

// The nine row functions of a method, in the order of composite_variant.
template <class method, bool applies_opacity = true>
constexpr variant_rows rows_of() {
  return []<std::size_t... variant>(std::index_sequence<variant...>) {
    return variant_rows{&composite_row<method, composite_variant(variant), applies_opacity>...};
  }(std::make_index_sequence<composite_variant_count>{});
}

// Blend toward a target made channel by channel: target::channel(s_c, d_c).
template <class target>
struct channel_blend {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) {
    uint32_t t = 0;
    for (int shift = 0; shift < 24; shift += 8)
      t |= uint32_t(target::channel(pixel_channel(s, shift), pixel_channel(d, shift))) << shift;
    return blend_pixels(d, t, w);
  }
};

// Blend toward a target made in a packed colour form: the bytes of item_bytes come from the
// item's form, the rest from the destination's.
template <uint32_t (*to_form)(uint32_t), uint32_t (*from_form)(uint32_t), uint32_t item_bytes>
struct form_blend {
  static uint32_t combine(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t mixed = (to_form(s) & item_bytes) | (to_form(d) & ~item_bytes);
    return blend_pixels(d, from_form(mixed), w);
  }
};

constexpr uint32_t form_hue_byte = 0xFF000000;
constexpr uint32_t form_saturation_byte = 0x00FF0000;
constexpr uint32_t form_level_byte = 0x0000FF00;

}  // namespace composite_rows
