/*
 * Keeps the colour range as global bounds plus one block of four 256-entry tables, and answers
 * whether a colour lies in that range. A sampling calls start_color_range on one colour and
 * widen_color_range on each further one. It then calls find_hue_range to turn the marked hues into
 * hue bounds, and build_color_range_tables to fill the membership tables that color_in_range
 * reads. Each step of the sampling, and the test itself, does nothing (the test answers false)
 * until alloc_color_range_tables has made the block; free_color_range_tables returns to that
 * state.
 */
#include "masks/color_range/color_range.h"

#include <algorithm>
#include <cstring>

#include "imagestore/colour_forms.h"
#include "masks/color_range/trace_to_friskets.h"
#include "toolbox/memory.h"

color_range_bounds color_range;
uint8_t* color_range_tables = nullptr;

namespace {

struct packed_hls {
  int16_t hue, saturation, lightness;
};

packed_hls hls_of(uint32_t rgb) {
  const uint32_t hls = rgb_to_hls(rgb);
  // rgb_to_hls packs hue in the top byte, then saturation, then lightness, so each field comes out
  // as 0..255.
  return {int16_t(hls >> 24), int16_t((hls >> 16) & 255), int16_t((hls >> 8) & 255)};
}

// Block layout: the marks at offset 0, then hue, saturation and lightness membership, 256 bytes
// each.
uint8_t* hue_membership() { return color_range_tables + color_range_table_bytes; }
uint8_t* saturation_membership() { return color_range_tables + 2 * color_range_table_bytes; }
uint8_t* lightness_membership() { return color_range_tables + 3 * color_range_table_bytes; }

void widen(int16_t value, int16_t& low, int16_t& high) {
  low = std::min(low, value);
  high = std::max(high, value);
}

void fill_membership(uint8_t* table, int16_t low, int16_t high) {
  // Entry v is 1 exactly when low <= v <= high, so a low above high leaves the table all zeros.
  for (int32_t v = 0; v < color_range_table_bytes; v++) table[v] = v >= low && v <= high;
}

}  // namespace

uint8_t* hue_marks() { return color_range_tables; }

bool alloc_color_range_tables() {
  // The block is made at most once; a repeated call keeps it but still resets the traced frisket
  // counters.
  if (!color_range_tables)
    color_range_tables = reinterpret_cast<uint8_t*>(NewPtrClear(Size(4) * color_range_table_bytes));
  reset_traced_frisket_counters();
  return color_range_tables != nullptr;
}

void free_color_range_tables() {
  if (color_range_tables) DisposePtr(reinterpret_cast<Ptr>(color_range_tables));
  color_range_tables = nullptr;
}

void start_color_range(uint32_t rgb) {
  if (!color_range_tables) return;
  const packed_hls c = hls_of(rgb);
  color_range = {c.hue, c.hue, 0, c.saturation, c.saturation, c.lightness, c.lightness};
  std::memset(hue_marks(), 0, color_range_table_bytes);
  // Unlike widen_color_range, the first sample marks its hue even when it is black, white or grey.
  hue_marks()[c.hue] = 1;
}

void widen_color_range(uint32_t rgb) {
  if (!color_range_tables) return;
  const packed_hls c = hls_of(rgb);
  // Lightness 0 or 255 leaves saturation and hue alone, since color_in_range accepts those
  // lightnesses without reading either.
  if (c.lightness > 0 && c.lightness < 255) {
    if (c.saturation > 0) hue_marks()[c.hue] = 1;
    widen(c.saturation, color_range.saturation_low, color_range.saturation_high);
  }
  widen(c.lightness, color_range.lightness_low, color_range.lightness_high);
}

// The hues form a circle here: a run of unmarked hues may pass from 255 on through 0.
void find_hue_range() {
  if (!color_range_tables) return;
  const uint8_t* marks = hue_marks();
  // best_start and best_length hold the longest gap that ends before a marked hue; gap_start is
  // the start of the current gap, or -1 while on marked hues.
  int32_t best_start = 0, best_length = 0, gap_start = -1;
  bool any_unmarked = false;
  for (int32_t h = 0; h < 256; h++) {
    if (!marks[h]) {
      any_unmarked = true;
      if (gap_start < 0) gap_start = h;
      continue;
    }
    if (gap_start >= 0 && h - gap_start > best_length) {
      best_start = gap_start;
      best_length = h - gap_start;
    }
    gap_start = -1;
  }
  auto set = [](int32_t low, int32_t high, uint8_t wraps) {
    color_range.hue_low = int16_t(low);
    color_range.hue_high = int16_t(high);
    color_range.hue_wraps = wraps;
  };
  // Every hue is marked, which gives the full range without wrap.
  if (!any_unmarked) return set(0, 255, 0);
  if (gap_start >= 0) {
    // The trailing gap runs on through 0 into the unmarked hues before the first marked one.
    int32_t length = 256 - gap_start;
    // gap_start is 0 only when no hue is marked; otherwise this count stops at the first marked
    // hue.
    if (gap_start > 0)
      for (int32_t h = 0; !marks[h]; h++) length++;
    if (length > best_length) {
      best_start = gap_start;
      best_length = length;
    }
    // No hue is marked, which gives bounds 0..0 without wrap.
    if (best_length == 256) return set(0, 0, 0);
    // The longest gap lies inside 0..255, so a wrapped range excludes exactly its hues.
    if (best_start + best_length < 256) return set(best_start - 1, best_start + best_length, 1);
    // Example: with hues 10..20 marked, the trailing gap from 21 plus hues 0..9 gives best (21,
    // 245); 21 + 245 >= 256, so the bounds are 10..20 without wrap.
    return set(best_start + best_length - 256, best_start - 1, 0);
  }
  // Hue 255 is marked. A longest gap starting at 0 leaves a plain range from the first marked hue
  // to 255. Any other gap is cut out by a wrap: with 0..5 and 250..255 marked, the gap 6..249
  // gives bounds 5 and 250 with wrap.
  if (best_start == 0) return set(best_length, 255, 0);
  set(best_start - 1, best_start + best_length, 1);
}

void build_color_range_tables() {
  if (!color_range_tables) return;
  fill_membership(lightness_membership(), color_range.lightness_low, color_range.lightness_high);
  fill_membership(saturation_membership(), color_range.saturation_low, color_range.saturation_high);
  uint8_t* hues = hue_membership();
  // A wrapped range keeps both bound hues themselves; only the hues strictly between them are out.
  for (int32_t h = 0; h < 256; h++)
    hues[h] = color_range.hue_wraps ? !(h > color_range.hue_low && h < color_range.hue_high)
                                    : h >= color_range.hue_low && h <= color_range.hue_high;
}

bool color_in_range(uint32_t rgb) {
  if (!color_range_tables) return false;
  const packed_hls c = hls_of(rgb);
  // Lightness is tested first. Black and white then pass, and greys pass once saturation holds, so
  // the hue table is read only for coloured pixels.
  if (!lightness_membership()[c.lightness]) return false;
  if (c.lightness == 0 || c.lightness == 255) return true;
  if (!saturation_membership()[c.saturation]) return false;
  if (c.saturation == 0) return true;
  return hue_membership()[c.hue];
}
