// The flood fill engine: the region a fill (or a colour selection) acts on. From a seed pixel it
// marks every 4-connected pixel that matches the seed under the match mode, inside a limiting
// rectangle, in a map of one bit a pixel, and keeps the bounding box of what it marked. One fill
// runs at a time, so the state is one global record.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// How a pixel matches the seed.
enum : int16_t {
  match_exact_colour = 1,
  match_colour_range = 2,  // the colour selection's range (color_in_range)
  match_mask_above = 3,    // the mask byte above the threshold (0)
  match_exact_mask = 4,
};

struct fill_state_record {
  image_record* image = nullptr;     // the pixels searched and changed
  image_record* document = nullptr;  // the document that holds them
  Rect limits{};                     // the search never leaves it (bottom and right exclusive)
  Rect bounds{};                     // the bounding box of the marked pixels
  Point seed{};                      // the clicked pixel (the centre of a gradation)
  uint32_t seed_colour = 0;          // its colour bytes, mask byte 0
  uint32_t seed_mask = 0;            // its mask byte in bits 24-31
  uint8_t overflow = 0;              // a span was dropped: the work stack was full
  uint8_t* map = nullptr;            // bit x % 8 of byte x / 8 of row y, least significant first
  int32_t map_row_bytes = 0;
};
extern fill_state_record fill_state;
extern int16_t fill_match_mode;  // 2 at start

constexpr int32_t fill_stack_entries = 10000;
constexpr Size fill_stack_bytes = fill_stack_entries * 6 * 2;  // six i16 values an entry
constexpr Size fill_head_room = 248000;
constexpr int16_t fill_wait_dialog = 43;
constexpr uint32_t fill_wait_ticks = 120;

// The colour selection's region: the current document whole, with the colour-range match.
void set_fill_region_to_image();
// The map for the fill image and the work stack; the tile store first gives memory back when
// memory is short. False (nothing kept) when they cannot be had.
bool alloc_fill_maps();
void free_fill_maps();
// Marks the connected region of the seed, which lies inside the limits and the image.
// Command-period stops the search with what it marked so far.
void flood_fill(int16_t x, int16_t y);
// Marks every pixel of the filled bounds in the colour range, connected or not.
void mark_matching_pixels();
// The marked pixels of the filled bounds get mask byte 0 (open to change); false when the row
// buffer cannot be had.
bool apply_fill_map_mask();
// The bit of pixel x in a map row.
inline bool fill_map_test(const uint8_t* map_row, int32_t x) { return (map_row[x >> 3] >> (x & 7)) & 1; }
inline const uint8_t* fill_map_row(int32_t y) { return fill_state.map + y * fill_state.map_row_bytes; }
