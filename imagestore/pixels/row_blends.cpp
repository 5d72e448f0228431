// Whole rows of packed pixels blended onto others.
#include "imagestore/pixels/row_blends.h"

#include <algorithm>
#include <cmath>

#include "imagestore/density_tables.h"
#include "imagestore/pixel_math.h"
#include "toolbox/memory.h"

// Written by other code. Any change to it makes the next blend_row_by_curve rebuild the table.
int32_t curve_setting = 0;

namespace {

constexpr int curve_entries = 256;

// The curve lives from its first use to the end of the program.
uint16_t* blend_curve = nullptr;
// -1 matches no setting in 0..65535, so the first blend always builds the table.
int32_t curve_built_for = -1;

}  // namespace

void blend_row_pixels(uint32_t* destination, const uint32_t* source, int16_t count, uint16_t weight) {
  // blend_pixels gives every result pixel a mask byte of 0.
  for (int16_t i = 0; i < count; ++i) destination[i] = blend_pixels(destination[i], source[i], weight);
}

void blend_row_pixels_keep_mask(uint32_t* destination, const uint32_t* source, int16_t count, uint16_t weight) {
  // The destination's mask byte is ORed back onto the colour-only blend.
  for (int16_t i = 0; i < count; ++i)
    destination[i] = (destination[i] & pixel_mask_bits) | blend_pixels(destination[i], source[i], weight);
}

const uint16_t* build_blend_curve() {
  // The block is allocated only once and is reused on each rebuild.
  if (blend_curve == nullptr) blend_curve = reinterpret_cast<uint16_t*>(NewPtr(curve_entries * sizeof(uint16_t)));
  if (blend_curve == nullptr) return nullptr;
  // (k / 64)^e scaled by 256 / 0.265625^e: 256 x (k / 17)^e, which is 256 at k = 17.
  const double exponent = (curve_setting >= 65535 ? 65536 : curve_setting) / 65536.0;
  for (int k = 1; k <= 64; ++k) {
    const uint16_t value = uint16_t(256.0 * std::pow(k / 17.0, exponent));
    // Entries 4k-4 to 4k-1 share one value, so mask byte m reads k = m / 4 + 1. With setting 65535
    // (exponent 1), byte 0 gives 15 and byte 255 gives 963. With setting 0, every entry is 256.
    std::fill_n(blend_curve + 4 * k - 4, 4, value);
  }
  curve_built_for = curve_setting;
  return blend_curve;
}

void blend_row_by_curve(uint32_t* destination, const uint32_t* source, int16_t count, int16_t stride) {
  // The table is rebuilt when the setting has changed since the last build or was never allocated.
  if (curve_setting != curve_built_for || blend_curve == nullptr) build_blend_curve();
  const int16_t* density = density_tables.density;
  if (blend_curve == nullptr || density == nullptr) return;
  const int32_t last = density_tables.inverse_count - 1;
  // The index runs in int32, so count × stride cannot overflow int16.
  for (int32_t i = 0; i < int32_t(count) * stride; i += stride) {
    const uint32_t from = source[i];
    // An all-zero source pixel, mask byte included, leaves its destination pixel untouched.
    if (from == 0) continue;
    const int32_t strength = blend_curve[from >> 24];
    uint32_t to = destination[i] & pixel_mask_bits;
    for (int shift = 0; shift < 24; shift += 8) {
      // The strength works on a scale where 256 adds the source's whole density. For example, a
      // strength of 128 adds half of each channel's source density to the destination's.
      const int32_t mixed = ((density[pixel_channel(from, shift)] * strength) >> 8) +
                            density[pixel_channel(destination[i], shift)];
      // The sum is clamped to the inverse table's entries, because the tables come from a
      // resource.
      to |= uint32_t(density_tables.inverse[std::clamp(mixed, 0, last)]) << shift;
    }
    destination[i] = to;
  }
}
