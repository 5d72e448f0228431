// The packed frisket block: packing, unpacking and the word swap.
#include "masks/frisket_block.h"

#include <algorithm>
#include <cstring>

#include "masks/frisket_curves.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"

namespace {

// Flag bits of a record's word 2 and the frisket flags they carry.
struct stored_flag {
  uint32_t bit;
  uint16_t flag;
};
// Bits 21 to 27 and bit 31 of word 2 carry these flags; bits 28 to 30 carry the name, open and
// compound marks, and the low 16 bits hold the child count.
constexpr stored_flag stored_flags[] = {
    {1u << 31, frisket_inverted},      {1u << 27, frisket_curve_outline}, {1u << 26, frisket_stale_polygon},
    {1u << 25, frisket_active},        {1u << 24, frisket_pending},       {1u << 23, frisket_nonzero_winding},
    {1u << 22, frisket_no_hit},        {1u << 21, frisket_reserved_0200},
};
constexpr uint32_t named_bit = 1u << 30, open_bit = 1u << 29, compound_bit = 1u << 28;
constexpr uint32_t child_count_bits = 0xFFFF;

// Control records and points are native 32-bit words in memory and in the block alike.
static_assert(sizeof(frisket_cpt) == frisket_cpt_bytes && sizeof(frisket_point) == 8);

// The header is the tag word and the frisket count, followed by one offset word for each top-level
// frisket.
constexpr int32_t header_bytes = 8;
constexpr int32_t short_record_bytes = 12;  // words 0 to 2
// After the child offsets, a long record adds the depth, origin tag, feather and control count;
// the name, the control records, the polygon and the children's records follow.
constexpr int32_t long_record_bytes = 28;   // words 0 to 6
// Friskets nest a few levels (members, holes, islands); deeper nesting only comes from damage.
constexpr int16_t max_frisket_nesting = 256;

void put_word(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }
uint32_t get_word(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}
// Reverses each whole group of 4 bytes; any trailing bytes short of 4 stay as they are.
void reverse_groups(uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i + 4 <= count; i += 4) std::reverse(bytes + i, bytes + i + 4);
}

// The length byte and text, rounded up to whole words: a 5-character name takes 8 bytes, and an
// empty one takes none.
int32_t name_bytes(const frisket_shape* f) { return f->name[0] ? (f->name[0] + 4) & ~3 : 0; }
int32_t stored_controls(const frisket_shape* f) { return f->controls ? f->control_count : 0; }
// Compounds store no polygon. With drop_polygons, neither does a frisket whose controls are
// stored, since unpacking flattens the controls again when no points were stored.
int32_t stored_points(const frisket_shape* f, uint8_t drop_polygons) {
  if (f->compound || !f->points || (drop_polygons && stored_controls(f) > 0)) return 0;
  return f->last_point + 1;
}
int32_t record_head_bytes(const frisket_shape* f) {
  return long_record_bytes + 4 * ring_count(&f->children) + name_bytes(f);
}

}  // namespace

// Adds up exactly what write_frisket_record writes, children included. pack_frisket_ring lays out
// its offsets from these sizes, so the two must stay in step.
int32_t frisket_record_size(const frisket_shape* f, uint8_t drop_polygons) {
  int32_t size = record_head_bytes(f) + frisket_cpt_bytes * stored_controls(f) + 8 * stored_points(f, drop_polygons);
  for (const ring_node* node = f->children.next; node != &f->children; node = node->next)
    size += frisket_record_size(reinterpret_cast<const frisket_shape*>(node), drop_polygons);
  return size;
}

// offset is d's position in the block, so the polygon and child offsets written are block offsets.
// Returns the bytes written, including the children's records, which follow the polygon in ring
// order.
int32_t write_frisket_record(const frisket_shape* f, uint8_t* d, int32_t offset, uint8_t drop_polygons) {
  int32_t children = ring_count(&f->children), names = name_bytes(f), controls = stored_controls(f);
  int32_t points = stored_points(f, drop_polygons);
  int32_t polygon_at = long_record_bytes + 4 * children + names + frisket_cpt_bytes * controls;
  uint32_t flag_bits = uint32_t(children);
  for (const stored_flag& s : stored_flags)
    if (f->flags & s.flag) flag_bits |= s.bit;
  if (names) flag_bits |= named_bit;
  if (f->open) flag_bits |= open_bit;
  if (f->compound) flag_bits |= compound_bit;
  put_word(d, uint32_t(points));
  put_word(d + 4, uint32_t(offset + polygon_at));
  put_word(d + 8, flag_bits);
  uint8_t* tail = d + 12 + 4 * children;
  // The depth is stored sign-extended and the origin tag as its 16 bits; the reader casts both
  // back to int16_t.
  put_word(tail, uint32_t(int32_t(f->depth)));
  put_word(tail + 4, uint16_t(f->origin_tag));
  put_word(tail + 8, f->feather);
  put_word(tail + 12, uint32_t(controls));
  std::memcpy(tail + 16, f->name, size_t(names));
  // The name is stored with each 4-byte group reversed; read_frisket_record reverses it back.
  reverse_groups(tail + 16, names);
  if (controls) std::memcpy(tail + 16 + names, *f->controls, size_t(frisket_cpt_bytes * controls));
  if (points) std::memcpy(d + polygon_at, *f->points, size_t(8 * points));
  int32_t written = polygon_at + 8 * points;
  int32_t slot = 0;
  for (const ring_node* node = f->children.next; node != &f->children; node = node->next, slot++) {
    put_word(d + 12 + 4 * slot, uint32_t(offset + written));
    written += write_frisket_record(reinterpret_cast<const frisket_shape*>(node), d + written, offset + written,
                                    drop_polygons);
  }
  return written;
}

Handle pack_frisket_ring(ring_node* ring, int16_t mask, uint8_t drop_polygons) {
  // Mask 0 packs every frisket; any other mask packs only the friskets that carry at least one of
  // its flags.
  auto packed = [&](const frisket_shape* f) { return mask == 0 || (f->flags & uint16_t(mask)); };
  int32_t count = 0;
  for_each_frisket(ring, [&](frisket_shape* f) {
    if (!packed(f)) return;
    count++;
    // A stale polygon is flattened from its controls, so the stored points match them; with mask 0
    // the flags are put back afterwards.
    if ((f->flags & frisket_stale_polygon) && f->control_count > 0) {
      uint16_t flags = f->flags;
      flatten_frisket_shape(f);
      frisket_shape_bounds(f);
      if (mask == 0) f->flags = flags;
    }
  });
  // The header is built separately first, because its offsets come from the record sizes and the
  // block's size from their total.
  int32_t header_size = header_bytes + 4 * count;
  auto* header = reinterpret_cast<uint8_t*>(NewPtr(header_size));
  if (!header) return nullptr;
  put_word(header, frisket_block_tag);
  put_word(header + 4, uint32_t(count));
  int32_t total = header_size, slot = 0;
  for_each_frisket(ring, [&](frisket_shape* f) {
    if (!packed(f)) return;
    put_word(header + header_bytes + 4 * slot++, uint32_t(total));
    total += frisket_record_size(f, drop_polygons);
  });
  // When the block cannot be had, nullptr comes back, as it does when the header cannot; the
  // header is freed either way.
  Handle block = NewHandle(total);
  if (block) {
    uint8_t* d = reinterpret_cast<uint8_t*>(*block);
    std::memcpy(d, header, size_t(header_size));
    slot = 0;
    for_each_frisket(ring, [&](frisket_shape* f) {
      if (!packed(f)) return;
      int32_t offset = int32_t(get_word(header + header_bytes + 4 * slot++));
      write_frisket_record(f, d + offset, offset, drop_polygons);
    });
  }
  DisposePtr(reinterpret_cast<Ptr>(header));
  return block;
}

namespace {

enum class read_failure { none, memory, damaged };

// One unpacking: the block, what may still be read from it, and why reading stopped.
struct block_reader {
  Handle block;
  int64_t size;
  int64_t records_left;  // a record takes at least 12 bytes, so no block holds more
  read_failure failure = read_failure::none;

  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(*block); }
  // Bounds are tested in 64 bits, so offsets read from damaged words cannot wrap.
  bool holds(int64_t offset, int64_t count) const { return offset >= 0 && count >= 0 && offset + count <= size; }
  uint32_t word(int64_t offset) const { return get_word(bytes() + offset); }
  frisket_shape* fail(read_failure why, frisket_shape* partial) {
    failure = why;
    if (partial) free_frisket_shape(partial);
    return nullptr;
  }
};

// A handle of count bytes copied from the block; none without memory.
Handle copy_out(const block_reader& r, int64_t offset, int64_t count) {
  Handle h = NewHandle(Size(count));
  if (h) std::memcpy(*h, r.bytes() + offset, size_t(count));
  return h;
}

frisket_shape* read_frisket_record(block_reader& r, int64_t o, const unsigned char* default_name, uint8_t activate,
                                   int16_t nesting) {
  // Each record uses up one of the size / 12 allowed, so offsets that form a cycle cannot recurse
  // without end; nesting is bounded too.
  if (--r.records_left < 0 || nesting > max_frisket_nesting || !r.holds(o, short_record_bytes))
    return r.fail(read_failure::damaged, nullptr);
  int64_t point_count = r.word(o), polygon = r.word(o + 4);
  uint32_t flag_bits = r.word(o + 8);
  int64_t children = flag_bits & child_count_bits;
  int64_t head = short_record_bytes + 4 * children;
  // The child offsets must fit, the polygon must start after them, and its points, at most 32768
  // of them, must lie in the block.
  if (!r.holds(o, head) || polygon < o + head || point_count > 32768 || !r.holds(polygon, 8 * point_count))
    return r.fail(read_failure::damaged, nullptr);

  frisket_shape* f = new_frisket_shape();
  if (!f) return r.fail(read_failure::memory, nullptr);
  for (const stored_flag& s : stored_flags)
    if (flag_bits & s.bit) f->flags |= s.flag;
  f->open = (flag_bits & open_bit) ? 1 : 0;
  f->compound = (flag_bits & compound_bit) ? 1 : 0;
  // Zero points give an empty 4-byte handle, and both zero and one point leave last_point at 0.
  f->last_point = int16_t(point_count ? point_count - 1 : 0);
  f->points = point_count ? copy_out(r, polygon, 8 * point_count) : NewHandle(4);
  if (!f->points) return r.fail(read_failure::memory, f);

  // A polygon that starts before a long record's tail would end marks a short record. With two
  // children the head is 20 bytes and a long one 36, so a polygon at o + 20 marks an old record.
  bool old_record = polygon - o < long_record_bytes + 4 * children;
  if (!old_record) {
    int64_t tail = o + head;
    f->depth = int16_t(r.word(tail));
    f->origin_tag = int16_t(r.word(tail + 4));
    f->feather = r.word(tail + 8);
    int16_t controls = int16_t(r.word(tail + 12));
    int64_t name_at = tail + 16, names = 0;
    // The name's first group, reversed, gives its length byte, and the padded size follows from it
    // as it does when packing.
    if (flag_bits & named_bit) {
      if (!r.holds(name_at, 4)) return r.fail(read_failure::damaged, f);
      uint8_t group[4];
      std::memcpy(group, r.bytes() + name_at, 4);
      std::reverse(group, group + 4);
      names = (group[0] + 4) & ~3;
      if (names > int64_t(sizeof f->name) || !r.holds(name_at, names)) return r.fail(read_failure::damaged, f);
      std::memcpy(f->name, r.bytes() + name_at, size_t(names));
      reverse_groups(f->name, int32_t(names));
    }
    if (controls > 0) {
      int64_t controls_at = name_at + names;
      if (!r.holds(controls_at, int64_t(frisket_cpt_bytes) * controls)) return r.fail(read_failure::damaged, f);
      f->controls = copy_out(r, controls_at, int64_t(frisket_cpt_bytes) * controls);
      if (!f->controls) return r.fail(read_failure::memory, f);
      f->control_count = controls;
      // When at most one point was stored, the polygon is rebuilt from the controls.
      if (f->last_point == 0) {
        DisposeHandle(f->points);
        f->points = nullptr;
        flatten_frisket_shape(f);
      }
    }
  } else if (default_name) {
    std::memcpy(f->name, default_name, std::min<size_t>(default_name[0], sizeof f->name - 1) + 1);
    f->name[0] = uint8_t(std::min<size_t>(default_name[0], sizeof f->name - 1));
  }

  for (int64_t i = 0; i < children; i++) {
    uint32_t child_at = r.word(o + short_record_bytes + 4 * i);
    if (child_at <= o) return r.fail(read_failure::damaged, f);  // children follow their parent
    frisket_shape* child = read_frisket_record(r, child_at, nullptr, activate, int16_t(nesting + 1));
    if (!child) return r.fail(r.failure, f);
    ring_insert_after(f->children.prev, &child->links);
  }
  // Activation clears pending and stale and sets selected and active on each frisket read,
  // children included.
  if (activate)
    f->flags = uint16_t((f->flags & ~(frisket_pending | frisket_stale_polygon)) | frisket_selected | frisket_active);
  frisket_shape_bounds(f);
  return f;
}

}  // namespace

uint8_t unpack_frisket_ring(ring_node* ring, Handle block, uint8_t activate, const unsigned char* default_name) {
  Size size = GetHandleSize(block);
  block_reader r{block, size, size / short_record_bytes};
  // A block without the tag is refused with a beep, and the ring is left as it was.
  if (size < header_bytes || r.word(0) != frisket_block_tag) {
    SysBeep(1);
    return 0;
  }
  int64_t count = r.word(4);
  ring_node* before = ring->prev;
  // Offsets past the block's end count as damage, and then no record is read.
  if (!r.holds(header_bytes, 4 * count)) {
    r.failure = read_failure::damaged;
    count = 0;
  }
  for (int64_t i = 0; i < count && r.failure == read_failure::none; i++) {
    frisket_shape* f = read_frisket_record(r, r.word(header_bytes + 4 * i), default_name, activate, 0);
    if (f) ring_insert_after(ring->prev, &f->links);
  }
  if (r.failure == read_failure::none) return 1;
  // On any failure, every frisket this call added is taken off the ring again and freed, so the
  // ring is as it was before. Only damage beeps; a shortage of memory does not.
  while (ring->prev != before) {
    frisket_shape* f = frisket_of(ring->prev);
    ring_remove(&f->links);
    free_frisket_shape(f);
  }
  if (r.failure == read_failure::damaged) SysBeep(1);
  return 0;
}

// Reverses every 4-byte word of the block in place, switching it between byte orders.
void swap_frisket_block_words(Handle block) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*block);
  reverse_groups(bytes, int32_t(GetHandleSize(block)));
}
