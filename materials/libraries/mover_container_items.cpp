/*
 * Copies floater records between two library containers and recurses into a group's members.
 * copy_record reads a record and stores its thumbnail and frisket again. It then copies its tile
 * blocks or member records, rewriting each reference in the body to point into the destination,
 * and only then adds the body. A failure at any step frees whatever that record had put in the
 * destination, and copy_budget bounds the total records visited so that cyclic or heavily shared
 * groups end. copy_container_item replaces a same-named item only after the copy is stored.
 */
#include "materials/libraries/mover_container_items.h"

#include <algorithm>

#include "materials/libraries/library_items.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t cannot_store_message = 246;

// A group that names itself, or shares members over and over, would copy without end: one copy
// visits no more records than the source can hold.
struct copy_budget {
  // Records still allowed; every copy_record call spends one, nested calls included.
  int64_t records;
};

// A record the source refers to (a thumbnail or the friskets) stored again in the destination;
// no record when there is none to copy. False when it could not be stored.
bool copy_attribute(library_container* source, library_container* destination, uint8_t* body, uint32_t offset,
                    OSType type) {
  // The slot is emptied first, so free_attribute, which frees from the destination, never meets a
  // source position after a failed read.
  const record_position from = body_position(body, offset);
  set_body_position(body, offset, no_record_position);
  if (is_no_record(from)) return true;
  OSType read_type = 0;
  Handle data = read_record_at(source, from, &read_type);
  if (data == nullptr) return false;
  const record_position to =
      read_type == type ? add_attr_record(destination, *data, uint32_t(GetHandleSize(data)), type) : no_record_position;
  DisposeHandle(data);
  set_body_position(body, offset, to);
  return !is_no_record(to);
}

void free_attribute(library_container* lib, const uint8_t* body, uint32_t offset) {
  const record_position at = body_position(body, offset);
  if (!is_no_record(at)) free_record(lib, at);
}

record_position copy_record(library_container* source, library_container* destination, record_position position,
                            bool top_level, copy_budget* budget);

// Each tile into a new block of the destination; untouched tiles stay -1. False at the first tile
// that cannot be had, whose entry becomes -1 (the entries after it still name source blocks).
bool copy_tiles(library_container* source, library_container* destination, uint8_t* array, int64_t words,
                int64_t* copied) {
  // One tile buffer serves every tile. All `words` blocks are reserved up front, before any tile
  // is read.
  auto* pixels = reinterpret_cast<uint32_t*>(NewPtr(tile_block_bytes));
  if (pixels == nullptr || !reserve_free_blocks(destination, uint32_t(words))) {
    if (pixels != nullptr) DisposePtr(reinterpret_cast<Ptr>(pixels));
    return false;
  }
  bool whole = true;
  // `*copied` counts each entry processed, the failing one included, because the increment runs
  // once more after whole turns false; give_back_copied therefore sees that entry, which is set to
  // -1.
  for (*copied = 0; *copied < words && whole; ++*copied) {
    uint8_t* entry = array + *copied * 4;
    const uint32_t from = body_u32(entry, 0);
    if (from == no_block) continue;
    // Either a failed read or a failed allocation leaves `to` at no_block, and that ends the loop.
    const uint32_t to = read_tile_block(source, from, pixels) ? alloc_blocks(destination, 1) : no_block;
    if (to != no_block && !write_tile_block(destination, to, pixels)) {
      // Returns the block just taken before the entry is reset.
      free_block(destination, to);
      set_body_u32(entry, 0, no_block);
      whole = false;
    } else {
      set_body_u32(entry, 0, to);
      whole = to != no_block;
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(pixels));
  return whole;
}

// A member position is read every two words. A trailing odd word is never read: with words = 5,
// pairs start at 0 and 2. On failure, copied moves past the failing pair, whose slot holds no
// record, so give_back_copied skips it.
bool copy_members(library_container* source, library_container* destination, uint8_t* array, int64_t words,
                  int64_t* copied, copy_budget* budget) {
  for (*copied = 0; *copied + 1 < words; *copied += 2) {
    uint8_t* entry = array + *copied * 4;
    const record_position at = copy_record(source, destination, body_position(entry, 0), false, budget);
    set_body_position(entry, 0, at);
    if (is_no_record(at)) {
      *copied += 2;
      return false;
    }
  }
  return true;
}

// Gives back the tiles or members copied so far (the first `copied` words), never a source block.
void give_back_copied(library_container* destination, const uint8_t* body, int64_t copied) {
  const uint8_t* array = body + floater_header_bytes;
  const bool group = body_u32(body, flot_flags) & flot_group;
  for (int64_t i = 0; i < copied; i += group ? 2 : 1) {
    if (group) {
      const record_position at = body_position(array + i * 4, 0);
      if (!is_no_record(at)) free_floater_record(destination, at, false);
    } else if (body_u32(array + i * 4, 0) != no_block) {
      free_block(destination, body_u32(array + i * 4, 0));
    }
  }
}

record_position copy_record(library_container* source, library_container* destination, record_position position,
                            bool top_level, copy_budget* budget) {
  // The call is counted before anything is read. Once the budget is spent, every deeper copy
  // fails, and that unwinds the whole copy.
  if (--budget->records < 0) return no_record_position;
  OSType type = 0;
  Handle record = read_record_at(source, position, &type);
  if (record == nullptr) return no_record_position;
  if (type != floater_record_type || GetHandleSize(record) < Size(floater_header_bytes)) {
    DisposeHandle(record);
    return no_record_position;
  }
  // Locked so that `body` stays valid while the nested reads and adds allocate memory.
  HLock(record);
  uint8_t* body = reinterpret_cast<uint8_t*>(*record);
  const uint32_t size = uint32_t(GetHandleSize(record));
  const int64_t words = floater_array_words(body);
  record_position stored = no_record_position;
  int64_t copied = 0;
  // The frisket is tried only when the thumbnail copy succeeded.
  const bool attributes = copy_attribute(source, destination, body, flot_thumbnail_position, thumbnail_record_type) &&
                          copy_attribute(source, destination, body, flot_frisket_position, frisket_record_type);
  // Cleared so the stored body names no source record in that slot.
  set_body_position(body, flot_spare_position, no_record_position);
  // The array must fit in the record: for words = 10, the record needs the header plus 40 bytes.
  // Otherwise nothing past the attributes is copied, and the attributes are given back.
  if (attributes && words >= 0 && floater_header_bytes + uint64_t(words) * 4 <= size) {
    uint8_t* array = body + floater_header_bytes;
    const bool whole = (body_u32(body, flot_flags) & flot_group)
                           ? copy_members(source, destination, array, words, &copied, budget)
                           : copy_tiles(source, destination, array, words, &copied);
    // The body is added only once all its references point into the destination.
    if (whole) stored = add_attr_record(destination, body, size, floater_record_type);
  }
  if (is_no_record(stored)) {
    give_back_copied(destination, body, copied);
    free_attribute(destination, body, flot_frisket_position);
    free_attribute(destination, body, flot_thumbnail_position);
  } else if (top_level) {
    ++destination->header.item_count;
    write_library_header(destination);
  }
  DisposeHandle(record);
  return stored;
}

}  // namespace

record_position copy_floater_record(library_container* source, library_container* destination,
                                    record_position position, bool top_level) {
  // The most records the source's blocks could hold if each were a bare floater record. A copy
  // that visits more must be revisiting records.
  copy_budget budget = {int64_t(source->header.block_count) * container_block_bytes /
                        (floater_header_bytes + record_header_bytes)};
  const record_position stored = copy_record(source, destination, position, top_level, &budget);
  if (is_no_record(stored)) {
    write_library_header(destination);
    report_error(cannot_store_message);
  }
  return stored;
}

bool copy_container_item(library_container* source, library_container* destination, ConstStr255Param name) {
  const record_position from = find_floater_position(source, name);
  if (is_no_record(from)) return false;
  // Looked up before the copy, which adds a record of the same name.
  const record_position replaced = find_floater_position(destination, name);
  if (is_no_record(copy_floater_record(source, destination, from, true))) return false;
  if (!is_no_record(replaced)) free_floater_record(destination, replaced, true);
  flush_volume(destination->volume);
  return true;
}

// Reads the whole record, overwrites its length-prefixed name cut to longest_floater_name
// characters, and writes the record back in place; other fields are untouched.
bool rename_container_item(library_container* lib, ConstStr255Param old_name, ConstStr255Param new_name) {
  const record_position at = find_floater_position(lib, old_name);
  if (is_no_record(at)) return false;
  OSType type = 0;
  Handle record = read_record_at(lib, at, &type);
  if (record == nullptr) return false;
  uint8_t* body = reinterpret_cast<uint8_t*>(*record);
  const uint8_t length = std::min(new_name[0], longest_floater_name);
  body[flot_name] = length;
  std::copy(new_name + 1, new_name + 1 + length, body + flot_name + 1);
  const bool written = write_record_body(lib, at, type, body, uint32_t(GetHandleSize(record)));
  DisposeHandle(record);
  return written;
}
