// The pyramid file's header: byte order and the checks a read header must pass.
#include "floaters/pyramid/pyramid_file.h"

#include <initializer_list>

#include "shell/fixed_math.h"

// Reverses the byte order of every multi-byte field in place, including each level entry, so the
// same call converts in either direction.
void swap_pyramid_header(pyramid_header* header) {
  for (uint32_t* word : {&header->magic, &header->header_size, &header->tile_block_size, &header->pyramid_resolution})
    swap_bytes4(word);
  for (uint32_t& word : header->reserved) swap_bytes4(&word);
  for (int16_t* half : {&header->level_count, &header->tile_side, &header->resolution_unit, &header->reserved_word})
    swap_bytes2(half);
  for (pyramid_level_entry& level : header->levels) {
    for (int16_t* half : {&level.height, &level.width, &level.tile_columns, &level.tile_rows}) swap_bytes2(half);
    swap_bytes4(&level.first_block);
  }
}

// A read header passes only if the magic number, header size, level count and tile size match, and
// every level has consistent sizes and tile counts and fits within the file.
bool pyramid_header_sound(const pyramid_header& header, uint64_t file_length) {
  if (header.magic != pyramid_magic || header.header_size != pyramid_header_bytes) return false;
  if (header.level_count < 1 || header.level_count > pyramid_most_levels) return false;
  if (header.tile_side != pyramid_tile_side || header.tile_block_size < pyramid_tile_bytes) return false;
  // The file length counted in whole tile blocks; a level's tiles must end at or before this
  // count.
  const uint64_t block_count = file_length / header.tile_block_size;
  for (int16_t i = 0; i < header.level_count; ++i) {
    const pyramid_level_entry& level = header.levels[i];
    // Level 0 needs a positive size; each later level must be exactly pyramid_half_of the level
    // before it.
    if (i == 0 ? level.height < 1 || level.width < 1
               : level.height != pyramid_half_of(header.levels[i - 1].height) ||
                     level.width != pyramid_half_of(header.levels[i - 1].width))
      return false;
    if (level.tile_columns != pyramid_tiles_of(level.width) || level.tile_rows != pyramid_tiles_of(level.height))
      return false;
    // Computed in 64 bits. first_block must be at least 1, so no level can start at block 0.
    const uint64_t tiles = uint64_t(level.tile_columns) * uint64_t(level.tile_rows);
    if (level.first_block < 1 || uint64_t(level.first_block) + tiles > block_count) return false;
  }
  return true;
}
