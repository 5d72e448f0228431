// Hue, lightness (or value) and saturation forms of packed pixels.
//
// The 8-bit HLS form and the byte HSV form are packed: hue in bits 24-31, saturation in 16-23,
// lightness or value in 8-15, and the mask byte of the pixel they came from in 0-7, so that a
// conversion there and back keeps it. Hue runs around 256 steps: blue 0, red 85, green 170
// (171 in the HSV form). No pair of conversions is an exact inverse; each is exact as written.
#pragma once

#include <cstdint>

// Each field 0..4095; hue: blue 0, red 1365, green 2731.
struct hls12 {
  int16_t hue;
  int16_t saturation;
  int16_t lightness;
};

uint32_t rgb_to_hls(uint32_t pixel);
uint32_t hls_to_rgb(uint32_t hls);  // bits 0-7 of hls become the mask byte

void rgb_to_hls12(uint32_t pixel, hls12& out);
uint32_t hls12_to_rgb(const hls12& in);  // mask byte 0

uint32_t rgb_to_hsv8(uint32_t pixel);
uint32_t hsv8_to_rgb(uint32_t hsv);  // bits 0-7 of hsv become the mask byte
