/*
 * Checks that a pen record and a pen-method record are written into fixed-size byte blocks with
 * every field big-endian at a fixed offset, and that reading a block back rebuilds the record.
 * Each test fills fields with distinct values and writes the block. It decodes every listed field
 * with the byte-assembly helper and compares it with what was set. Then it reads the block into a
 * zeroed record and compares the whole struct with the original byte for byte.
 */
#include "brush/stored_brush_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the value most significant byte first, so bytes 01 02 with width 2 give 0x0102; widths up
// to 4 fit the result.
uint32_t be(const uint8_t* p, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// One expected field of a stored block: where it starts, how many bytes it spans and the value
// those bytes must decode to.
struct stored_field {
  int offset;
  int width;
  uint32_t value;
};

TEST(StoredBrushRecords, PenRecordLayout) {
  pen_record pen = {};
  pen.dab_flags = 0x0102;
  pen.min_size = 0x00010203;
  pen.max_size = 0x00040506;
  pen.size_step = 66191;
  pen.angle = -205888;
  pen.squeeze = 655;
  pen.inverse_transform[0] = 0x11;
  pen.inverse_transform[3] = 0x14;
  pen.forward_transform[0] = 0x21;
  pen.forward_transform[3] = 0x24;
  pen.profile = 5;
  pen.dab_set_count = 464;
  // Any non-null value will do here; the stored block must hold 0 at offset 58 whatever the
  // pointer is.
  pen.dab_table = reinterpret_cast<dab_set_record**>(&pen);
  pen.size_steps = 116;
  pen.angle_steps = 4;
  pen.spare_words[0] = 0x31;
  pen.spare_words[3] = 0x34;
  pen.angle_range = 4576;
  pen.angle_step = 2288;
  pen.pattern_params[0] = 16384;
  pen.pattern_params[3] = 0x43;
  pen.spare_fixed[0] = 0x51;
  pen.spare_fixed[3] = 0x54;
  uint8_t out[stored_pen_size];
  write_stored_pen(pen, out);
  // For the arrays only the first and last elements are set, so their offsets also fix the element
  // size: 22 to 34 is three 4-byte steps. Negative values are expected as their two's-complement
  // bit patterns.
  const stored_field fields[] = {
      {0, 2, 0x0102},  {2, 4, 0x00010203}, {6, 4, 0x00040506}, {10, 4, 66191},
      {14, 4, uint32_t(-205888)}, {18, 4, 655}, {22, 4, 0x11}, {34, 4, 0x14},
      {38, 4, 0x21},   {50, 4, 0x24},      {54, 2, 5},         {56, 2, 464},
      {58, 4, 0},      {62, 2, 116},       {64, 2, 4},         {66, 2, 0x31},
      {72, 2, 0x34},   {74, 4, 4576},      {78, 4, 2288},      {82, 4, 16384},
      {94, 4, 0x43},   {98, 4, 0x51},      {110, 4, 0x54},
  };
  // Streaming the offset names the failing field.
  for (const stored_field& f : fields) EXPECT_EQ(be(out + f.offset, f.width), f.value) << f.offset;

  pen_record back = {};
  read_stored_pen(out, &back);
  // Restored so that the pointer, which the stored block never carries, cannot make the byte
  // comparison fail.
  back.dab_table = pen.dab_table;  // never taken from storage
  EXPECT_EQ(std::memcmp(&back, &pen, sizeof pen), 0);
}

TEST(StoredBrushRecords, PenMethodRecordLayout) {
  pen_method_record m = {};
  m.version = 3;
  m.method = 34;
  m.stroke_flags = 0x22;
  m.grain = 0x0601;
  m.jitter = 0x1801;
  m.has_color_variation = 1;
  m.saturation_variation = 0x2001;
  m.size_source = 4;
  m.grain_source = 8;
  m.direction_cos = -65536;
  m.deferred_stroke = 1;
  m.color_carry = 65535;
  m.opacity_source = 2;
  m.opacity = 0x4401;
  m.wet_method = 1;
  m.bristle_pressure_spread = 0xAB;
  m.angle_source = 6;
  m.wet_exponent = 0x4C01;
  m.fade_on = 1;
  m.hose_source_1 = 9;
  m.bristle_spread = 0x5801;
  m.color_carry_source = 7;
  m.fade_distance = 0x6801;
  m.hose_source_3 = 3;
  m.spare_word = 0x6E;
  uint8_t out[stored_pen_method_size];
  write_stored_pen_method(m, out);
  // One-byte fields sit at 72 and 73; the -65536 direction value is expected as its 32-bit
  // two's-complement pattern.
  const stored_field fields[] = {
      {0, 2, 3},      {2, 2, 34},       {4, 2, 0x22},  {6, 4, 0x0601},
      {18, 4, 0x1801}, {22, 2, 1},      {32, 4, 0x2001}, {36, 2, 4},
      {46, 2, 8},     {48, 4, uint32_t(-65536)}, {56, 2, 1}, {62, 2, 65535},
      {66, 2, 2},     {68, 4, 0x4401},  {72, 1, 1},    {73, 1, 0xAB},
      {74, 2, 6},     {76, 4, 0x4C01},  {82, 2, 1},    {84, 2, 9},
      {88, 4, 0x5801}, {94, 2, 7},      {104, 4, 0x6801}, {108, 2, 3},
      {110, 2, 0x6E},
  };
  for (const stored_field& f : fields) EXPECT_EQ(be(out + f.offset, f.width), f.value) << f.offset;

  pen_method_record back = {};
  read_stored_pen_method(out, &back);
  // This record has no pointer, so the read-back copy is compared as it is.
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
}

}  // namespace
