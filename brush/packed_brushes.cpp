/*
 * Converts between the current pen's dab table with its records and a single little-endian block.
 * Every read of a block goes through byte_view. packed_brush_is_sound checks the whole layout
 * before pack_pen returns a block and before unpack_pen copies anything out. That is why the copy
 * loops can follow the block's offsets without checks of their own. Packing either rewrites the
 * header of installed_packed_brush in place or builds a new block. A new block holds the header,
 * the table of set offsets, and then each set: its record, its cells and its dab records.
 */
#include "brush/packed_brushes.h"

#include <algorithm>
#include <cstring>

#include "brush/brush_settings.h"
#include "brush/dab_memory.h"
#include "brush/dab_records.h"
#include "brush/dab_tables.h"
#include "brush/loaded_brush_records.h"
#include "brush/stored_brush_records.h"
#include "brush/variant_records.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// Header fields are read and written as little-endian whatever the host's byte order.
constexpr record_byte_order in_memory = record_byte_order::little_endian;
// Fields of the pen record inside the header.
constexpr int32_t set_count_at = 56, table_at = 58, size_steps_at = 62, angle_steps_at = 64;
// Fields of a packed set record.
constexpr int32_t set_profile_at = 20, set_phases_at = 22, set_slots_at = 24;
constexpr int32_t dab_header_size = int32_t(sizeof(dab_record)), row_entry_size = int32_t(sizeof(dab_row_entry));

// A block read with every access checked against its size.
struct byte_view {
  const uint8_t* data;
  int64_t size;
  bool has(int64_t offset, int64_t length) const {
    // The check is written as length <= size - offset, so offset plus length cannot overflow. For
    // example, with size 600, offset 516 and length 100, the test 100 <= 84 fails.
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
  }
  uint32_t u32(int64_t o) const {
    // The value is assembled byte by byte, so unaligned offsets read correctly.
    return uint32_t(data[o]) | uint32_t(data[o + 1]) << 8 | uint32_t(data[o + 2]) << 16 | uint32_t(data[o + 3]) << 24;
  }
  int16_t i16(int64_t o) const { return int16_t(data[o] | data[o + 1] << 8); }
};

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// The size of the sound dab record at offset, or 0. The record's size is what the entry after
// its last row holds; every run lies inside it, at an even offset, within the record's width.
int64_t sound_dab_record_size(const byte_view& v, int64_t at) {
  if (!v.has(at, dab_header_size)) return 0;
  const int32_t height = v.i16(at), width = v.i16(at + 2);
  if (height < 0 || width < 0) return 0;
  // The row table has one entry per row plus one after the last row. For a height of 3 that makes
  // four entries, and the fourth holds the record's total size.
  const int64_t rows_end = dab_header_size + int64_t(row_entry_size) * (height + 1);
  if (!v.has(at, rows_end)) return 0;
  const int64_t total = v.u32(at + dab_header_size + int64_t(row_entry_size) * height);
  if (total < rows_end || !v.has(at, total)) return 0;
  for (int32_t k = 0; k < height; ++k) {
    const int64_t entry = at + dab_header_size + int64_t(row_entry_size) * k;
    int64_t offset = v.u32(entry);
    const int32_t runs = v.i16(entry + 4);
    if (runs < 0) return 0;
    for (int32_t j = 0; j < runs; ++j) {
      // Run offsets are relative to the record's start. Each run must lie after the row table, at
      // an even offset, and fit whole inside the record.
      if (offset < rows_end || (offset & 1) || offset + int64_t(sizeof(dab_run)) > total) return 0;
      const int32_t run_size = v.i16(at + offset), start = v.i16(at + offset + 2), length = v.i16(at + offset + 4);
      // A run's size covers its header and its bytes. For example, a length of 5 needs a run_size
      // of at least sizeof(dab_run) + 5.
      if (length < 1 || start < 0 || start + length > width || run_size < int32_t(sizeof(dab_run)) + length ||
          offset + run_size > total)
        return 0;
      // The runs of a row lie back to back, so each one starts where the previous one ends.
      offset += run_size;
    }
  }
  return total;
}

bool sound_phase_count(int32_t n) { return n == 1 || n == 2 || n == 4 || n == 8; }

bool sound_dab_set(const byte_view& v, int64_t at) {
  if (!v.has(at, packed_set_record_size)) return false;
  const int32_t n = v.i16(at + set_phases_at);
  if (!sound_phase_count(n)) return false;
  for (int32_t i = 0; i < n * n; ++i) {
    const int64_t cell = v.u32(at + set_slots_at + 4 * i);
    // A slot holds the block offset of a cell, and the cell holds the block offset of a dab
    // record, so each one is checked before it is followed.
    if (!v.has(cell, 4) || sound_dab_record_size(v, v.u32(cell)) == 0) return false;
  }
  return true;
}

// The header's records and colour variations.
struct packed_header {
  pen_record pen;
  pen_method_record method;
  color_variations variations;
};

packed_header read_header(const uint8_t* data) {
  // The view covers only the header, ending where the set table begins.
  const byte_view v{data, packed_table_offset};
  packed_header h{};
  read_stored_pen(data, &h.pen, in_memory);
  read_stored_pen_method(data + stored_pen_size, &h.method, in_memory);
  h.variations = {Fixed(v.u32(variant_variations_offset)), Fixed(v.u32(variant_variations_offset + 4)),
                  Fixed(v.u32(variant_variations_offset + 8))};
  return h;
}

// The header from the current records, over the old one: the table's place and count stay as
// the pen gives them.
void write_header(uint8_t* data, ConstStr255Param name) {
  variant_record header = current_variant_record(name);
  // The header marks the pen's flags as packed and clears the variant's own flags.
  header.pen.dab_flags |= dab_packed_brush;
  header.flags = 0;
  uint8_t bytes[variant_record_size];
  write_variant_record(header, bytes);
  std::memcpy(data, bytes, variant_record_size);
  // The field that write_variant_record filled from the pen is overwritten with the table's offset
  // inside the block.
  put32(data + table_at, uint32_t(packed_table_offset));
}

int64_t packed_set_size(const dab_set_record* set) {
  const int n = set->phase_count;
  // A set's size is its record, four bytes per cell for n x n cells, and each mask handle's bytes.
  int64_t size = packed_set_record_size + 4 * int64_t(n) * n;
  for (int i = 0; i < n * n; ++i) size += GetHandleSize(set->masks[i]);
  return size;
}

// Copies one set at offset at; the offset where the next begins.
int64_t copy_dab_set_packed(uint8_t* data, int64_t at, const dab_set_record* set) {
  const int n = set->phase_count;
  put32(data + at, uint32_t(set->size));
  for (int i = 0; i < 4; ++i) put32(data + at + 4 + 4 * i, uint32_t(set->transform[i]));
  put16(data + at + set_profile_at, set->profile);
  put16(data + at + set_phases_at, set->phase_count);
  const int64_t cells = at + packed_set_record_size;
  // The dab records follow the cells. Slot i points at cell i, which points at its record, all as
  // absolute block offsets.
  int64_t record = cells + 4 * int64_t(n) * n;
  for (int i = 0; i < n * n; ++i) {
    put32(data + at + set_slots_at + 4 * i, uint32_t(cells + 4 * i));
    put32(data + cells + 4 * i, uint32_t(record));
    const Size bytes = GetHandleSize(set->masks[i]);
    std::memcpy(data + record, *set->masks[i], size_t(bytes));
    record += bytes;
  }
  return record;
}

Handle pack_new_block(ConstStr255Param name) {
  const pen_record& pen = current_pen;
  if (pen.dab_table == nullptr || pen.dab_set_count <= 0) return nullptr;
  // The total is the header, four bytes per set offset, and then every set.
  int64_t total = packed_table_offset + 4 * int64_t(pen.dab_set_count);
  for (int k = 0; k < pen.dab_set_count; ++k) total += packed_set_size(pen.dab_table[k]);
  // A size over INT32_MAX cannot be expressed as a Size. Room is requested before the block is
  // allocated.
  if (total > INT32_MAX || !make_room_for_dab(Size(total))) return nullptr;
  // The block is cleared, so bytes of a set record that are never written stay zero.
  Handle block = NewHandleClear(Size(total));
  if (block == nullptr) return nullptr;
  auto* data = reinterpret_cast<uint8_t*>(*block);
  write_header(data, name);
  int64_t at = packed_table_offset + 4 * int64_t(pen.dab_set_count);
  for (int k = 0; k < pen.dab_set_count; ++k) {
    put32(data + packed_table_offset + 4 * k, uint32_t(at));
    at = copy_dab_set_packed(data, at, pen.dab_table[k]);
  }
  return block;
}

// A new table of fresh sets copied from a sound block; none when memory runs short.
dab_set_record** copy_sets_from(const byte_view& v, int16_t count, int16_t* height, int16_t* width) {
  // The table is cleared, so entries for sets not yet allocated are null when fail() runs.
  auto** table = reinterpret_cast<dab_set_record**>(NewPtrClear(Size(count) * Size(sizeof(dab_set_record*))));
  if (table == nullptr) return nullptr;
  auto fail = [&] {
    for (int k = 0; k < count; ++k) free_dab_set(table[k]);
    DisposePtr(reinterpret_cast<Ptr>(table));
    return nullptr;
  };
  for (int k = 0; k < count; ++k) {
    // These offsets were already validated by packed_brush_is_sound, so they are read directly.
    const int64_t at = v.u32(packed_table_offset + 4 * k);
    auto* set = reinterpret_cast<dab_set_record*>(NewPtrClear(sizeof(dab_set_record)));
    if (set == nullptr) return fail();
    table[k] = set;
    set->size = Fixed(v.u32(at));
    for (int i = 0; i < 4; ++i) set->transform[i] = Fixed(v.u32(at + 4 + 4 * i));
    set->profile = uint16_t(v.i16(at + set_profile_at));
    set->phase_count = uint16_t(v.i16(at + set_phases_at));
    for (int i = 0; i < set->phase_count * set->phase_count; ++i) {
      // Two hops: the slot gives the cell, and the cell gives the dab record's offset.
      const int64_t record = v.u32(v.u32(at + set_slots_at + 4 * i));
      const int64_t bytes = sound_dab_record_size(v, record);
      Handle mask = NewHandle(Size(bytes));
      if (mask == nullptr) return fail();
      std::memcpy(*mask, v.data + record, size_t(bytes));
      set->masks[i] = mask;
      const auto* dab = reinterpret_cast<const dab_record*>(*mask);
      *height = std::max(*height, dab->height);
      *width = std::max(*width, dab->width);
    }
  }
  return table;
}

}  // namespace

bool packed_brush_is_sound(const uint8_t* data, Size size) {
  const byte_view v{data, size};
  if (data == nullptr || !v.has(0, packed_table_offset)) return false;
  const int32_t count = v.i16(set_count_at), sizes = v.i16(size_steps_at), angles = v.i16(angle_steps_at);
  // The set count must equal sizes times angles; for example, 5 sizes and 4 angles need exactly 20
  // sets.
  if (count <= 0 || sizes <= 0 || angles <= 0 || sizes * angles != count) return false;
  // The table must sit at 516 and have room for count offsets.
  if (v.u32(table_at) != uint32_t(packed_table_offset) || !v.has(packed_table_offset, 4 * int64_t(count)))
    return false;
  for (int32_t k = 0; k < count; ++k)
    if (!sound_dab_set(v, v.u32(packed_table_offset + 4 * k))) return false;
  return true;
}

Handle pack_pen(ConstStr255Param variant_name, bool* reused) {
  *reused = installed_packed_brush != nullptr;
  Handle block = installed_packed_brush;
  if (block != nullptr) {
    // The block passes to the caller, so it is no longer recorded as installed. Only its header is
    // rewritten; its sets are kept as they are.
    installed_packed_brush = nullptr;
    write_header(reinterpret_cast<uint8_t*>(*block), variant_name);
  } else {
    block = pack_new_block(variant_name);
    if (block == nullptr) return nullptr;
  }
  // New blocks and reused ones are both checked. A block that fails is disposed, even one that was
  // previously installed.
  if (!packed_brush_is_sound(reinterpret_cast<const uint8_t*>(*block), GetHandleSize(block))) {
    debug_message("PenPack: Packing error");
    DisposeHandle(block);
    return nullptr;
  }
  return block;
}

bool unpack_pen(Handle block) {
  if (block == nullptr || *block == nullptr) return false;
  // The handle's state is saved and the handle locked while its bytes are read and copied. The
  // state is restored on every path.
  const SignedByte state = HGetState(block);
  HLock(block);
  const byte_view v{reinterpret_cast<const uint8_t*>(*block), GetHandleSize(block)};
  if (!packed_brush_is_sound(v.data, Size(v.size))) {
    HSetState(block, state);
    return false;
  }
  int16_t height = 0, width = 0;
  const int16_t count = v.i16(set_count_at);
  dab_set_record** table = copy_sets_from(v, count, &height, &width);
  const packed_header header = read_header(v.data);
  // The table and header were copied out of the block before its state was restored.
  HSetState(block, state);
  if (table == nullptr) return false;

  // The block is cleared as the installed one before the current table is discarded; it is set
  // again once the install succeeds.
  if (installed_packed_brush == block) installed_packed_brush = nullptr;  // installed again
  discard_dab_table(current_pen);
  install_packed_records(header.pen, header.method, header.variations);
  current_pen.dab_table = table;
  current_pen.dab_set_count = count;
  max_dab_height = height;
  max_dab_width = width;
  // If the scratch cannot be made, the new table is discarded. saved_pen then takes current_pen
  // with its minimum and maximum size zeroed, and the block is not recorded as installed.
  if (!make_dab_scratch()) {
    discard_dab_table(current_pen);
    saved_pen = current_pen;
    saved_pen.min_size = saved_pen.max_size = 0;
    return false;
  }
  // Making saved_pen equal to current_pen marks the brush as unchanged.
  saved_pen = current_pen;
  installed_packed_brush = block;
  return true;
}

uint16_t packed_dab_flags(Handle block) {
  // The first two bytes of the header hold the pen's dab flags, little-endian.
  if (block == nullptr || *block == nullptr || GetHandleSize(block) < 2) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(*block);
  return uint16_t(p[0] | p[1] << 8);
}
