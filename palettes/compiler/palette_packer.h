// The palette packer: the palettes that a compile built (those with the build mark) packed into
// the resources the palette build reads at start-up, one "R5PA" a palette holding its records
// and one "R5PC" (or, for shadow shapes, "R5P8") a picture. Packing fills a pack in memory; the
// program's resource file changes only when the whole pack is committed.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/palette_records.h"
#include "toolbox/types.h"

constexpr ResType palette_resource_type = four_cc("R5PA"), picture_resource_type = four_cc("R5PC"),
                  grey_picture_resource_type = four_cc("R5P8");

struct packed_resource {
  ResType type;
  int16_t id;
  Str255 name;
  Handle data;
  bool owned;  // a block of the pack's own; otherwise the live record's picture
};

struct palette_pack {
  std::vector<packed_resource> resources;
  // The next new id of each picture type, and every id of that type the pack has given.
  int16_t next_picture_id, next_grey_id;
  std::vector<int16_t> picture_ids, grey_ids;
};
// Frees the blocks the pack owns and empties it.
void discard_palette_pack(palette_pack* pack);

// Packs every palette with the build mark, in list order, and clears the marks. False after a
// message when one could not be packed (memory, or its bytes differ from its computed size).
bool pack_all_palettes(palette_pack* pack);
// One palette: its "R5PA" stream and its pictures, with new picture ids counted from its
// number x 100 ("R5PC") and number x 100 + 1000 ("R5P8"), passing over every id the pack holds.
bool pack_palette(palette_record* palette, palette_pack* pack);
// The bytes of a palette's "R5PA" resource, as packing computes it before writing.
Size packed_palette_size(palette_record* palette);

// Removes every "R5PA", "R5P8" and "R5PC" resource of the current resource file.
void remove_palette_resources();
// Replaces the palette resources of the current resource file by the pack's, with the standard
// button pieces when a compile captured them, and updates the file.
void commit_palette_pack(palette_pack* pack, bool write_button_pieces);
