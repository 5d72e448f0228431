// What the tile store asks of parts of the program that are built after it. Each owner installs
// its procedure at start-up; until one is installed the store does without it, as noted.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct image_record;
struct tile_grid;

struct tile_store_neighbours {
  // The undo store frees its oldest record; false when there was none. Unset: false.
  bool (*purge_oldest_undo)() = answers<false>;
  // The tiles of the owner's undo and redo records and layer items, of every other document,
  // of the clipboard floater and of the image hose (owner may be none); sets *grid_counted
  // when the given grid is among them. Unset: none.
  int32_t (*count_more_tiles)(const image_record* owner, const tile_grid* grid, bool* grid_counted) =
      answers<int32_t{0}>;
  // The preferences record: the scratch volume's name (empty: none) and bit 0 of the option
  // flags, which halves the pool's target. Unset: no volume, the whole target.
  void (*scratch_volume_name)(StringPtr name) = [](StringPtr name) { name[0] = 0; };
  bool (*half_pool_target)() = answers<false>;
  // The start-up's big-memory flag (more than 7,000,000 bytes could be had). Unset: false.
  bool (*big_memory)() = answers<false>;
};

extern tile_store_neighbours tile_neighbours;
