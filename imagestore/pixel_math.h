// Arithmetic on packed pixels: the dithered blend, its opposite, and the density mix.
//
// A packed pixel holds blue in bits 0-7, green in 8-15, red in 16-23 and the mask byte in
// 24-31. Weights are 16 bits (the low 16 bits of w): 0 stands for a, 65535 for b.
#pragma once

#include <algorithm>
#include <cstdint>

#include "imagestore/density_tables.h"
#include "imagestore/dither_noise.h"

constexpr uint32_t pixel_colour_bits = 0x00FFFFFF;
constexpr uint32_t pixel_mask_bits = 0xFF000000;

inline int32_t pixel_channel(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 255); }

namespace pixel_math_detail {

// The lowest `channels` bytes of a and b blended by half_weight (0..32767), rounded with the
// noise offset. An offset strictly inside (0, 32768) keeps each result between a's and b's byte.
template <int channels>
inline uint32_t blend_bytes_with_noise(uint32_t a, uint32_t b, int32_t half_weight, int32_t noise) {
  uint32_t result = 0;
  for (int shift = 0; shift < 8 * channels; shift += 8) {
    const int32_t ac = pixel_channel(a, shift);
    result |= uint32_t(ac + (((pixel_channel(b, shift) - ac) * half_weight + noise) >> 15)) << shift;
  }
  return result;
}

inline int32_t half_weight_of(uint32_t w) { return int32_t((w & 0xFFFF) >> 1); }

// The same by the 16-bit weight w with the next noise offset.
template <int channels>
inline uint32_t blend_bytes(uint32_t a, uint32_t b, uint32_t w) {
  return blend_bytes_with_noise<channels>(a, b, half_weight_of(w), next_dither_noise());
}

// a's density plus b's density scaled by w >> shift, back to a value through the inverse table.
// The tables come from a resource, so the density is held to the inverse table's bounds.
template <int shift>
inline uint32_t density_mix(uint32_t a, uint32_t b, uint32_t w) {
  const int16_t* density = density_tables.density;
  const int32_t weight = int32_t(w & 0xFFFF);
  const int32_t last = density_tables.inverse_count - 1;
  uint32_t result = 0;
  for (int channel = 0; channel < 24; channel += 8) {
    const int32_t mixed = density[pixel_channel(a, channel)] +
                          ((int32_t(density[pixel_channel(b, channel)]) * weight) >> shift);
    result |= uint32_t(density_tables.inverse[std::clamp(mixed, 0, last)]) << channel;
  }
  return result;
}

}  // namespace pixel_math_detail

// a moved toward b by w, dithered with the next noise offset; mask byte 0. w = 0 gives a's
// colour, 65534 and 65535 give b's.
inline uint32_t blend_pixels(uint32_t a, uint32_t b, uint32_t w) {
  return pixel_math_detail::blend_bytes<3>(a, b, w);
}

// The same for all four bytes, the mask byte included, with one noise offset.
inline uint32_t blend_pixels_argb(uint32_t a, uint32_t b, uint32_t w) {
  return pixel_math_detail::blend_bytes<4>(a, b, w);
}

// a moved away from b by w, each channel held to 0..255; no noise; mask byte 0.
inline uint32_t extrapolate_pixels(uint32_t a, uint32_t b, uint32_t w) {
  const int32_t w2 = int32_t((w & 0xFFFF) >> 1);
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t ac = pixel_channel(a, shift);
    const int32_t moved = ac - (((pixel_channel(b, shift) - ac) * w2) >> 15);
    result |= uint32_t(std::clamp(moved, 0, 255)) << shift;
  }
  return result;
}

// Layers b's dye over a: the result's density is a's plus b's times w / 65536. Mask byte 0.
inline uint32_t buildup_pixels(uint32_t a, uint32_t b, uint32_t w) {
  return pixel_math_detail::density_mix<16>(a, b, w);
}

// The same with w on a scale of 8192: 8192 adds b's whole density, 65535 nearly eight times it.
inline uint32_t buildup_pixels_fine(uint32_t a, uint32_t b, uint32_t w) {
  return pixel_math_detail::density_mix<13>(a, b, w);
}
