/*
 * Maps dialog pop-up items to sources and fills one byte per pixel for the chosen source. Both
 * item lists share one array, the four-item list being its tail without uniform, so item numbers
 * shift by one between them. fill_source_row draws on the target row as read, the paper grain or
 * the clone source row.
 */
#include "effects/effect_sources.h"

#include <algorithm>
#include <iterator>

#include "brush/clone_source.h"
#include "effects/clone_source_rows.h"
#include "materials/paper.h"

namespace {

// The four-item list starts at paper_grain: item 1 of it is paper grain, item 1 of the five-item
// list is uniform.
constexpr effect_source five_item_list[] = {effect_source::uniform, effect_source::paper_grain, effect_source::mask,
                                            effect_source::image_luminance, effect_source::clone_luminance};
constexpr const effect_source* four_item_list = five_item_list + 1;
constexpr int16_t four_item_count = 4;

effect_source source_of_item(const effect_source* list, int16_t count, int16_t item) {
  // Out-of-range items, 0 included, read as the list's first source.
  return item >= 1 && item <= count ? list[item - 1] : list[0];
}

int16_t item_of_source(const effect_source* list, int16_t count, effect_source source) {
  // A source missing from the list, such as uniform in the four-item list, answers item 1.
  const effect_source* found = std::find(list, list + count, source);
  return found == list + count ? 1 : int16_t(found - list + 1);
}

void luminance_row(const uint32_t* pixels, int16_t count, uint8_t* bytes) {
  for (int16_t i = 0; i < count; ++i) bytes[i] = pixel_luminance(pixels[i]);
}

}  // namespace

effect_source source_of_five_item_list(int16_t item) {
  return source_of_item(five_item_list, int16_t(std::size(five_item_list)), item);
}
effect_source source_of_four_item_list(int16_t item) { return source_of_item(four_item_list, four_item_count, item); }
int16_t five_item_list_item(effect_source source) {
  return item_of_source(five_item_list, int16_t(std::size(five_item_list)), source);
}
int16_t four_item_list_item(effect_source source) { return item_of_source(four_item_list, four_item_count, source); }

effect_source usable_source(effect_source source) {
  // Any other source, and clone luminance with a clone source, passes through unchanged.
  return source == effect_source::clone_luminance && clone_source_image == nullptr ? effect_source::paper_grain
                                                                                   : source;
}

uint8_t pixel_luminance(uint32_t pixel) {
  const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  // The weights sum to 100, so white gives 255; pure red 0x00FF0000 gives 30 × 255 / 100 = 76,
  // truncated.
  return uint8_t((30 * red + 59 * green + 11 * blue) / 100);
}

bool fill_source_row(effect_source source, int16_t y, int16_t left, int16_t count, const uint32_t* target_row,
                     uint32_t* clone_row, uint8_t* bytes) {
  switch (source) {
    case effect_source::uniform:
      // Uniform writes no bytes and answers false, so the caller must not read them.
      return false;
    case effect_source::paper_grain:
      paper_grain_row(y, left, count, bytes);
      break;
    case effect_source::mask:
      // The mask source is each pixel's top byte.
      for (int16_t i = 0; i < count; ++i) bytes[i] = uint8_t(target_row[i] >> 24);
      break;
    case effect_source::image_luminance:
      luminance_row(target_row, count, bytes);
      break;
    case effect_source::clone_luminance:
      // The clone pixels are fetched into the scratch row, then reduced to luminance.
      fetch_source_row(y, left, count, clone_row);
      luminance_row(clone_row, count, bytes);
      break;
  }
  return true;
}
