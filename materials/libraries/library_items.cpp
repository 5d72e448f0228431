/*
 * Stores canvas items (images, and groups of them) in a library container as FLOT records, reads
 * them back, frees them and draws their thumbnails. Writing recurses through a group: each member
 * becomes a non-top-level FLOT record, and the group's array holds the members' positions, while
 * an image's array holds one block number per tile. A top-level store also adds a PICT thumbnail,
 * updates the header's item count, and frees an earlier item of the same name only after the new
 * one is stored. Reading and freeing follow the same arrays, each limited by a record budget drawn
 * from the file's size. A failed store gives back the blocks and records it has taken.
 */
#include "materials/libraries/library_items.h"

#include <algorithm>
#include <vector>

#include "brush/colour_samplers.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixel_math.h"
#include "imagestore/view/view_services.h"
#include "masks/frisket_block.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "shell/pstrings.h"
#include "toolbox/fixmath.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t no_memory_message = 11, cannot_store_message = 246, no_layer_message = 249;
// 1,000.0 in 16.16.
constexpr Fixed largest_max_feather = 1000 << 16;
// The bit cleared on each frisket read back, so none is active after a read.
constexpr uint16_t frisket_active_flag = 0x0002;
constexpr uint32_t white_pixel = 0xFFFF'FFFF;

// An image's extent runs from its top-left corner by the image's own height and width, not by the
// bottom-right of its bounds.
Rect item_extent(cruiser* item) {
  if (is_group(item)) return item->bounds;
  image_record* image = image_of(item);
  return {item->bounds.top, item->bounds.left, int16_t(item->bounds.top + image->height),
          int16_t(item->bounds.left + image->width)};
}

// The kind fields at 16, 18, 20, 120 and 122 of the library's kind.
void fill_kind_fields(uint8_t* body, OSType kind, cruiser* item, int16_t origin_h, int16_t origin_v,
                      const nozzle_grid* grid) {
  // A group has no image, so its opacity and composite method are written as 0.
  image_record* image = is_group(item) ? nullptr : image_of(item);
  const uint32_t opacity = image ? image->opacity : 0;
  // A group in a pattern library falls through to the last branch and gets the offset layout.
  if (kind == pattern_kind && image != nullptr) {
    set_body_i16(body, flot_field_16, image->wrap_kind);
    set_body_i16(body, flot_field_18, image->wrap_offset);
    set_body_u32(body, flot_field_20, opacity);
    set_body_i16(body, flot_field_120, image->wrap_extra[0]);
    set_body_i16(body, flot_field_122, image->wrap_extra[1]);
  } else if (kind == nozzle_kind) {
    // A nozzle store with no grid writes zero into all five fields.
    const nozzle_grid none = {};
    const nozzle_grid& g = grid ? *grid : none;
    set_body_i16(body, flot_field_16, g.counts[0]);
    set_body_i16(body, flot_field_18, g.counts[1]);
    // Width goes in the high half and height in the low half: an item 40 wide and 30 high gives
    // 0x0028001E.
    set_body_u32(body, flot_field_20, uint32_t(uint16_t(g.item_width)) << 16 | uint16_t(g.item_height));
    set_body_i16(body, flot_field_120, g.counts[2]);
    set_body_i16(body, flot_field_122, g.count_number);
  } else {
    // The item's offset from the origin: bounds.left 120 with origin_h 100 stores 20.
    set_body_i16(body, flot_field_16, int16_t(item->bounds.left - origin_h));
    set_body_i16(body, flot_field_18, int16_t(item->bounds.top - origin_v));
    set_body_u32(body, flot_field_20, opacity);
    set_body_i16(body, flot_field_120, image ? image->composite_method : 0);
  }
}

std::vector<uint8_t> floater_header_for(library_container* lib, cruiser* item, ConstStr255Param name,
                                        bool top_level, int16_t origin_h, int16_t origin_v, const nozzle_grid* grid,
                                        uint32_t array_words) {
  // The vector is zero-filled, so the reserved bytes and a group's column count start at 0.
  std::vector<uint8_t> body(floater_header_bytes + size_t(array_words) * 4);
  uint8_t* b = body.data();
  const Rect extent = item_extent(item);
  uint32_t flags = top_level ? uint32_t(flot_top_level) : 0u;
  if (is_group(item)) {
    flags |= flot_group;
    // For a group, the rows field holds the member count.
    set_body_i16(b, flot_rows, ring_count(&item->children));
  } else {
    image_record* image = image_of(item);
    if (mask_on_of(image)) flags |= flot_mask_on;
    if (mask_inverted_of(image)) flags |= flot_mask_inverted;
    if (image->feather_on) flags |= flot_feather_on;
    // A nozzle grid's snap and mask ride in the feather_on and mask_on bits, ORed with the image's
    // own. take_kind_fields reads them back into the grid.
    if (lib->header.kind == nozzle_kind && grid != nullptr) {
      if (grid->snap) flags |= flot_feather_on;
      if (grid->mask) flags |= flot_mask_on;
    }
    set_body_i16(b, flot_rows, image->image_grid.rows);
    set_body_i16(b, flot_columns, image->image_grid.columns);
    // Resolution is rounded to 16.16: 72.0 becomes 4,718,592.
    set_body_u32(b, flot_resolution, uint32_t(image->resolution * 65536.0f + 0.5f));
    set_body_u32(b, flot_feather, uint32_t(image->feather));
  }
  set_body_u32(b, flot_flags, flags);
  set_body_i16(b, flot_height, int16_t(extent.bottom - extent.top));
  set_body_i16(b, flot_width, int16_t(extent.right - extent.left));
  set_body_u32(b, flot_unit, 65'536);
  set_body_position(b, flot_frisket_position, no_record_position);
  set_body_position(b, flot_thumbnail_position, no_record_position);
  set_body_position(b, flot_spare_position, no_record_position);
  // The name is clipped to 63 characters, the most the field between offsets 56 and 120 holds.
  b[flot_name] = std::min(name[0], longest_floater_name);
  std::copy(name + 1, name + 1 + b[flot_name], b + flot_name + 1);
  // Runs last and writes only the offsets 16, 18, 20, 120 and 122.
  fill_kind_fields(b, lib->header.kind, item, origin_h, origin_v, grid);
  return body;
}

// The tiles of an image into blocks, their numbers into the array; false when the file cannot
// hold them (blocks taken stay in the array for the caller to give back).
bool store_tiles(library_container* lib, image_record* image, uint8_t* array) {
  tile_grid* grid = &image->image_grid;
  const int32_t tiles = int32_t(grid->rows) * grid->columns;
  // Every entry is set to -1 first, so give_back_array frees only the blocks actually taken.
  for (int32_t i = 0; i < tiles; ++i) set_body_u32(array, uint32_t(i) * 4, no_block);
  // All tiles are reserved up front; each single-block alloc_blocks below then takes from the free
  // list.
  if (!reserve_free_blocks(lib, uint32_t(tiles))) return false;
  bool stored = true;
  for (int16_t row = 0; row < grid->rows; ++row)
    for (int16_t column = 0; column < grid->columns; ++column) {
      const tile_slot* slot = grid_slot(grid, column, row);
      // A tile with no buffer that is marked no-copy is skipped. Its entry stays -1 and reads back
      // as a cleared tile.
      if (slot->buffer == nullptr && (slot->position & tile_no_copy)) continue;
      const uint32_t block = alloc_blocks(lib, 1);
      // A block taken for a tile that cannot be loaded is still recorded, so the caller gives it
      // back. The loop goes on after a failure.
      Handle tile = block == no_block ? nullptr : load_tile(grid, column, row);
      // Entries run row by row: row 2, column 3 of a 5-column grid is word 13, bytes 52 to 55.
      if (block != no_block) set_body_u32(array, uint32_t(row * grid->columns + column) * 4, block);
      if (tile == nullptr || !write_tile_block(lib, block, tile_of(tile)->pixels)) stored = false;
    }
  return stored;
}

// Frees what an item's array points to: a group's members recursively, without touching the item
// count, or an image's tile blocks.
void give_back_array(library_container* lib, const uint8_t* body) {
  const uint8_t* array = body + floater_header_bytes;
  const int64_t words = floater_array_words(body);
  if (body_u32(body, flot_flags) & flot_group) {
    // A group's array is pairs of words, each pair one member position. A negative count from
    // floater_array_words (-1) makes neither loop run.
    for (int64_t i = 0; i + 1 < words; i += 2)
      free_floater_record(lib, body_position(array, uint32_t(i) * 4), false);
  } else {
    for (int64_t i = 0; i < words; ++i)
      if (body_u32(array, uint32_t(i) * 4) != no_block) free_block(lib, body_u32(array, uint32_t(i) * 4));
  }
}

void free_if_stored(library_container* lib, record_position position) {
  if (!is_no_record(position)) free_record(lib, position);
}

// A store that failed: what the item took is given back and the header written.
record_position failed_store(library_container* lib, const uint8_t* body, bool top_level, bool reported) {
  // The item's own record and its thumbnail are not stored yet. Only its array's blocks and
  // records are given back here.
  give_back_array(lib, body);
  // reported is true when a message has already been shown, by a member's failed store or a memory
  // failure, so each failed store shows one message.
  if (!reported) report_error(cannot_store_message);
  // Only the outermost call writes the header and flushes; nested calls leave that to it.
  if (top_level) {
    write_library_header(lib);
    flush_volume(lib->volume);
  }
  return no_record_position;
}

// Only images, and groups whose members are all storable, can be stored. An empty group counts as
// storable.
bool storable(const cruiser* item) {
  if (item->kind == cruiser_image) return true;
  if (item->kind != cruiser_group) return false;
  for (const ring_node* n = item->children.next; n != &item->children; n = n->next)
    if (!storable(cruiser_of(n))) return false;
  return true;
}

}  // namespace

record_position write_library_floater(library_container* lib, cruiser* item, ConstStr255Param name, bool top_level,
                                      int16_t origin_h, int16_t origin_v, const nozzle_grid* grid) {
  // The whole tree is checked before anything is written, so an unstorable item leaves the file
  // untouched.
  if (!storable(item)) {
    report_error(cannot_store_message);
    return no_record_position;
  }
  // The old item is looked up before the new record exists, so the new one is never found in its
  // place. It is freed only after the new one is stored.
  const record_position replaced = top_level ? find_floater_position(lib, name) : no_record_position;
  // A top-level group becomes the origin, so its members' fields 16 and 18 are offsets within the
  // group. Nested groups pass it down unchanged: a member at left 70 in a group at 50 stores 20.
  if (top_level && is_group(item)) origin_h = item->bounds.left, origin_v = item->bounds.top;
  // A group takes two words per member (a position); an image takes one per tile.
  const uint32_t words = is_group(item)
                             ? uint32_t(ring_count(&item->children)) * 2
                             : uint32_t(image_of(item)->image_grid.rows) * uint32_t(image_of(item)->image_grid.columns);
  std::vector<uint8_t> body;
  // floater_header_for allocates the body; a failed allocation ends the store with the no-memory
  // message and nothing written.
  try {
    body = floater_header_for(lib, item, name, top_level, origin_h, origin_v, grid, words);
  } catch (const std::bad_alloc&) {
    report_error(no_memory_message);
    return no_record_position;
  }
  uint8_t* b = body.data();
  uint8_t* array = b + floater_header_bytes;
  if (is_group(item)) {
    // The positions are cleared before members are written, so a failure partway frees only those
    // already stored.
    for (uint32_t i = 0; i < words / 2; ++i) set_body_position(array, i * 8, no_record_position);
    uint32_t i = 0;
    for (ring_node* n = item->children.next; n != &item->children; n = n->next, ++i) {
      cruiser* member = cruiser_of(n);
      // Members are stored under their own names as non-top-level, so they get no thumbnail and no
      // change to the item count.
      const record_position at = write_library_floater(lib, member, member->name, false, origin_h, origin_v, grid);
      // The member's own failed store has already reported and given back its array.
      if (is_no_record(at)) return failed_store(lib, b, top_level, true);
      set_body_position(array, i * 8, at);
    }
  } else if (!store_tiles(lib, image_of(item), array)) {
    return failed_store(lib, b, top_level, false);
  }
  record_position thumbnail = no_record_position, friskets = no_record_position;
  if (top_level) {
    // The thumbnail is drawn with the mask only for portfolios.
    Handle picture = make_item_thumbnail(item, lib->header.kind == portfolio_kind);
    if (picture == nullptr) {
      report_error(no_memory_message);
      return failed_store(lib, b, top_level, true);
    }
    thumbnail = add_attr_record(lib, *picture, thumbnail_body_bytes, thumbnail_record_type);
    DisposeHandle(picture);
    // The body holds no thumbnail position yet, so failed_store cannot free this record and needs
    // nothing else undone.
    if (is_no_record(thumbnail)) return failed_store(lib, b, top_level, false);
    set_body_position(b, flot_thumbnail_position, thumbnail);
  }
  if (!is_group(item) && !ring_is_empty(&image_of(item)->frisket_ring)) {
    // A pack that fails leaves friskets as no record, which fails the store below.
    Handle block = pack_frisket_ring(&image_of(item)->frisket_ring, 0, 1);
    if (block != nullptr) {
      friskets = add_attr_record(lib, *block, uint32_t(GetHandleSize(block)), frisket_record_type);
      DisposeHandle(block);
    }
    if (is_no_record(friskets)) {
      free_if_stored(lib, thumbnail);
      return failed_store(lib, b, top_level, false);
    }
    set_body_position(b, flot_frisket_position, friskets);
  }
  // The FLOT record is added last because its body must already hold the array, thumbnail and
  // frisket positions.
  const record_position at = add_attr_record(lib, b, uint32_t(body.size()), floater_record_type);
  if (is_no_record(at)) {
    free_if_stored(lib, friskets);
    free_if_stored(lib, thumbnail);
    return failed_store(lib, b, top_level, false);
  }
  // The count goes up here and comes down again when the replaced item is freed, so a replacement
  // leaves it unchanged.
  if (top_level) {
    ++lib->header.item_count;
    write_library_header(lib);
    if (!is_no_record(replaced)) free_floater_record(lib, replaced, true);
    flush_volume(lib->volume);
  }
  return at;
}

namespace {

// The records one top-level read may visit: no more than the file can hold, so that a group
// that names itself, or shares members over and over, ends.
struct read_budget {
  // Records still allowed. Each read_item or free_item call takes one before it reads.
  int64_t records;
};

void take_kind_fields(image_record* image, OSType kind, const uint8_t* body, nozzle_grid* grid) {
  const uint32_t flags = body_u32(body, flot_flags);
  mask_on_of(image) = (flags & flot_mask_on) != 0;
  mask_inverted_of(image) = (flags & flot_mask_inverted) != 0;
  image->feather_on = (flags & flot_feather_on) != 0;
  image->feather = Fixed(body_u32(body, flot_feather));
  // A nozzle's field 20 holds the item size, so its opacity is left as it is.
  if (kind != nozzle_kind) image->opacity = uint16_t(body_u32(body, flot_field_20));
  if (kind == portfolio_kind) image->composite_method = body_i16(body, flot_field_120);
  if (kind == pattern_kind) {
    // Pattern items always come back with wrapping on.
    image->wrap_on = 1;
    image->wrap_kind = body_i16(body, flot_field_16);
    image->wrap_offset = body_i16(body, flot_field_18);
    image->wrap_extra[0] = body_i16(body, flot_field_120);
    image->wrap_extra[1] = body_i16(body, flot_field_122);
  }
  // The grid is filled only when the caller passes one; snap and mask come from the feather and
  // mask bits.
  if (kind == nozzle_kind && grid != nullptr) {
    const uint32_t size = body_u32(body, flot_field_20);
    *grid = {{body_i16(body, flot_field_16), body_i16(body, flot_field_18), body_i16(body, flot_field_120)},
             body_i16(body, flot_field_122),
             int16_t(size >> 16),
             int16_t(size & 0xFFFF),
             (flags & flot_feather_on) != 0,
             (flags & flot_mask_on) != 0};
  }
}

// A nozzle needs a positive item width and height and 1 to 3 item counts.
bool nozzle_grid_sound(const uint8_t* body) {
  const uint32_t size = body_u32(body, flot_field_20);
  const int16_t count_number = body_i16(body, flot_field_122);
  return int16_t(size >> 16) > 0 && int16_t(size & 0xFFFF) > 0 && count_number >= 1 && count_number <= 3;
}

bool read_tiles(library_container* lib, image_record* image, const uint8_t* array) {
  tile_grid* grid = &image->image_grid;
  for (int16_t row = 0; row < grid->rows; ++row)
    for (int16_t column = 0; column < grid->columns; ++column) {
      Handle tile = load_tile(grid, column, row);
      if (tile == nullptr) return false;
      // Every tile loaded is marked dirty, including those cleared for a -1 entry.
      tile_of(tile)->flags |= tile_dirty;
      const uint32_t block = body_u32(array, uint32_t(row * grid->columns + column) * 4);
      // A -1 entry, as left for a skipped tile, reads back as a tile of zeros.
      if (block == no_block) {
        std::fill(std::begin(tile_of(tile)->pixels), std::end(tile_of(tile)->pixels), 0u);
      } else if (block == 0 || block >= lib->header.block_count || !read_tile_block(lib, block, tile_of(tile)->pixels)) {
        report_damaged_library(lib);
        return false;
      }
    }
  return true;
}

// The friskets of the record, and the largest feather they allow: the least margin between
// their bounds and the item's edges, at most 1,000.0, at least the item's feather.
void read_friskets(library_container* lib, image_record* image, record_position position) {
  OSType type;
  Handle block = read_record_at(lib, position, &type);
  // An unreadable frisket record leaves the image without friskets; the item is still read.
  if (block == nullptr) return;
  if (type == frisket_record_type && unpack_frisket_ring(&image->frisket_ring, block, 0, nullptr)) {
    // The box starts empty, so the first frisket's bounds replace both corners.
    long_rect all = {{0x7FFF'FFFF, 0x7FFF'FFFF}, {int32_t(0x8000'0001), int32_t(0x8000'0001)}};
    for_each_frisket(&image->frisket_ring, [&](frisket_shape* f) {
      f->flags &= uint16_t(~frisket_active_flag);
      all.min.first = std::min(all.min.first, f->bounds.min.first);
      all.min.second = std::min(all.min.second, f->bounds.min.second);
      all.max.first = std::max(all.max.first, f->bounds.max.first);
      all.max.second = std::max(all.max.second, f->bounds.max.second);
    });
    // The least gap between the friskets' joint box and the image's edges. For width 100, height
    // 80, min (10,5) and max (89,69), the gaps are 10, 5, 10 and 10, so the margin is 5.
    const int64_t margin = std::min({int64_t(all.min.first), int64_t(all.min.second),
                                     int64_t(image->width) - (int64_t(all.max.first) + 1),
                                     int64_t(image->height) - (int64_t(all.max.second) + 1)});
    // Capped at 1,000.0. A box that crosses an edge gives a negative margin, and the line below
    // then raises the result to the item's feather.
    const int64_t allowed = std::min<int64_t>(largest_max_feather, margin * 65'536);
    image->maximum_feather = Fixed(std::max<int64_t>(allowed, image->feather));
  }
  DisposeHandle(block);
}

cruiser* read_item(library_container* lib, bool top_level, record_position position, int16_t depth, bool as_floater,
                   nozzle_grid* grid, read_budget* budget);

// On failure, the group is released with the members read so far.
cruiser* read_group(library_container* lib, const uint8_t* body, int16_t depth, read_budget* budget) {
  cruiser* group = new_group_cruiser();
  if (group == nullptr) {
    report_error(no_layer_message);
    return nullptr;
  }
  copy_pstring32(group->name, body + flot_name);
  // A count of zero or less reads no members.
  const int16_t members = body_i16(body, flot_rows);
  for (int16_t i = 0; i < members; ++i) {
    // Members are read one level deeper, as floaters, with no grid, from the same budget.
    cruiser* member = read_item(lib, false, body_position(body + floater_header_bytes, uint32_t(i) * 8), int16_t(depth + 1),
                                true, nullptr, budget);
    if (member == nullptr) {
      release_image_record(group);
      return nullptr;
    }
    // Each member goes in before the head, so members keep their stored order.
    ring_insert_after(group->children.prev, &member->links);
  }
  group_bounds(group);
  return group;
}

// A floater record, or a new image under a new name on the current default volume.
image_record* new_item_record(int16_t height, int16_t width, bool as_floater) {
  if (as_floater) return new_floater_record(height, width);
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  return new_image(height, width, &name);
}

cruiser* read_item(library_container* lib, bool top_level, record_position position, int16_t depth, bool as_floater,
                   nozzle_grid* grid, read_budget* budget) {
  // The budget is checked before any read, so a group that names itself, or shares members over
  // and over, ends with message 19.
  if (--budget->records < 0) {
    report_damaged_library(lib);
    return nullptr;
  }
  OSType type;
  Handle record = read_record_at(lib, position, &type);
  if (record == nullptr) return nullptr;
  // A record of any other type gives no item and no message.
  if (type != floater_record_type) {
    DisposeHandle(record);
    return nullptr;
  }
  // The body is copied so the handle can be disposed before any recursion into members.
  std::vector<uint8_t> body(reinterpret_cast<uint8_t*>(*record),
                            reinterpret_cast<uint8_t*>(*record) + GetHandleSize(record));
  DisposeHandle(record);
  const uint8_t* b = body.data();
  const int16_t height = body_i16(b, flot_height), width = body_i16(b, flot_width);
  cruiser* item = nullptr;
  if (body_u32(b, flot_flags) & flot_group) {
    item = read_group(lib, b, depth, budget);
  } else {
    // The stored grid must fit the size: rows and columns must equal height and width divided by
    // tile_side, rounded up, so a height of tile_side + 1 needs 2 rows.
    const bool sound = height > 0 && width > 0 && body_i16(b, flot_rows) == (height + tile_side - 1) / tile_side &&
                       body_i16(b, flot_columns) == (width + tile_side - 1) / tile_side &&
                       (lib->header.kind != nozzle_kind || nozzle_grid_sound(b));
    if (!sound) {
      report_damaged_library(lib);
      return nullptr;
    }
    image_record* image = new_item_record(height, width, as_floater);
    if (image == nullptr) {
      report_error(no_layer_message);
      return nullptr;
    }
    // If the tiles cannot be read, the new image is released.
    if (!read_tiles(lib, image, b + floater_header_bytes)) {
      release_image_record(&image->header);
      return nullptr;
    }
    take_kind_fields(image, lib->header.kind, b, grid);
    copy_pstring32(image->header.name, b + flot_name);
    // A top-level item starts at 0,0; a member is offset by its stored position within its group.
    image->header.bounds = {0, 0, height, width};
    if (!top_level) offset_rect_by(&image->header.bounds, body_i16(b, flot_field_16), body_i16(b, flot_field_18));
    const record_position friskets = body_position(b, flot_frisket_position);
    if (!is_no_record(friskets)) read_friskets(lib, image, friskets);
    item = &image->header;
  }
  if (item != nullptr) item->depth = depth;
  return item;
}

}  // namespace

cruiser* read_library_floater(library_container* lib, bool top_level, record_position position, int16_t depth,
                              bool as_floater, nozzle_grid* grid) {
  // The budget is as many of the smallest FLOT records (248 + 16 bytes) as the file's blocks could
  // hold: 219 for a one-block file.
  read_budget budget = {int64_t(lib->header.block_count) * container_block_bytes /
                        (floater_header_bytes + record_header_bytes)};
  return read_item(lib, top_level, position, depth, as_floater, grid, &budget);
}

namespace {
void free_item(library_container* lib, record_position position, bool top_level, read_budget* budget) {
  // An exhausted budget stops freeing quietly, with no message.
  if (--budget->records < 0) return;
  OSType type;
  Handle record = read_record_at(lib, position, &type);
  if (record == nullptr) return;
  if (type == floater_record_type) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(*record);
    // The frisket, thumbnail and spare records go first, each only when stored.
    for (uint32_t offset : {flot_frisket_position, flot_thumbnail_position, flot_spare_position})
      free_if_stored(lib, body_position(b, offset));
    const int64_t words = floater_array_words(b);
    // A group steps through position pairs, freeing each member as non-top-level; an image frees
    // each tile block that is not -1.
    for (int64_t i = 0; i < words; i += (body_u32(b, flot_flags) & flot_group) ? 2 : 1) {
      const uint8_t* entry = b + floater_header_bytes + i * 4;
      if (body_u32(b, flot_flags) & flot_group)
        free_item(lib, body_position(entry, 0), false, budget);
      else if (body_u32(entry, 0) != no_block)
        free_block(lib, body_u32(entry, 0));
    }
    free_record(lib, position);
    // The count never drops below 0. The header is written only for a top-level item.
    if (top_level && lib->header.item_count > 0) {
      --lib->header.item_count;
      write_library_header(lib);
    }
  }
  // A record of any other type is left in place.
  DisposeHandle(record);
}
}  // namespace

void free_floater_record(library_container* lib, record_position position, bool top_level) {
  read_budget budget = {int64_t(lib->header.block_count) * container_block_bytes /
                        (floater_header_bytes + record_header_bytes)};
  free_item(lib, position, top_level, &budget);
}

void delete_floater_by_name(library_container* lib, ConstStr255Param name) {
  const record_position position = find_floater_position(lib, name);
  if (!is_no_record(position)) free_floater_record(lib, position, true);
}

namespace {
uint32_t thumbnail_colour(cruiser* item, int16_t x, int16_t y, Fixed size, bool with_mask) {
  // A group takes its colour from layer_colour_at_point; an image is sampled over an area of the
  // given size.
  if (is_group(item)) return layer_colour_at_point(item, x, y);
  image_record* image = image_of(item);
  uint32_t colour = sample_image_color(image, x, y, size);
  if (with_mask && (mask_on_of(image) || !ring_is_empty(&image->frisket_ring))) {
    // The mask value is the pixel's top byte.
    const uint32_t m = get_pixel_wrapped(image, x, y) >> 24;
    // Multiplying by 257 maps 0..255 onto 0..65,535: 255 becomes 65,535.
    const uint32_t m16 = (mask_inverted_of(image) ? 255 - m : m) * 257;
    // At full opacity, a mask of 0 gives a weight of 1 and a mask of 65,535 gives 65,535.
    colour = blend_pixels(colour, white_pixel, 65'535 - (uint32_t(image->opacity) * (65'535 - m16)) / 65'536);
  }
  return colour;
}
}  // namespace

Handle make_item_thumbnail(cruiser* item, bool with_mask) {
  // 4,096 bytes, the size stored as the PICT record.
  Handle thumbnail = NewHandle(thumbnail_body_bytes);
  if (thumbnail == nullptr) return nullptr;
  uint32_t* pixels = reinterpret_cast<uint32_t*>(*thumbnail);
  std::fill(pixels, pixels + thumbnail_side * thumbnail_side, thumbnail_margin);
  const Rect extent = item_extent(item);
  const int16_t h = int16_t(extent.bottom - extent.top), w = int16_t(extent.right - extent.left);
  // An item with no area gives a picture that is all margin.
  if (h <= 0 || w <= 0) return thumbnail;
  // The picture keeps the item's proportions: rows (a wide item) or columns (a tall one) fewer
  // than 32, and at least one, centred between white margins.
  int16_t rows = thumbnail_side, columns = thumbnail_side;
  // For w 200 and h 50: rows = (100 + 1,600) / 200 = 8, so 8 rows by 32 columns, placed 12 rows
  // down.
  if (h < w)
    rows = int16_t(std::clamp<int32_t>((w / 2 + 32 * int32_t(h)) / w, 1, thumbnail_side));
  else
    columns = int16_t(std::clamp<int32_t>((h / 2 + 32 * int32_t(w)) / h, 1, thumbnail_side));
  const int16_t top = int16_t((thumbnail_side - rows) / 2), left = int16_t((thumbnail_side - columns) / 2);
  // In 16.16, 50 / 8 and 200 / 32 both give a step of 6.25 pixels.
  const Fixed step_down = FixRatio(h, rows), step_across = FixRatio(w, columns);
  const Fixed size = step_down / 3;
  // The handle stays locked while pixels points into it, and the pointer is taken again after
  // locking.
  HLock(thumbnail);
  pixels = reinterpret_cast<uint32_t*>(*thumbnail);
  Fixed y = 0;
  for (int16_t r = 0; r < rows; ++r, y += step_down) {
    Fixed x = 0;
    // Each sample is at the integer part of x and y.
    for (int16_t c = 0; c < columns; ++c, x += step_across)
      pixels[(top + r) * thumbnail_side + left + c] =
          thumbnail_colour(item, int16_t(x >> 16), int16_t(y >> 16), size, with_mask);
  }
  HUnlock(thumbnail);
  return thumbnail;
}
