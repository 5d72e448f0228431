/*
 * Checks the packed block form of a frisket ring. pack_frisket_ring writes a header of tag, record
 * count and one offset word per record, then one record per top-level frisket; unpack_frisket_ring
 * rebuilds a ring from that block. The tests pin byte positions in the native-order block and
 * round-trip a mixed ring. They also cover packing only selected friskets and packing without
 * polygons, and accept an old short record that takes a default name. Damaged blocks must be
 * refused without leaking or touching the target ring, and the big-endian stored form made by
 * swap_frisket_block_words is checked.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frisket_fixtures.h"
#include "masks/frisket_block.h"
#include "masks/frisket_curves.h"
#include "toolbox/memory.h"

namespace {

// Reads a native-order 32-bit word at a byte offset inside the handle's block; memcpy places no
// alignment demand on the offset.
uint32_t word_at(Handle block, int32_t offset) {
  uint32_t w;
  std::memcpy(&w, *block + offset, 4);
  return w;
}
// Overwrites one word in place; the damage cases use it to corrupt a packed block one word at a
// time.
void set_word(Handle block, int32_t offset, uint32_t w) { std::memcpy(*block + offset, &w, 4); }

// Stores a length-prefixed name: byte 0 holds the length and the characters follow, so "abc"
// becomes the bytes 3, 'a', 'b', 'c'.
void set_name(frisket_shape* f, const char* name) {
  f->name[0] = uint8_t(std::strlen(name));
  std::memcpy(f->name + 1, name, f->name[0]);
}

// A curve frisket: one straight and one curved control record.
frisket_shape* curve_frisket() {
  frisket_shape* f = new_frisket_shape();
  f->flags = frisket_curve_outline | frisket_active;
  f->control_count = 2;
  f->controls = NewHandle(2 * frisket_cpt_bytes);
  frisket_controls(f)[0] = {frisket_cpt_segment, {px(0), px(0)}, {px(0), px(0)}, {px(10), px(0)}};
  frisket_controls(f)[1] = {frisket_cpt_segment, {px(10), px(0)}, {px(10), px(8)}, {px(0), px(8)}};
  // Builds the polygon from the two control records, then the bounds, so the packed record carries
  // points, controls and bounds.
  flatten_frisket_shape(f);
  frisket_shape_bounds(f);
  return f;
}

class FrisketBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both rings start empty and are freed after each test, so a test may fill either one without
    // cleaning up.
    ring_init(&ring);
    ring_init(&out);
  }
  void TearDown() override {
    free_frisket_ring(&ring);
    free_frisket_ring(&out);
  }
  // A ring of a named curve frisket, an inverted frisket with a hole and a compound frisket.
  void fill_ring() {
    frisket_shape* curve = curve_frisket();
    set_name(curve, "abc");
    // Depth, origin tag and feather get non-default values so the round trip shows that each is
    // stored; the origin tag -1 is packed as 0xFFFF.
    curve->depth = -2;
    curve->origin_tag = -1;
    curve->feather = px(2.5);
    append(&ring, curve);
    // Inverted, nonzero-winding and pending flags, plus a hole child with no-hit and a reserved
    // bit, all of which must survive the round trip.
    frisket_shape* holed = rect_frisket(0, 0, 10, 10, frisket_inverted | frisket_nonzero_winding | frisket_pending);
    set_name(holed, "four");
    add_child(holed, rect_frisket(2, 2, 4, 4, frisket_no_hit | frisket_reserved_0200));
    append(&ring, holed);
    frisket_shape* compound = new_frisket_shape();
    // An open compound with one member carrying the selected flag; the comparison expects that
    // flag gone from the copy.
    compound->compound = compound->open = 1;
    add_child(compound, rect_frisket(20, 0, 30, 10, frisket_active));
    add_child(compound, rect_frisket(40, 0, 50, 10, frisket_active | frisket_selected));
    append(&ring, compound);
  }
  ring_node ring, out;
};

// Checks an unpacked frisket b against the original a field by field, then their children pairwise
// in ring order.
void expect_same_frisket(const frisket_shape* a, const frisket_shape* b) {
  // The unpacked copy is expected without the selected bit, whatever the original had.
  EXPECT_EQ(a->flags & ~frisket_selected, b->flags);
  EXPECT_EQ(a->last_point, b->last_point);
  // Points are 8 bytes each and last_point is the closing index, so a 4-corner rectangle compares
  // 5 points, 40 bytes.
  if (a->points && a->last_point > 0) {
    EXPECT_EQ(std::memcmp(*a->points, *b->points, size_t(8 * (a->last_point + 1))), 0);
  }
  EXPECT_EQ(a->control_count, b->control_count);
  if (a->control_count) {
    // Control records are 28 bytes each.
    EXPECT_EQ(std::memcmp(*a->controls, *b->controls, size_t(28 * a->control_count)), 0);
  }
  EXPECT_EQ(a->depth, b->depth);
  EXPECT_EQ(a->origin_tag, b->origin_tag);
  EXPECT_EQ(a->feather, b->feather);
  // Compares the length byte and that many characters, nothing beyond.
  EXPECT_EQ(std::memcmp(a->name, b->name, size_t(a->name[0] + 1)), 0);
  EXPECT_EQ(a->compound, b->compound);
  EXPECT_EQ(a->open, b->open);
  EXPECT_EQ(std::memcmp(&a->bounds, &b->bounds, sizeof a->bounds), 0);
  // ASSERT returns only from this helper on failure; the loop then walks both child rings in step
  // and recurses, so children must come back in the same order.
  ASSERT_EQ(ring_count(&a->children), ring_count(&b->children));
  for (const ring_node *x = a->children.next, *y = b->children.next; x != &a->children; x = x->next, y = y->next)
    expect_same_frisket(reinterpret_cast<const frisket_shape*>(x), reinterpret_cast<const frisket_shape*>(y));
}

TEST_F(FrisketBlock, RoundTripKeepsEverythingStored) {
  fill_ring();
  Handle block = pack_frisket_ring(&ring, 0, 0);
  ASSERT_NE(block, nullptr);
  // Header: tag, count 3, then the first record's offset 20, which is the 8-byte tag and count
  // plus three offset words.
  EXPECT_EQ(word_at(block, 0), four_cc("QJKT"));
  EXPECT_EQ(word_at(block, 4), 3u);
  EXPECT_EQ(word_at(block, 8), 20u);
  // The named curve frisket: the name "abc" takes one group, byte-reversed in memory.
  uint32_t bits = word_at(block, 20 + 8);
  // Shifting by 21 leaves the top 11 bits of record word 8, where the frisket flags are kept.
  EXPECT_EQ(bits >> 21, (1u << 9) | (1u << 6) | (1u << 4)) << "named, curve outline, active";
  EXPECT_EQ(std::memcmp(*block + 20 + 28, "cba\3", 4), 0);
  // Polygon offset: record start 20, plus a 28-byte head, one 4-byte name group and two 28-byte
  // control records, 20 + 28 + 4 + 56 = 108.
  EXPECT_EQ(word_at(block, 20 + 4), 20u + 28 + 4 + 56);
  // Depth is stored as a full signed word, while the origin tag -1 occupies only the low 16 bits.
  EXPECT_EQ(word_at(block, 20 + 12), uint32_t(-2));
  EXPECT_EQ(word_at(block, 20 + 16), 0xFFFFu);
  // Record word 0 is the point count, last_point plus one.
  EXPECT_EQ(word_at(block, 20), uint32_t(frisket_of(ring.next)->last_point + 1));
  // The block is exactly the header plus each record's frisket_record_size, with no gaps.
  EXPECT_EQ(GetHandleSize(block), frisket_record_size(frisket_of(ring.next), 0) +
                                      frisket_record_size(frisket_of(ring.next->next), 0) +
                                      frisket_record_size(frisket_of(ring.prev), 0) + 20);

  // Unpacking returns 1 when the block is accepted.
  ASSERT_EQ(unpack_frisket_ring(&out, block, 0, nullptr), 1);
  ASSERT_EQ(ring_count(&out), 3);
  for (ring_node *a = ring.next, *b = out.next; a != &ring; a = a->next, b = b->next)
    expect_same_frisket(frisket_of(a), frisket_of(b));
  // The second record's name starts 32 bytes into it; a length byte plus four characters fills two
  // 4-byte groups, each byte-reversed, with the unused bytes zero.
  EXPECT_EQ(std::memcmp(*block + 20 + frisket_record_size(frisket_of(ring.next), 0) + 28 + 4, "uof\4\0\0\0r", 8), 0)
      << "\"four\" takes two groups";
  DisposeHandle(block);
}

TEST_F(FrisketBlock, EmptyRingAndSelectedFriskets) {
  // An empty ring packs to the 8-byte header alone: tag and a zero count.
  Handle empty = pack_frisket_ring(&ring, 0, 0);
  EXPECT_EQ(GetHandleSize(empty), 8);
  // Unpacking an empty block succeeds and adds nothing.
  EXPECT_EQ(unpack_frisket_ring(&out, empty, 1, nullptr), 1);
  EXPECT_TRUE(ring_is_empty(&out));
  DisposeHandle(empty);

  fill_ring();
  frisket_of(ring.next->next)->flags |= frisket_selected;
  // The mask frisket_selected keeps only top-level friskets with that flag; the compound is
  // skipped because only its member carries it.
  Handle selected = pack_frisket_ring(&ring, frisket_selected, 0);
  EXPECT_EQ(word_at(selected, 4), 1u) << "the compound is not selected though a member is";
  ASSERT_EQ(unpack_frisket_ring(&out, selected, 1, nullptr), 1);
  frisket_shape* f = frisket_of(out.next);
  // Unpacked with 1 as the third argument, the holed frisket comes back selected and active, and
  // its pending flag is cleared.
  EXPECT_EQ(f->flags & (frisket_selected | frisket_active | frisket_pending), frisket_selected | frisket_active);
  EXPECT_TRUE(frisket_of(f->children.next)->flags & frisket_active) << "children are activated too";
  DisposeHandle(selected);
}

TEST_F(FrisketBlock, DroppedPolygonsAreFlattenedAgain) {
  append(&ring, curve_frisket());
  // Third argument 1 packs without polygons; with one record the header is 12 bytes, so word 12 is
  // that record's point count.
  Handle block = pack_frisket_ring(&ring, 0, 1);
  EXPECT_EQ(word_at(block, 12), 0u) << "no points stored";
  // Unpacking rebuilds the polygon from the curve controls, matching the original point for point.
  ASSERT_EQ(unpack_frisket_ring(&out, block, 0, nullptr), 1);
  const frisket_shape *a = frisket_of(ring.next), *b = frisket_of(out.next);
  ASSERT_EQ(b->last_point, a->last_point);
  EXPECT_EQ(std::memcmp(*a->points, *b->points, size_t(8 * (a->last_point + 1))), 0);
  DisposeHandle(block);
}

TEST_F(FrisketBlock, OldShortRecordTakesTheDefaultName) {
  // Tag, one record at 12: three points, the polygon right after word 2, active and inverted.
  const uint32_t words[] = {four_cc("QJKT"), 1, 12, 3, 24, (1u << 31) | (1u << 25),
                            0, 0, uint32_t(px(4)), 0, 0, uint32_t(px(4))};
  // The record is three words long: count 3, polygon at byte 24 (12 header bytes plus 12 record
  // bytes), and flags whose top 11 bits hold bits 10 and 4; the points (0,0), (4,0), (0,4) follow.
  Handle block = NewHandle(sizeof words);
  std::memcpy(*block, words, sizeof words);
  const unsigned char name[] = "\4Lake";
  // The fourth argument is the name given to a record that stores none.
  ASSERT_EQ(unpack_frisket_ring(&out, block, 0, name), 1);
  frisket_shape* f = frisket_of(out.next);
  // Three stored points give last_point 2.
  EXPECT_EQ(f->last_point, 2);
  EXPECT_EQ(f->flags, frisket_inverted | frisket_active);
  EXPECT_EQ(std::memcmp(f->name, name, 5), 0);
  EXPECT_EQ(f->feather, 0u);
  EXPECT_EQ(f->control_count, 0);
  // Bounds are computed from the stored points on unpack.
  EXPECT_EQ(f->bounds.max.first, px(4));
  DisposeHandle(block);
}

TEST_F(FrisketBlock, RefusesBadTagAndDamage) {
  fill_ring();
  Handle good = pack_frisket_ring(&ring, 0, 0);
  Size size = GetHandleSize(good);
  // Offsets of the second and third records, read from the header so the damage can be aimed at
  // words inside them.
  int32_t second = int32_t(word_at(good, 12));
  int32_t compound = int32_t(word_at(good, 16));
  struct damage {
    const char* what;
    int32_t offset;  // -1: the block is cut to `value` bytes
    uint32_t value;
  } cases[] = {
      {"bad tag", 0, four_cc("QJKU")},
      {"record count beyond the block", 4, 1000},
      {"record offset beyond the block", 12, uint32_t(size)},
      {"point count beyond the block", second, 5000},
      {"point count beyond a frisket", second, 40000},
      {"polygon offset beyond the block", second + 4, uint32_t(size - 8)},
      {"polygon offset inside the record head", second + 4, uint32_t(second + 8)},
      {"child count beyond the block", second + 8, word_at(good, second + 8) | 0xFFFF},
      {"child offset back to its parent", second + 12, uint32_t(second)},
      {"control count beyond the block", 20 + 24, 4000},
      {"name longer than a name", 20 + 28, 0x40000000u | word_at(good, 20 + 28)},
      {"members of a compound beyond the block", compound + 12, uint32_t(size + 4)},
      {"block cut inside the last record", -1, uint32_t(size - 4)},
      {"block cut inside the header", -1, 6},
  };
  // A frisket already in the target ring; every refused unpack must leave it the only one there.
  append(&out, rect_frisket(0, 0, 1, 1));
  for (const damage& d : cases) {
    Handle block = NewHandle(size);
    // Each case damages a fresh copy of the good block.
    std::memcpy(*block, *good, size_t(size));
    if (d.offset < 0)
      SetHandleSize(block, d.value);
    else
      set_word(block, d.offset, d.value);
    // Free memory is sampled just before the unpack, so any block left allocated by a failed
    // unpack shows up in the comparison.
    Size free_before = FreeMem();
    EXPECT_EQ(unpack_frisket_ring(&out, block, 1, nullptr), 0) << d.what;
    EXPECT_EQ(ring_count(&out), 1) << d.what;
    EXPECT_EQ(FreeMem(), free_before) << d.what << ": nothing is left allocated";
    DisposeHandle(block);
  }
  DisposeHandle(good);
}

TEST_F(FrisketBlock, StoredFormIsBigEndianWithTheNameInOrder) {
  frisket_shape* f = rect_frisket(0, 0, 1, 1);
  set_name(f, "Pond");
  append(&ring, f);
  Handle block = pack_frisket_ring(&ring, 0, 0);
  // Converts every word to big-endian in place; the second call turns it back before unpacking.
  swap_frisket_block_words(block);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  EXPECT_EQ(std::memcmp(bytes, "QJKT", 4), 0);
  // Offset 12 lands in the last byte of the big-endian word at byte 8.
  EXPECT_EQ(bytes[11], 12) << "the first record's offset, big-endian";
  // In the stored form the name reads in order: length 4, then 'Pond'.
  EXPECT_EQ(std::memcmp(bytes + 12 + 28, "\4Pond", 5), 0);
  swap_frisket_block_words(block);
  ASSERT_EQ(unpack_frisket_ring(&out, block, 0, nullptr), 1);
  EXPECT_EQ(std::memcmp(frisket_of(out.next)->name, "\4Pond", 5), 0);
  DisposeHandle(block);
}

}  // namespace
