// Packed brushes and variant records: their round trips, and every damaged block refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brush/loaded_brush_records.h"
#include "brush/packed_brushes.h"
#include "brush/variant_records.h"
#include "tests/brush/brush_test_support.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

// A length-prefixed name: a length byte of 6 followed by six characters, 7 bytes in all, the span
// compared in the packed block.
const unsigned char packed_test_name[] = "\006Tapers";

// A pen of several sizes and two angles, its table built.
void build_packed_test_pen(Fixed min_size, Fixed max_size, Fixed angle_range) {
  current_pen.min_size = min_size;
  current_pen.max_size = max_size;
  // Sizes step by 1.5 between min_size and max_size. angle_step equals angle_range, so a range of
  // 0 gives a single angle.
  current_pen.size_step = one + one / 2;
  current_pen.squeeze = one / 2;
  current_pen.angle_range = angle_range;
  current_pen.angle_step = angle_range;
  current_pen.profile = 2;
  current_pen_method.method = 2;
  current_pen_method.bristle_count = 1;
  build_dab_table(current_pen);
}

std::string packed_handle_bytes(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

// Collects every mask of every set in table order, phase_count squared per set, so two tables
// compare equal only if each mask matches byte for byte.
std::vector<std::string> packed_test_masks(const pen_record& pen) {
  std::vector<std::string> masks;
  for (int k = 0; k < pen.dab_set_count; ++k) {
    const dab_set_record* set = pen.dab_table[k];
    for (int i = 0; i < set->phase_count * set->phase_count; ++i) masks.push_back(packed_handle_bytes(set->masks[i]));
  }
  return masks;
}

// Uses memcpy so an offset that is not 4-aligned reads safely. The value is taken in native byte
// order, the same order the put helpers write.
uint32_t packed_u32(const std::string& block, size_t at) {
  uint32_t v;
  std::memcpy(&v, block.data() + at, 4);
  return v;
}
void put_packed_u32(std::string& block, size_t at, uint32_t v) { std::memcpy(block.data() + at, &v, 4); }
void put_packed_i16(std::string& block, size_t at, int16_t v) { std::memcpy(block.data() + at, &v, 2); }

class PackedBrushes : public BrushTest {
 protected:
  void TearDown() override {
    discard_dab_table(current_pen);
    BrushTest::TearDown();
  }
  // A new packed block of the current brush, as bytes.
  std::string packed_bytes() {
    // Starts true, so the check below shows pack_pen clearing it when it builds a new block.
    bool reused = true;
    Handle block = pack_pen(packed_test_name, &reused);
    EXPECT_FALSE(reused);
    // An empty string stands for a failed pack, which the callers' ASSERT_FALSE(block.empty())
    // catches.
    if (block == nullptr) return {};
    std::string bytes = packed_handle_bytes(block);
    DisposeHandle(block);
    return bytes;
  }
};

TEST_F(PackedBrushes, VariantRecordRoundTripAndShortRecordRefused) {
  variant_record v{};
  v.pen = current_pen;
  v.pen.min_size = 3 * one;
  v.pen.dab_table = nullptr;
  v.method.method = 17;
  v.method.version = 3;
  v.variations = {1, -2, 3};
  v.flags = variant_is_current | 0x40;
  std::memcpy(v.name, "\005Smear", 6);
  uint8_t bytes[variant_record_size];
  write_variant_record(v, bytes);
  // The flags survive as one byte: 0x40 together with variant_is_current reads back as 0x41.
  EXPECT_EQ(bytes[variant_flags_offset], 0x41);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + variant_name_offset), 6), "\005Smear");
  variant_record back{};
  ASSERT_TRUE(read_variant_record(bytes, variant_record_size, &back));
  EXPECT_EQ(back.pen.min_size, 3 * one);
  EXPECT_EQ(back.method.method, 17);
  EXPECT_EQ(back.variations.lightness, -2);
  EXPECT_EQ(back.flags, v.flags);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.name), 6), "\005Smear");
  // A record one byte shorter than variant_record_size is refused.
  EXPECT_FALSE(read_variant_record(bytes, variant_record_size - 1, &back));
}

TEST_F(PackedBrushes, PackThenUnpackGivesTheSameTableAndAnUnchangedBrush) {
  build_packed_test_pen(2 * one, 12 * one, 40000);
  ASSERT_NE(current_pen.dab_table, nullptr);
  ASSERT_GT(current_pen.angle_steps, 1);
  const std::vector<std::string> before = packed_test_masks(current_pen);
  // A copy of the built pen, kept for comparing fields after the table is discarded and unpacked
  // again.
  const pen_record built = current_pen;
  const std::string block = packed_bytes();
  ASSERT_FALSE(block.empty());
  // The dab table starts at offset 516, the header's size. That is why the 'header only' damage
  // cuts the block there and the name sits at 452 inside it.
  EXPECT_EQ(packed_u32(block, 58), 516u);
  // The first table entry points just past the table itself, which is one 4-byte offset per set.
  // With 3 sets, the first set would start at 516 + 12 = 528.
  EXPECT_EQ(size_t(packed_u32(block, 516)), 516 + 4 * size_t(built.dab_set_count));
  EXPECT_EQ(std::string(block.data() + 452, 7), std::string(reinterpret_cast<const char*>(packed_test_name), 7));

  discard_dab_table(current_pen);
  // The table is discarded and the settings are reset, so everything checked next must come from
  // the block alone.
  init_brush_settings();
  Handle installed = handle_with(block);
  ASSERT_TRUE(unpack_pen(installed));
  // The unpacked brush keeps the handle it was given as the installed packed brush.
  EXPECT_EQ(installed_packed_brush, installed);
  EXPECT_FALSE(brush_changed());
  EXPECT_TRUE(current_pen.dab_flags & dab_packed_brush);
  EXPECT_EQ(current_pen.min_size, built.min_size);
  EXPECT_EQ(current_pen.dab_set_count, built.dab_set_count);
  EXPECT_EQ(packed_test_masks(current_pen), before);
  EXPECT_GT(max_dab_width, 0);
  EXPECT_NE(dab_scratch.pixels, nullptr);

  // Saved again without a change, the same block is refreshed from the records and given back,
  // its table as it was.
  bool reused = false;
  // With no change, pack_pen gives back the installed handle, reports reuse, and clears
  // installed_packed_brush, so the caller holds it again.
  EXPECT_EQ(pack_pen(packed_test_name, &reused), installed);
  EXPECT_TRUE(reused);
  EXPECT_EQ(installed_packed_brush, nullptr);
  // Only the header before the name may be rewritten from the records. The name and everything
  // after it stay as packed.
  EXPECT_EQ(packed_handle_bytes(installed).substr(452), block.substr(452));
  // Reinstalls the handle, so it is held as the installed brush once more, as it was before the
  // second pack took it back.
  installed_packed_brush = installed;
}

TEST_F(PackedBrushes, OnePhaseSetPacksOneSlotAndLeavesTheOthersZero) {
  build_packed_test_pen(40 * one, 40 * one, 0);
  ASSERT_EQ(current_pen.dab_set_count, 1);
  ASSERT_EQ(current_pen.dab_table[0]->phase_count, 1);
  const std::string block = packed_bytes();
  const size_t set = packed_u32(block, 516);
  // A set keeps its phase count at +22 and 64 four-byte slots from +24 to +280. Cells follow at
  // +280: here slot 0 points to the one cell and the cell to the record at +284.
  EXPECT_EQ(packed_u32(block, set + 24), set + 280);                      // slot 0: its cell
  EXPECT_EQ(packed_u32(block, set + 280), set + 284);                     // cell 0: its record
  for (int slot = 1; slot < 64; ++slot) EXPECT_EQ(packed_u32(block, set + 24 + 4 * slot), 0u) << slot;
  // The block ends right after that record, whose size is the mask handle's size.
  EXPECT_EQ(block.size(), set + 284 + size_t(GetHandleSize(current_pen.dab_table[0]->masks[0])));
}

// Each damage of a sound block, and whether the block is refused.
TEST_F(PackedBrushes, DamagedBlocksAreRefusedAndTheBrushKept) {
  build_packed_test_pen(3 * one, 3 * one, 0);
  const std::string sound = packed_bytes();
  ASSERT_TRUE(packed_brush_is_sound(reinterpret_cast<const uint8_t*>(sound.data()), Size(sound.size())));
  const size_t set = packed_u32(sound, 516);
  // The record offset is read through slot 0's cell. Cell and slot values are offsets from the
  // block's start.
  const size_t record = packed_u32(sound, packed_u32(sound, set + 24));
  // The first row with runs, and its first run.
  size_t run_row = record + 26;
  while (sound[run_row + 4] == 0 && sound[run_row + 5] == 0) run_row += 6;
  // Row entries are 6 bytes from record + 26: a 4-byte offset from the record, then 2 bytes that
  // are non-zero on the first row with runs. first_run is that row's offset.
  const size_t first_run = packed_u32(sound, run_row);
  struct damage {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  const damage damages[] = {
      {"cut short", [](std::string& b) { b.resize(b.size() - 1); }},
      {"header only", [](std::string& b) { b.resize(516); }},
      {"set count not sizes x angles", [](std::string& b) { put_packed_i16(b, 56, 2); }},
      {"no sets", [](std::string& b) { put_packed_i16(b, 56, 0); }},
      {"table elsewhere", [](std::string& b) { put_packed_u32(b, 58, 600); }},
      {"set beyond the block", [](std::string& b) { put_packed_u32(b, 516, uint32_t(b.size())); }},
      {"phase count 3", [set](std::string& b) { put_packed_i16(b, set + 22, 3); }},
      {"cell beyond the block", [set](std::string& b) { put_packed_u32(b, set + 24, 0xFFFFFFF0u); }},
      {"record beyond the block", [set](std::string& b) { put_packed_u32(b, set + 280, uint32_t(b.size() - 4)); }},
      {"negative height", [record](std::string& b) { put_packed_i16(b, record, -1); }},
      {"rows past the record", [record](std::string& b) { put_packed_i16(b, record, 30000); }},
      {"run wider than the dab", [record, first_run](std::string& b) { put_packed_i16(b, record + first_run + 4, 200); }},
      {"run at an odd offset", [run_row](std::string& b) { put_packed_u32(b, run_row, packed_u32(b, run_row) + 1); }},
      {"run size under its length", [record, first_run](std::string& b) { put_packed_i16(b, record + first_run, 6); }},
  };
  // Each refused unpack must leave the current table exactly as it was.
  const std::vector<std::string> kept = packed_test_masks(current_pen);
  for (const damage& d : damages) {
    std::string block = sound;
    d.apply(block);
    EXPECT_FALSE(packed_brush_is_sound(reinterpret_cast<const uint8_t*>(block.data()), Size(block.size()))) << d.what;
    Handle h = handle_with(block);
    EXPECT_FALSE(unpack_pen(h)) << d.what;
    // The damaged handle is disposed here, since a refused unpack is not expected to keep it.
    DisposeHandle(h);
    EXPECT_EQ(packed_test_masks(current_pen), kept) << d.what;
  }
}

TEST_F(PackedBrushes, NothingToPackWithoutATable) {
  discard_dab_table(current_pen);
  bool reused = true;
  // Without a table there is nothing to pack, and reused is cleared even though no block comes
  // back.
  EXPECT_EQ(pack_pen(packed_test_name, &reused), nullptr);
  EXPECT_FALSE(reused);
}

}  // namespace
