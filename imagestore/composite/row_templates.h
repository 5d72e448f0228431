// The row-function template, and the blend steps that several methods share.
//
// A method is a type with `static uint32_t combine(uint32_t d, uint32_t s, uint32_t w)`, the
// new colour of destination pixel d under item pixel s at weight w (its mask byte is ignored),
// or, when it blends d toward a colour made from d and s with one noise offset a pixel, with
// `static uint32_t target(uint32_t d, uint32_t s)`, or, when it blends toward the item only
// where a test of d and s holds, with `static bool blends(uint32_t d, uint32_t s)`.
// composite_row<method, variant, applies_opacity> is the whole row function: the weighting and
// the opacity are fixed at compile time, so its loop tests neither; a target method's row runs in blocks over planar temporaries
// (targets, the block's noise offsets); the channel methods make their targets and every target
// method blends toward them four pixels at a time (target_blend.h).
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imagestore/composite/composite_method.h"
#include "imagestore/composite/target_blend.h"
#include "imagestore/dither_noise.h"
#include "imagestore/pixel_math.h"

namespace composite_rows {

template <class method>
concept blends_toward_target = requires(uint32_t p) {
  { method::target(p, p) } -> std::same_as<uint32_t>;
};

constexpr int target_block = 256;

// A method whose target is the item pixel itself blends toward the source row: no target block.
template <class method>
concept targets_the_item = method::targets_the_item;

// A method that blends toward the item pixel only where blends(d, s) holds, taking noise only
// there: elsewhere the pixel's target is itself with noise 0, which leaves it as it is.
template <class method>
concept blends_where = requires(uint32_t p) {
  { method::blends(p, p) } -> std::same_as<bool>;
};

// The targets and noise offsets of a blends_where method's block.
template <class method>
void take_chosen_targets(const uint32_t* d, const uint32_t* s, uint32_t* target, int32_t* noise, int count) {
  uint8_t chosen[target_block];
  int taken = 0;
  for (int i = 0; i < count; ++i) chosen[i] = method::blends(d[i], s[i]);
  for (int i = 0; i < count; ++i) taken += chosen[i];
  int32_t offsets[target_block];
  take_dither_noise(offsets, taken);
  for (int i = 0, next = 0; i < count; ++i) {
    target[i] = chosen[i] ? s[i] : d[i];
    noise[i] = chosen[i] ? offsets[next] : 0;
    next += chosen[i];
  }
}

// A method that makes a block's targets at once.
template <class method>
concept makes_target_blocks = requires(const uint32_t* p, uint32_t* t) { method::targets(p, p, t, 0); };

template <class method, composite_variant variant, bool applies_opacity>
void target_row(uint32_t* destination, const uint32_t* source, int16_t count) {
  const uint32_t opacity = layer_opacity;
  const bool noise_fits = count >= 4 && dither_noise_fits_15_bits();
  int32_t noise[target_block];
  uint32_t target[target_block];
  for (int start = 0; start < count; start += target_block) {
    const int n = std::min(target_block, count - start);
    uint32_t* d = destination + start;
    const uint32_t* s = source + start;
    if constexpr (blends_where<method>)
      take_chosen_targets<method>(d, s, target, noise, n);
    else
      take_dither_noise(noise, n);
    if constexpr (makes_target_blocks<method>)
      method::targets(d, s, target, n);
    else if constexpr (!targets_the_item<method> && !blends_where<method>)
      for (int i = 0; i < n; ++i) target[i] = method::target(d[i], s[i]);
    blend_toward_targets<variant, applies_opacity>(d, s, targets_the_item<method> ? s : target, noise, n,
                                                   opacity, noise_fits);
  }
}

template <class method, composite_variant variant, bool applies_opacity>
void composite_row(uint32_t* destination, const uint32_t* source, int16_t count) {
  if constexpr (blends_toward_target<method> || blends_where<method>) {
    target_row<method, variant, applies_opacity>(destination, source, count);
  } else {
    const uint32_t opacity = layer_opacity;
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t s = source[i], d = destination[i];
      const uint32_t w = pixel_weight<variant, applies_opacity>(s, d, opacity);
      destination[i] = (method::combine(d, s, w) & pixel_colour_bits) | (d & pixel_mask_bits);
    }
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

// Sixteen-bit lanes holding the channels of two pixels (blue, green, red, mask, twice). The
// channel steps are templates that run on int32_t and on these lanes alike; a step's result
// stays in 0..255 and no product it keeps passes 65535, so the lanes give the int32_t bytes.
using channel_lanes = uint16_t __attribute__((vector_size(16)));

// Blend toward a target made channel by channel: channels::channel(s_c, d_c).
template <class channels>
struct channel_blend {
  static uint32_t target(uint32_t d, uint32_t s) {
    uint32_t t = 0;
    for (int shift = 0; shift < 24; shift += 8)
      t |= uint32_t(channels::channel(pixel_channel(s, shift), pixel_channel(d, shift))) << shift;
    return t;
  }

  // The targets of d[0 .. count - 1] under s, four pixels at a time with SSE2. Their mask
  // bytes are left unspecified: the blend takes only the colour.
  static void targets(const uint32_t* d, const uint32_t* s, uint32_t* t, int count) {
    int done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; done + 4 <= count; done += 4) {
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + done));
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + done));
      const channel_lanes low = channels::channel(channel_lanes(_mm_unpacklo_epi8(sv, zero)),
                                                  channel_lanes(_mm_unpacklo_epi8(dv, zero)));
      const channel_lanes high = channels::channel(channel_lanes(_mm_unpackhi_epi8(sv, zero)),
                                                   channel_lanes(_mm_unpackhi_epi8(dv, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + done), _mm_packus_epi16(__m128i(low), __m128i(high)));
    }
#endif
    for (; done < count; ++done) t[done] = target(d[done], s[done]);
  }
};

// Blend toward a target made in a packed colour form: the bytes of item_bytes come from the
// item's form, the rest from the destination's.
template <uint32_t (*to_form)(uint32_t), uint32_t (*from_form)(uint32_t), uint32_t item_bytes>
struct form_blend {
  static uint32_t target(uint32_t d, uint32_t s) {
    return from_form((to_form(s) & item_bytes) | (to_form(d) & ~item_bytes));
  }
};

constexpr uint32_t form_hue_byte = 0xFF000000;
constexpr uint32_t form_saturation_byte = 0x00FF0000;
constexpr uint32_t form_level_byte = 0x0000FF00;

}  // namespace composite_rows
