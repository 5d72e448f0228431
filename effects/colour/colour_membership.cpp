/*
 * Builds 4096-entry weight tables for the hue, saturation and lightness windows around a key
 * colour, from window sizes that window_of_sliders converts from dialog values.
 */
#include "effects/colour/colour_membership.h"

#include "toolbox/fixmath.h"

Fixed soft_edge(Fixed t) {
  const Fixed t2 = FixMul(t, t);
  const Fixed t3 = FixMul(t2, t);
  return 2 * t3 - 3 * t2 + 0x10000;
}

Fixed window_weight(int32_t d, membership_window w) {
  const int32_t e = w.extent, f = w.feather;
  if (d < -(e + f) || d > e + f) return 0;
  // The full-weight band exists only when the feather is smaller than the extent.
  if (f - e < d && d < e - f) return 0x10000;
  if (f == 0) return 0;
  // t runs from 0 to 1 across the band from e - f to e + f. Example: with extent 819 and feather
  // 819, d = 819 gives t = 0.5 and a weight of 0.5.
  if (d > 0) return soft_edge(FixRatio(int16_t(d - (e - f)), int16_t(2 * f)));
  return soft_edge(FixRatio(int16_t((f - e) - d), int16_t(2 * f)));
}

void build_membership_tables(membership_tables& tables, uint32_t key_colour, membership_window hue,
                             membership_window saturation, membership_window lightness) {
  hls12 key;
  rgb_to_hls12(key_colour, key);
  for (int32_t i = 0; i < 4096; ++i) {
    // The hue distance wraps into -2047..2048, so hues on either side of 0 are near each other.
    int32_t around = (i - key.hue) & 0xFFF;
    if (around > 2048) around -= 4096;
    tables.hue[i] = window_weight(around, hue);
    tables.saturation[i] = window_weight(i - key.saturation, saturation);
    tables.lightness[i] = window_weight(i - key.lightness, lightness);
  }
}

membership_window window_of_sliders(Fixed extent, Fixed feather) {
  // The extent scales 2.0 to 8190 units, and the feather is taken as a fraction of the extent
  // before scaling.
  return {int16_t((int64_t(extent) * 4095) >> 16), int16_t((int64_t(FixMul(feather, extent)) * 4095) >> 16)};
}
