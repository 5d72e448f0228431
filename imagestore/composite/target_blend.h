// The last step of a target method's row: each destination pixel blended toward its target by
// the pixel's weight, rounded with the pixel's own noise offset; the mask byte stays.
//
// blend_toward_targets_plain is the blend as written, pixel by pixel. blend_toward_targets
// gives the same bytes four pixels at a time with SSE2 (the x86-64 baseline) where the noise
// offsets fit 15 bits, as the table's always do, and falls back to the plain form for the rest
// of the block, for other noise and on targets without SSE2.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The weight of item pixel s over destination pixel d.
template <composite_variant variant, bool applies_opacity>
inline uint32_t pixel_weight(uint32_t s, uint32_t d, uint32_t opacity) {
  if constexpr (variant == composite_variant::whole) {
    return applies_opacity ? opacity : 65535;
  } else {
    const uint32_t w16 = weight16<variant>(s >> 24, d >> 24);
    return applies_opacity ? (w16 * opacity) >> 16 : w16;
  }
}

// Pixels first .. count - 1 of the block: d[i] toward t[i], weighed by the item pixel s[i] over
// d[i], with noise[i].
template <composite_variant variant, bool applies_opacity>
void blend_toward_targets_plain(uint32_t* d, const uint32_t* s, const uint32_t* t,
                                const int32_t* noise, int first, int count, uint32_t opacity) {
  for (int i = first; i < count; ++i) {
    const int32_t half_weight =
        pixel_math_detail::half_weight_of(pixel_weight<variant, applies_opacity>(s[i], d[i], opacity));
    d[i] = pixel_math_detail::blend_bytes_with_noise<3>(d[i], t[i], half_weight, noise[i]) |
           (d[i] & pixel_mask_bits);
  }
}

#if defined(__SSE2__)

namespace sse2 {

// The half weights ((W & 0xFFFF) >> 1) of four pixels, one in each 32-bit lane. Every factor
// fits 9 bits, so one multiply-add of 16-bit halves (the upper ones 0) is the 32-bit product;
// (W16 x opacity) >> 16 is the high half of the unsigned 16-bit product, W16 being below 65536.
template <composite_variant variant, bool applies_opacity>
inline __m128i half_weights(__m128i s, __m128i d, __m128i opacity16) {
  if constexpr (variant == composite_variant::whole) {
    return _mm_srli_epi32(applies_opacity ? _mm_srli_epi32(_mm_slli_epi32(opacity16, 16), 16)
                                          : _mm_set1_epi32(65535),
                          1);
  } else {
    constexpr int source_part = int(variant) / 3, dest_part = int(variant) % 3;
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i sm = _mm_srli_epi32(s, 24), dm = _mm_srli_epi32(d, 24);
    const __m128i source_factor = source_part == 0   ? _mm_sub_epi32(byte, sm)
                                  : source_part == 1 ? sm
                                                     : _mm_set1_epi32(257);
    const __m128i dest_factor = dest_part == 0   ? _mm_set1_epi32(257)
                                : dest_part == 1 ? dm
                                                 : _mm_sub_epi32(byte, dm);
    const __m128i w16 = _mm_madd_epi16(source_factor, dest_factor);
    return _mm_srli_epi32(applies_opacity ? _mm_mulhi_epu16(w16, opacity16) : w16, 1);
  }
}

// The four channels of one pixel of diff (t - d, 16 bits, as unpacked) with (1) beside each,
// times (half weight, noise) of the pixel: diff x half weight + noise, shifted down by 15.
inline __m128i moved_by(__m128i diff_with_one, __m128i weight_and_noise) {
  return _mm_srai_epi32(_mm_madd_epi16(diff_with_one, weight_and_noise), 15);
}

// d[i .. i + 3] toward t[i .. i + 3] (s[i .. i + 3] when the item is the target). The mask
// byte's difference is cleared, so it moves by noise >> 15, which is 0.
template <composite_variant variant, bool applies_opacity, bool item_is_target>
inline void blend_four(uint32_t* d, const uint32_t* s, const uint32_t* t, const int32_t* noise,
                       __m128i opacity16) {
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const __m128i colour_words = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i tv = item_is_target ? sv : _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  const __m128i nv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(noise));
  const __m128i weight_and_noise =
      _mm_or_si128(half_weights<variant, applies_opacity>(sv, dv, opacity16), _mm_slli_epi32(nv, 16));
  const __m128i d_low = _mm_unpacklo_epi8(dv, zero), d_high = _mm_unpackhi_epi8(dv, zero);
  const __m128i diff_low = _mm_and_si128(_mm_sub_epi16(_mm_unpacklo_epi8(tv, zero), d_low), colour_words);
  const __m128i diff_high = _mm_and_si128(_mm_sub_epi16(_mm_unpackhi_epi8(tv, zero), d_high), colour_words);
  const __m128i moved_low =
      _mm_packs_epi32(moved_by(_mm_unpacklo_epi16(diff_low, one), _mm_shuffle_epi32(weight_and_noise, 0x00)),
                      moved_by(_mm_unpackhi_epi16(diff_low, one), _mm_shuffle_epi32(weight_and_noise, 0x55)));
  const __m128i moved_high =
      _mm_packs_epi32(moved_by(_mm_unpacklo_epi16(diff_high, one), _mm_shuffle_epi32(weight_and_noise, 0xAA)),
                      moved_by(_mm_unpackhi_epi16(diff_high, one), _mm_shuffle_epi32(weight_and_noise, 0xFF)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_packus_epi16(_mm_add_epi16(d_low, moved_low), _mm_add_epi16(d_high, moved_high)));
}

}  // namespace sse2

#endif

// The block d[0 .. count - 1] toward t, as blend_toward_targets_plain gives it. noise_fits: every
// offset lies in 0..32767 (dither_noise_fits_15_bits), so that a (half weight, noise) pair fits
// a multiply-add of 16-bit halves and each blended byte stays between d's and t's.
template <composite_variant variant, bool applies_opacity>
void blend_toward_targets(uint32_t* d, const uint32_t* s, const uint32_t* t, const int32_t* noise,
                          int count, uint32_t opacity, bool noise_fits) {
  int done = 0;
#if defined(__SSE2__)
  if (noise_fits) {
    const __m128i opacity16 = _mm_set1_epi16(int16_t(opacity));
    const auto blend_fours = [&]<bool item_is_target>() {
      for (; done + 4 <= count; done += 4)
        sse2::blend_four<variant, applies_opacity, item_is_target>(d + done, s + done, t + done, noise + done,
                                                                   opacity16);
    };
    if (t == s)
      blend_fours.template operator()<true>();
    else
      blend_fours.template operator()<false>();
  }
#else
  (void)noise_fits;
#endif
  blend_toward_targets_plain<variant, applies_opacity>(d, s, t, noise, done, count, opacity);
}

}  // namespace composite_rows
