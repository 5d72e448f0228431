// The pyramid file: a header block and then, level after level, one block per 120 x 120 tile.
//
// Big-endian throughout. Block k begins at k x tile_block_size; block 0 holds the 416-byte
// header and zeros. Each tile block holds the tile's 14,400 pixels row by row, each a 32-bit
// packed pixel (mask, red, green, blue from the top byte), then zeros to the block's end. A
// level's tiles are stored row of tiles by row of tiles from its first tile block; level 0
// starts at block 1 and every further level is half the size of the one before, rounded up.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t pyramid_most_levels = 10;
constexpr int16_t pyramid_tile_side = 120;
constexpr uint32_t pyramid_header_bytes = 416;
constexpr uint32_t pyramid_block_bytes = 57'856;  // what the writer uses: 113 x 512
constexpr uint32_t pyramid_tile_bytes = 57'600;   // the pixels of one tile
constexpr uint32_t pyramid_magic = 0x5059'5241;   // "PYRA"
constexpr uint32_t pyramid_default_resolution = 300u << 16;

// One level: its size in pixels, its tiles, and the block of its first tile (-1 for a level
// built in memory).
struct pyramid_level_entry {
  int16_t height;
  int16_t width;
  int16_t tile_columns;
  int16_t tile_rows;
  uint32_t first_block;
};

// The header block as the file lays it out (every field at its natural alignment, so the
// record has the file's 416 bytes); swap_pyramid_header turns it between the file's byte order
// and the machine's.
struct pyramid_header {
  uint32_t magic;
  uint32_t header_size;
  int16_t level_count;
  int16_t tile_side;
  uint32_t tile_block_size;
  pyramid_level_entry levels[pyramid_most_levels];
  uint8_t path[256];  // the full path the writer gave, length-prefixed; not read back
  uint32_t pyramid_resolution;  // of level 0, 16.16 pixels per inch; 0 reads as 300.0
  int16_t resolution_unit;      // 1 per inch, 2 per centimetre (how it is shown); 0 reads as 1
  int16_t reserved_word;
  uint32_t reserved[4];
};
static_assert(sizeof(pyramid_header) == pyramid_header_bytes);
static_assert(offsetof(pyramid_header, levels) == 16 && offsetof(pyramid_header, path) == 136);
static_assert(offsetof(pyramid_header, pyramid_resolution) == 392 && offsetof(pyramid_header, reserved) == 400);

// In place, either way: the 32-bit and 16-bit fields and each level entry's; the path's bytes
// stay as they are.
void swap_pyramid_header(pyramid_header* header);

// The tiles of a side of n pixels.
inline int16_t pyramid_tiles_of(int16_t n) { return int16_t((int32_t(n) + pyramid_tile_side - 1) / pyramid_tile_side); }
// The side of the next level.
inline int16_t pyramid_half_of(int16_t n) { return int16_t((int32_t(n) + 1) / 2); }

// A header (machine order) that a file of file_length bytes can hold: the magic, size 416, 1 to
// 10 levels, tile side 120, blocks of at least one tile, level 0 of 1 to 32,767 pixels a side,
// each further level half the one before, each level's tile counts, and every tile block of
// every level inside the file and after the header block.
bool pyramid_header_sound(const pyramid_header& header, uint64_t file_length);
