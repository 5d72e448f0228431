/*
 * Keeps the one colour set in a single relocatable block and answers lookups on it: by exact
 * colour, by exact name, and by nearest colour using squared RGB distance. Records come first and
 * names after. Appending grows the block, slides the name area up one record, and moves every name
 * offset with it, so offsets always count from the block's start. Every pointer into the block is
 * fetched again through block_bytes after a resize, because the block may move. Mapping an image
 * reads, rewrites and writes each row of the area through one scratch row.
 */
#include "materials/colour_sets/colour_set.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "toolbox/memory.h"

color_set_record color_set;
colour_set_neighbours_table colour_set_neighbours;

namespace {

// The RGB part of a 32-bit pixel; map_image_through_color_set keeps the top byte apart as the
// mask.
constexpr uint32_t colour_bits = 0x00FFFFFF;

char* block_bytes() { return reinterpret_cast<char*>(*color_set.swatches); }

// Squared Euclidean distance over the three channels, at most 3 × 255² = 195075, so it fits easily
// in 32 bits.
int32_t colour_distance(uint32_t a, uint32_t b) {
  const int32_t dr = int32_t((a >> 16) & 255) - int32_t((b >> 16) & 255);
  const int32_t dg = int32_t((a >> 8) & 255) - int32_t((b >> 8) & 255);
  const int32_t db = int32_t(a & 255) - int32_t(b & 255);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

colour_set_grid held_to_ranges(colour_set_grid grid) {
  grid.rows = std::clamp<int16_t>(grid.rows, 1, most_grid_cells);
  grid.cols = std::clamp<int16_t>(grid.cols, 1, most_grid_cells);
  grid.width = std::clamp<int16_t>(grid.width, 1, most_swatch_side);
  grid.height = std::clamp<int16_t>(grid.height, 1, most_swatch_side);
  grid.text_height = std::clamp<int16_t>(grid.text_height, 0, most_swatch_side);
  grid.spacing = std::clamp<int16_t>(grid.spacing, 0, most_swatch_side);
  return grid;
}

color_swatch* swatch_at(int16_t i) { return reinterpret_cast<color_swatch*>(block_bytes()) + i; }

const char* swatch_name(const color_swatch& swatch) { return block_bytes() + swatch.name_at; }

bool append_swatch(const char* name, uint32_t color, uint32_t alternate, bool with_variability) {
  if (color_set.swatches == nullptr || color_set.count >= most_swatches) return false;
  const Size old_size = GetHandleSize(color_set.swatches);
  const Size name_bytes = Size(std::strlen(name)) + 1;
  SetHandleSize(color_set.swatches, old_size + swatch_record_size + name_bytes);
  if (MemError() != noErr) return false;
  // The name area moves up by one record, and every name position with it.
  char* bytes = block_bytes();
  const Size records_end = Size(color_set.count) * swatch_record_size;
  std::memmove(bytes + records_end + swatch_record_size, bytes + records_end, size_t(old_size - records_end));
  for (int16_t i = 0; i < color_set.count; ++i) swatch_at(i)->name_at += swatch_record_size;
  color_swatch* added = swatch_at(color_set.count);
  *added = {};
  // The old contents ended at old_size and have moved up by one record, so the free tail for the
  // name starts at old_size plus one record.
  added->name_at = uint32_t(old_size + swatch_record_size);
  std::memcpy(bytes + added->name_at, name, size_t(name_bytes));
  added->color = color;
  added->alternate = alternate;
  if (with_variability) {
    const colour_variability v = colour_set_neighbours.brush_variability();
    added->hue_variability = v.hue;
    added->saturation_variability = v.saturation;
    added->lightness_variability = v.lightness;
  }
  ++color_set.count;
  return true;
}

bool find_swatch_by_color(uint32_t color, color_swatch* out) {
  // Stored colours are compared with the argument's RGB part only, so a stored colour matches only
  // if its top byte is zero; the first match wins.
  if (color_set.swatches == nullptr) return false;
  for (int16_t i = 0; i < color_set.count; ++i)
    if (swatch_at(i)->color == (color & colour_bits)) {
      *out = *swatch_at(i);
      return true;
    }
  return false;
}

bool find_swatch_by_name(const char* name, color_swatch* out) {
  if (color_set.swatches == nullptr) return false;
  for (int16_t i = 0; i < color_set.count; ++i)
    if (std::strcmp(swatch_name(*swatch_at(i)), name) == 0) {
      *out = *swatch_at(i);
      return true;
    }
  return false;
}

int16_t find_nearest_swatch(uint32_t color, uint8_t* exact) {
  if (color_set.swatches == nullptr) return -1;
  int16_t nearest = -1;
  int32_t least = 0;
  for (int16_t i = 0; i < color_set.count; ++i) {
    const int32_t distance = colour_distance(swatch_at(i)->color, color);
    // The first swatch is taken whatever its distance; after that only a strictly smaller distance
    // replaces it, so ties keep the earlier index.
    if (nearest < 0 || distance < least) {
      nearest = i;
      least = distance;
    }
  }
  *exact = nearest >= 0 && least == 0;
  return nearest;
}

bool nearest_swatch_color_and_name(uint32_t color, uint8_t* exact, uint32_t* nearest, char* name) {
  *nearest = 0;
  name[0] = 0;
  if (color_set.swatches == nullptr || color_set.count == 0) return false;
  // With a block and a nonzero count the index is never -1; name must have room for the whole name
  // and its terminator.
  const color_swatch& swatch = *swatch_at(find_nearest_swatch(color, exact));
  *nearest = swatch.color;
  std::strcpy(name, swatch_name(swatch));
  return true;
}

// A negative n compares nothing and so reports equal.
bool bytes_equal(const char* a, const char* b, int16_t n) { return std::memcmp(a, b, size_t(std::max<int16_t>(n, 0))) == 0; }

void map_image_through_color_set(image_record* image, const Rect& area) {
  const int16_t width = int16_t(area.right - area.left);
  if (width <= 0) return;
  Ptr row = NewPtr(Size(width) * 4);
  if (row == nullptr) return;
  auto* pixels = reinterpret_cast<uint32_t*>(row);
  // Caches the last key found in the set; the start value has a top byte that no masked key has,
  // so the first pixel always searches.
  uint32_t matched_key = 0xFFFFFFFF, replacement = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, area.left, width, pixels);
    for (int16_t x = 0; x < width; ++x) {
      const uint32_t key = pixels[x] & colour_bits;
      if (key != matched_key) {
        color_swatch swatch;
        // A colour with no swatch is left as it is and leaves the cache alone, so each unmatched
        // pixel searches the whole set again.
        if (!find_swatch_by_color(key, &swatch)) continue;
        matched_key = key;
        replacement = swatch.alternate;
      }
      // The pixel keeps its top byte and ORs the swatch's alternate into the rest.
      pixels[x] = (pixels[x] & 0xFF000000) | replacement;
    }
    write_pixel_row(&image->image_grid, y, area.left, width, pixels);
  }
  DisposePtr(row);
}

void replace_colour_set_block(Handle block, int16_t count) {
  // The set takes ownership of the block handed in and disposes of the one it held.
  if (color_set.swatches != nullptr) DisposeHandle(color_set.swatches);
  color_set.swatches = block;
  color_set.count = count;
}
