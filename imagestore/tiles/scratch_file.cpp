// The tile scratch file: raw slots of 57,856 bytes that hold paged-out tiles while the store
// pages. Slot 0 is never used, so that position 0 can mean "no slot".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

struct scratch_file_state {
  short ref_num;  // the open access path
  short volume;
  Str255 name;    // the name this run created it under
  int32_t slot_count;
  Ptr slot_map;  // one byte a slot: 1 in use
  int32_t map_capacity;
};

scratch_file_state scratch = {};

constexpr int32_t first_map_capacity = 1000;
// Positions keep their offset in bits 0-30, which bounds the file.
constexpr int32_t most_scratch_slots = int32_t(tile_offset_bits / scratch_slot_bytes);
constexpr short program_volume = -2;  // the program's folder
constexpr int most_name_numbers = 999;
constexpr short scratch_name_list = 3;
constexpr short scratch_name_item = 17;

// The scratch file's name before a number is added: item 17 of string list 3, at most 27
// characters so that a number fits a 31-character name; the store's own name while the
// program's resources are not open.
void scratch_base_name(StringPtr name) {
  constexpr uint8_t longest_base = 27;
  GetIndString(name, scratch_name_list, scratch_name_item);
  if (name[0] == 0) {
    static const char text[] = "Tarnwick Scratch";
    name[0] = uint8_t(sizeof text - 1);
    std::memcpy(name + 1, text, sizeof text - 1);
  }
  name[0] = std::min(name[0], longest_base);
}

// The preferences' scratch volume, else the program's own volume, else the default one.
short scratch_volume() {
  ParamBlockRec pb = {};
  Str255 volume_path = {};
  tile_neighbours.scratch_volume_name(volume_path);
  if (volume_path[0] > 0 && volume_path[0] < 255) {
    volume_path[++volume_path[0]] = ':';
    pb.volumeParam.ioNamePtr = volume_path;
    if (PBGetVInfo(&pb, false) == noErr) return pb.volumeParam.ioVRefNum;
  }
  pb = {};
  pb.volumeParam.ioVRefNum = program_volume;
  if (PBGetVInfo(&pb, false) == noErr) return program_volume;
  return 0;
}

// The base name with " n" appended for n > 1.
void numbered_name(int number, StringPtr name) {
  scratch_base_name(name);
  if (number < 2) return;
  char digits[8];
  int length = std::snprintf(digits, sizeof digits, " %d", number);
  std::memcpy(name + 1 + name[0], digits, size_t(length));
  name[0] = uint8_t(name[0] + length);
}

// Creates a file under a name that no file on the volume has yet: a user's file that happens
// to carry the name is never touched.
OSErr create_unique_file(short volume, StringPtr name) {
  for (int number = 1; number <= most_name_numbers; ++number) {
    numbered_name(number, name);
    ParamBlockRec pb = {};
    pb.fileParam.ioNamePtr = name;
    pb.fileParam.ioVRefNum = volume;
    OSErr err = PBCreate(&pb, false);
    if (err != dupFNErr) return err;
  }
  return dupFNErr;
}

void delete_created_file() {
  ParamBlockRec pb = {};
  pb.fileParam.ioNamePtr = scratch.name;
  pb.fileParam.ioVRefNum = scratch.volume;
  PBDelete(&pb, false);
}

OSErr set_scratch_length(int32_t slots) {
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = scratch.ref_num;
  pb.ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t(Size(slots) * scratch_slot_bytes));
  return PBSetEOF(&pb, false);
}

Size scratch_length() {
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = scratch.ref_num;
  if (PBGetEOF(&pb, false) != noErr) return 0;
  return Size(reinterpret_cast<intptr_t>(pb.ioParam.ioMisc));
}

OSErr transfer_tile(OSErr (*call)(ParmBlkPtr, Boolean), const uint32_t* pixels, uint32_t position) {
  ParamBlockRec pb = {};
  pb.ioParam.ioRefNum = scratch.ref_num;
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(const_cast<uint32_t*>(pixels));
  pb.ioParam.ioReqCount = tile_pixel_bytes;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = long(position & tile_offset_bits);
  OSErr err = call(&pb, false);
  if (err == noErr && pb.ioParam.ioActCount != tile_pixel_bytes) err = ioErr;
  if (err != noErr) tile_io_error_pending = true;
  return err;
}

bool create_tile_scratch_file() {
  if (scratch.slot_map == nullptr) {
    scratch.slot_map = NewPtrClear(first_map_capacity);
    if (scratch.slot_map == nullptr) return false;
    scratch.map_capacity = first_map_capacity;
  }
  scratch.volume = scratch_volume();
  if (create_unique_file(scratch.volume, scratch.name) != noErr) return false;
  ParamBlockRec pb = {};
  pb.ioParam.ioNamePtr = scratch.name;
  pb.ioParam.ioVRefNum = scratch.volume;
  pb.ioParam.ioPermssn = fsRdWrPerm;
  if (PBOpen(&pb, false) != noErr) {
    delete_created_file();
    return false;
  }
  scratch.ref_num = pb.ioParam.ioRefNum;
  pool.paging = true;
  std::memset(scratch.slot_map, 0, size_t(scratch.map_capacity));
  scratch.slot_count = 1;
  if (set_scratch_length(1) != noErr) tile_io_error_pending = true;
  return true;
}

}  // namespace

int32_t scratch_slot_count() { return pool.paging ? scratch.slot_count : 0; }

void close_tile_scratch_file() {
  if (pool.paging) {
    ParamBlockRec pb = {};
    pb.ioParam.ioRefNum = scratch.ref_num;
    PBClose(&pb, false);
    delete_created_file();
    pool.paging = false;
    scratch.slot_count = 0;
    // The tiles in memory are now the only copies: they lose their slots and count as changed,
    // so that they are written again should paging start anew.
    for_each_tile_buffer([](Handle, tile_buffer* tile) {
      if (tile->flags & tile_free) return true;
      tile->slot->position = tile_no_copy;
      tile->flags |= tile_dirty;
      return true;
    });
  }
  // The slot map goes with the file; a new file makes a new one.
  if (scratch.slot_map != nullptr) DisposePtr(scratch.slot_map);
  scratch.slot_map = nullptr;
  scratch.map_capacity = 0;
}

bool grow_tile_scratch_file(int32_t last_slot) {
  const int32_t wanted = last_slot + 1;
  if (pool.paging && wanted <= scratch.slot_count) return true;
  if (!pool.paging && !create_tile_scratch_file()) return false;
  if (wanted <= scratch.slot_count) return true;
  if (wanted > most_scratch_slots) return false;
  if (wanted > scratch.map_capacity) {
    const int32_t capacity = std::max(2 * scratch.map_capacity, wanted * 3 / 2);
    Ptr map = NewPtrClear(capacity);
    if (map == nullptr) return false;
    std::memcpy(map, scratch.slot_map, size_t(scratch.map_capacity));
    DisposePtr(scratch.slot_map);
    scratch.slot_map = map;
    scratch.map_capacity = capacity;
  }
  scratch.slot_count = wanted;
  if (set_scratch_length(wanted) == noErr) return true;
  scratch.slot_count = int32_t(std::clamp<Size>(scratch_length() / scratch_slot_bytes, 1, wanted));
  return false;
}

bool alloc_scratch_slot(tile_slot* slot) {
  for (;;) {
    for (int32_t index = 1; index < scratch.slot_count; ++index) {
      if (scratch.slot_map[index]) continue;
      scratch.slot_map[index] = 1;
      slot->position = (slot->position & tile_no_copy) | uint32_t(index * scratch_slot_bytes);
      return true;
    }
    if (grow_tile_scratch_file(scratch.slot_count + scratch_slots_per_growth - 1)) continue;
    if (!tile_neighbours.purge_oldest_undo()) return false;
  }
}

void free_scratch_slot(uint32_t position) {
  const int32_t index = int32_t((position & tile_offset_bits) / scratch_slot_bytes);
  if (index > 0 && index < scratch.slot_count) scratch.slot_map[index] = 0;
}

bool virtualize_tiles(const tile_grid* grid) {
  if (!grow_tile_scratch_file(count_needed_tiles(grid))) return false;
  bool all_placed = true;
  for_each_tile_buffer([&](Handle, tile_buffer* tile) {
    if ((tile->flags & tile_free) || (tile->slot->position & tile_offset_bits) != 0) return true;
    all_placed = alloc_scratch_slot(tile->slot);
    return all_placed;
  });
  if (!all_placed) debug_message("Tiles: bad virtual space calculation!");
  return all_placed;
}

bool write_tile_to_scratch(const tile_buffer* tile, uint32_t position) {
  return transfer_tile(PBWrite, tile->pixels, position) == noErr;
}

void read_tile_from_scratch(tile_buffer* tile, uint32_t position) {
  if (transfer_tile(PBRead, tile->pixels, position) != noErr)
    std::memset(tile->pixels, 0, tile_pixel_bytes);
}
