// The brush methods: what a dab does to the pixels under it, and the choice of the three
// procedures every dab goes through. The engine does not branch on the method while painting;
// select_span_procs fills the three slots from the method and the current document's state.
#pragma once

#include <cstdint>

#include "brush/span_procs/span_procedures.h"
#include "toolbox/types.h"

struct dab_record;
struct image_record;
struct tile_buffer;

// A store writes one dab (its origin at position) into the target's tiles.
using store_procedure = void (*)(Handle dab, Point position, image_record* target);
// A walker walks the dab's runs inside one tile and calls span_proc per run. tile_pos is the
// dab's top left relative to the tile's; (x0, y0) the tile's origin in the image. The wet walker
// gets the wet tile as tile and the image tile under it as image_tile; the others get none there.
using row_procedure = void (*)(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                               int16_t x0, int16_t y0, image_record* target);

extern store_procedure store_proc;
extern row_procedure row_proc;
extern span_procedure span_proc;

enum class store_kind : uint8_t { plain, clone, wet, move };
enum class walker_kind : uint8_t { none, plain, grain, clone, clone_grain, clone_displaced, wet };

struct brush_method_info {
  int8_t group;     // 1..7 in the method-category pop-up
  int8_t position;  // 1.. inside the group
  store_kind store;
  walker_kind walker;
};
constexpr int16_t brush_method_count = 34;
// The entry of a method 1..34.
const brush_method_info& brush_method_entry(int16_t method);
// The method at a position of a group, or 0 when there is none.
int16_t brush_method_at(int8_t group, int8_t position);

// A method of version 0 records: the code (method + 4 when stroke flag 1 is set) mapped to the
// present methods.
int16_t remap_old_method(int16_t method, uint16_t stroke_flags);

// The frisket visibility mode of a document: 0, 1 or 2.
int document_visibility_mode(const image_record* document);
// Whether painting the document paints its mask byte: the current layer item's mask-editing
// flag, or the document's own while it has no current item.
bool document_mask_editing(const image_record* document);

// Remaps an old method code, sets wet_method and fills the slots for the current method and the
// current document; builds the colour ramp for the ramp methods. A method outside 1..34 changes
// no slot. Installed in brush_services so that the brush settings call it after a load.
void select_span_procs();
// Installs select_span_procs into brush_services, the undo store into the pen store and the
// clone source cross into the stroke.
void install_brush_methods();

// Fills the dither noise table once at start-up with offsets 5461..27306; false, with the
// table left at one half, when its block cannot be had.
bool init_dither_noise();
