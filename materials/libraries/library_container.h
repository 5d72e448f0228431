// Library container files: the data-fork files of the portfolio, pattern and nozzle libraries.
//
// A file is a whole number of 57,856-byte blocks, big-endian. Block 0 holds the 164-byte header
// and then records; further records live in runs of blocks chained from the header (each run a
// 24-byte block header, then records); tile pixels take whole blocks. A record is a 16-byte
// header (size with the header, type) and a body. Free space is a chain of FREE records,
// allocated first fit with splitting, and a list of free whole blocks; the file only grows.
//
// Every size, count, offset and link read from a file is checked against the file: a damaged
// file gives message 19 (once for each open file) and the operation fails, never a hang or a
// read outside the file.
#pragma once

#include <cstdint>
#include <cstring>

#include "toolbox/files.h"
#include "toolbox/types.h"

constexpr uint32_t container_block_bytes = 57'856;
constexpr uint32_t container_header_bytes = 164;
constexpr uint32_t block_header_bytes = 24;
constexpr uint32_t record_header_bytes = 16;
constexpr uint32_t tile_block_bytes = 57'600;
constexpr uint32_t floater_header_bytes = 248;
constexpr uint32_t thumbnail_body_bytes = 4'096;
constexpr uint32_t no_block = 0xFFFF'FFFFu;

constexpr OSType portfolio_kind = four_cc("PICD"), pattern_kind = four_cc("PATL"), nozzle_kind = four_cc("NOZL");
constexpr OSType library_creator = four_cc("QJVO");
constexpr OSType floater_record_type = four_cc("FLOT"), free_record_type = four_cc("FREE");
constexpr OSType frisket_record_type = four_cc("QJKT"), thumbnail_record_type = four_cc("PICT");

// A record's place: byte block x 57,856 + offset of the file. Block -1: no record.
struct record_position {
  uint32_t block;
  uint32_t offset;
};
constexpr record_position no_record_position = {no_block, 0};
inline bool is_no_record(record_position position) { return position.block == no_block; }

struct library_header {
  uint32_t kind;
  uint32_t free_block_head;  // -1 when the list is empty
  uint32_t free_block_count;
  uint32_t record_chain_head;  // the most recently appended run, -1 when none
  uint32_t free_record_block;
  uint32_t free_record_offset;
  uint32_t free_record_count;
  uint32_t item_count;  // top-level items
  uint32_t block_count;
  uint8_t reserved[128];
};

// One open container file. The header is kept in host order and written back after each change.
struct library_container {
  library_header header;
  ParamBlockRec io;
  Str63 name;
  uint8_t read_only;
  uint8_t open;
  uint8_t damage_reported;
  int16_t volume;
  // The record walk: the current block, the next run of the chain, the offset in the run, the
  // run's length, and the runs visited (a chain longer than the file loops).
  uint32_t walk_block;
  uint32_t walk_next;
  uint32_t walk_offset;
  uint32_t walk_end;
  uint32_t walk_runs;
};

// --- The floater header of a FLOT body, in host order in memory: field offsets.
enum : uint32_t {
  flot_flags = 0,        // u32
  flot_height = 4,       // i16
  flot_width = 6,        // i16
  flot_rows = 8,         // i16: tile rows, or a group's member count
  flot_columns = 10,     // i16: tile columns, 0 for a group
  flot_resolution = 12,  // u32, 16.16
  flot_field_16 = 16,    // i16: left / wrap kind / first item count
  flot_field_18 = 18,    // i16: top / wrap offset / second item count
  flot_field_20 = 20,    // u32: opacity / opacity / item width (high) and height (low)
  flot_feather = 24,     // u32, 16.16
  flot_unit = 28,        // u32, 65,536
  flot_frisket_position = 32,
  flot_thumbnail_position = 40,
  flot_spare_position = 48,
  flot_name = 56,       // length-prefixed, at most 63 characters
  flot_field_120 = 120,  // i16: composite method / third wrap value / third item count
  flot_field_122 = 122,  // i16: 0 / fourth wrap value / number of item counts
};
enum : uint32_t {
  flot_group = 1u << 0,
  flot_mask_on = 1u << 1,
  flot_mask_inverted = 1u << 2,
  flot_feather_on = 1u << 3,
  flot_top_level = 1u << 4,
};
constexpr uint8_t longest_floater_name = 63;

inline uint32_t body_u32(const void* body, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(body) + offset, 4);
  return v;
}
inline int16_t body_i16(const void* body, uint32_t offset) {
  int16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(body) + offset, 2);
  return v;
}
inline void set_body_u32(void* body, uint32_t offset, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(body) + offset, &v, 4);
}
inline void set_body_i16(void* body, uint32_t offset, int16_t v) {
  std::memcpy(static_cast<uint8_t*>(body) + offset, &v, 2);
}
inline record_position body_position(const void* body, uint32_t offset) {
  return {body_u32(body, offset), body_u32(body, offset + 4)};
}
inline void set_body_position(void* body, uint32_t offset, record_position position) {
  set_body_u32(body, offset, position.block);
  set_body_u32(body, offset + 4, position.offset);
}
// The words of a FLOT body's array (tile blocks, or two a member position); -1 for counts that
// are negative.
int64_t floater_array_words(const void* body);

// --- Files.

// Opens the file read/write, or read-only on a locked or full volume, and reads its header.
// None when it cannot be opened; a header that does not fit the file gives message 19 too.
library_container* lib_open(ConstStr255Param name, short volume);
// Closes and frees it; none is allowed.
void lib_close(library_container* lib);
// A new empty library of the kind in place of any file of that name: one block, the header and
// one FREE record over the rest of the block.
bool create_library_file(ConstStr255Param name, short volume, OSType kind);
bool write_library_header(library_container* lib);

// Message 19 for a damaged file, once for each open file; the caller's operation fails.
void report_damaged_library(library_container* lib);

// --- Positioned transfers, converted between the file's byte order and the host's. Each is
// refused (false) when it would reach outside the file's blocks.
struct record_header {
  uint32_t size;  // with the 16-byte header
  OSType type;
};
bool read_record_header(library_container* lib, record_position position, record_header* header);
bool write_record_header(library_container* lib, record_position position, uint32_t size, OSType type);
bool read_record_body(library_container* lib, record_position position, OSType type, void* body, uint32_t n);
bool write_record_body(library_container* lib, record_position position, OSType type, const void* body, uint32_t n);
struct block_header {
  uint32_t next;       // the next run of the chain, -1 at the end
  uint32_t run_bytes;  // blocks in the run x 57,856
};
bool read_block_header(library_container* lib, uint32_t block, block_header* header);
bool write_block_header(library_container* lib, uint32_t block, const block_header& header);
bool read_block_link(library_container* lib, uint32_t block, uint32_t* link);
bool write_block_link(library_container* lib, uint32_t block, uint32_t link);
// The 14,400 packed pixels of a tile.
bool read_tile_block(library_container* lib, uint32_t block, uint32_t* pixels);
bool write_tile_block(library_container* lib, uint32_t block, const uint32_t* pixels);

// The body of the record at the position in a new handle, with its type; none (type 0) for no
// record, a record outside the file or no memory.
Handle read_record_at(library_container* lib, record_position position, OSType* type);

// --- The record walk: block 0, then the runs in the chain's order.
void rewind_library(library_container* lib);
// The next FLOT record's body, type and position; none at the end of the walk.
Handle next_floater_record(library_container* lib, OSType* type, record_position* position);

// The first top-level FLOT record of that name, or none; its position, or no record.
Handle find_floater_by_name(library_container* lib, ConstStr255Param name);
record_position find_floater_position(library_container* lib, ConstStr255Param name);
// The thumbnail body of the named item when it is a PICT record, else none.
Handle read_floater_thumbnail(library_container* lib, ConstStr255Param name);

// --- Space.

// Stores a body of n bytes as a record of the type: first fit in the FREE chain, else a new run
// of blocks. No record on failure.
record_position add_attr_record(library_container* lib, const void* data, uint32_t n, OSType type);
// The record becomes the head of the FREE chain, its size kept.
bool free_record(library_container* lib, record_position position);
// n blocks: one from the free list when n < 2 and the list has one, else appended. -1 when the
// file cannot grow.
uint32_t alloc_blocks(library_container* lib, uint32_t n);
// The free list holds at least n blocks afterwards, the file grown for those missing.
bool reserve_free_blocks(library_container* lib, uint32_t n);
bool free_block(library_container* lib, uint32_t block);
