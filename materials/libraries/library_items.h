// Library items: layer items (an image floater or a group of them) stored in a library container
// as FLOT records with their tiles in whole blocks, their friskets (QJKT) and, for top-level
// items, a 32 x 32 thumbnail (PICT); read back into new floaters, documents or groups.
//
// The library's kind chooses what the kind fields of the record carry: a portfolio item its
// place and composite method, a pattern its wrap settings, a nozzle its image hose grid.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "materials/libraries/library_container.h"

// The grid of an image hose as a nozzle record carries it.
struct nozzle_grid {
  int16_t counts[3];
  int16_t count_number;  // 1 to 3
  int16_t item_width;
  int16_t item_height;
  bool snap;
  bool mask;
};

// Stores the item (an image or a group of them) under the name. A top-level item replaces a
// top-level item of that name once the new one is stored, so a failed store loses nothing;
// members of a group are stored relative to (origin_h, origin_v), which a top-level group sets
// to its own top-left. A nozzle library takes the grid (none: zeros). No record, with message 11
// (no memory) or 246 (the file cannot hold it) shown once, on failure; the header stays
// consistent.
record_position write_library_floater(library_container* lib, cruiser* item, ConstStr255Param name, bool top_level,
                                      int16_t origin_h, int16_t origin_v, const nozzle_grid* grid = nullptr);

// The FLOT record at the position as a new floater (as_floater) or a new document named by
// new_item_name, or a new group; none when it cannot be read (message 249 when the record cannot
// be made, 19 when it is damaged). A nozzle record's grid goes to grid when given.
cruiser* read_library_floater(library_container* lib, bool top_level, record_position position, int16_t depth,
                              bool as_floater, nozzle_grid* grid = nullptr);

// Frees the item's records and blocks (a group's members too).
void free_floater_record(library_container* lib, record_position position, bool top_level);
void delete_floater_by_name(library_container* lib, ConstStr255Param name);

// The item in 32 x 32 pixels (mask, red, green, blue), letterboxed in white with mask 0; with
// with_mask the item's mask and opacity fade it to white. None without memory.
Handle make_item_thumbnail(cruiser* item, bool with_mask);
constexpr int16_t thumbnail_side = 32;
constexpr uint32_t thumbnail_margin = 0x00FF'FFFF;
