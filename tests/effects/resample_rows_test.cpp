// Resampling rows: the cubic weight table, the choice of method, exact area reductions (also
// far beyond 128 rows to one), enlargements that keep the corners, sinks that stop, sizes of
// one, running short of memory, and the wrap-around scaling of paper grain.
#include "effects/resampling/resample_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/resampling/cubic_weights.h"
#include "effects/resampling/texture_map_scaling.h"
#include "materials/paper.h"
#include "toolbox/memory.h"

namespace {

// A picture stored row by row, with at(y, x) reading entry y × width + x.
struct picture {
  int16_t height, width;
  std::vector<uint32_t> pixels;
  uint32_t at(int y, int x) const { return pixels[size_t(y) * width + x]; }
};

// One context shared by both callbacks. next_source counts the rows already handed to the
// resampler.
struct rows_out {
  const picture* source;
  int16_t next_source = 0;
  picture result;
  int16_t stop_after = -1;  // the sink answers 1 on this row
};

// Copies the next source row into the resampler's buffer, width × 4 bytes.
void give_row(void* context, uint32_t* row) {
  auto* run = static_cast<rows_out*>(context);
  std::memcpy(row, &run->source->pixels[size_t(run->next_source++) * run->source->width],
              size_t(run->source->width) * 4);
}
// Appends one output row of result.width pixels. It answers 1 to stop when the count reaches
// stop_after. The default −1 is never reached, since the count starts at 0 and only rises.
int16_t take_row(void* context, const uint32_t* row) {
  auto* run = static_cast<rows_out*>(context);
  run->result.pixels.insert(run->result.pixels.end(), row, row + run->result.width);
  return ++run->result.height == run->stop_after ? 1 : 0;
}

struct resampled {
  int16_t result;
  picture out;
  int16_t rows_read;
};
// Runs resample_rows with give_row and take_row on one context. The result, the collected picture
// and the number of source rows read come back together.
resampled resample(uint8_t mode, const picture& in, int16_t height, int16_t width, int16_t stop_after = -1) {
  rows_out run{&in, 0, {}, -1};
  run.result = {0, width, {}};
  run.stop_after = stop_after;
  const int16_t result =
      resample_rows(mode, in.height, in.width, height, width, give_row, &run, take_row, &run, false);
  return {result, run.result, run.next_source};
}

// Each value is (index × step) mod 256, repeated into all four bytes by 0x01010101.
picture grey_ramp(int16_t height, int16_t width, int step) {
  picture p{height, width, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(uint32_t((y * width + x) * step % 256) * 0x01010101u);
  return p;
}

int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

TEST(CubicWeights, RowsZeroAndHalfAndEveryRowSum) {
  // Weights are fixed point with 8192 as 1.0. Row 0 puts all of it on w[1], the sample itself. Row
  // 128, the half position, gives −512 + 4608 + 4608 − 512 = 8192.
  build_cubic_weights();
  const cubic_weight_row* table = cubic_weights();
  EXPECT_EQ(table[0].w[0], 0);
  EXPECT_EQ(table[0].w[1], 8192);
  EXPECT_EQ(table[0].w[2], 0);
  EXPECT_EQ(table[0].w[3], 0);
  EXPECT_EQ(table[128].w[0], -512);
  EXPECT_EQ(table[128].w[1], 4608);
  EXPECT_EQ(table[128].w[2], 4608);
  EXPECT_EQ(table[128].w[3], -512);
  // Rounding may leave any row's sum one off 8192, but no more.
  for (int i = 0; i < 256; ++i) {
    const int sum = table[i].w[0] + table[i].w[1] + table[i].w[2] + table[i].w[3];
    EXPECT_GE(sum, 8191) << i;
    EXPECT_LE(sum, 8193) << i;
  }
  // A position chooses its row by bits 8 to 15.
  EXPECT_EQ(&cubic_row_of(table, 0x18000), &table[128]);
}

TEST(ResampleRows, TheSameSizePassesRowsThroughUnchanged) {
  const picture in = grey_ramp(5, 7, 13);
  const resampled r = resample(resample_cubic, in, 5, 7);
  EXPECT_EQ(r.result, resample_done);
  EXPECT_EQ(r.out.pixels, in.pixels);
}

TEST(ResampleRows, HalvingAveragesEachBlockOfFour) {
  picture in{4, 4, {}};
  // Each pixel has mask 0xC0, red i × 16, green i × 3 and blue 7. Every output channel must be
  // within 1 of its 2 × 2 block's mean.
  for (int i = 0; i < 16; ++i) in.pixels.push_back(uint32_t(i * 16) << 16 | uint32_t(i * 3) << 8 | 0xC0000000u | 7);
  const resampled r = resample(resample_cubic, in, 2, 2);
  ASSERT_EQ(r.result, resample_done);
  ASSERT_EQ(r.out.pixels.size(), 4u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int shift : {24, 16, 8, 0}) {
        const double mean = (channel(in.at(2 * y, 2 * x), shift) + channel(in.at(2 * y, 2 * x + 1), shift) +
                             channel(in.at(2 * y + 1, 2 * x), shift) + channel(in.at(2 * y + 1, 2 * x + 1), shift)) /
                            4.0;
        EXPECT_NEAR(channel(r.out.at(y, x), shift), mean, 1.0) << y << "," << x << " shift " << shift;
      }
}

TEST(ResampleRows, ReducingOnlyTheHeightKeepsColumnsAndAveragesRows) {
  picture in{4, 3, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) in.pixels.push_back(uint32_t(y * 40 + x) * 0x00010101u);
  const resampled r = resample(resample_cubic, in, 2, 3);
  ASSERT_EQ(r.result, resample_done);
  for (int x = 0; x < 3; ++x) {
    EXPECT_NEAR(channel(r.out.at(0, x), 16), 20 + x, 1);
    EXPECT_NEAR(channel(r.out.at(1, x), 16), 100 + x, 1);
  }
  // Every one of the 4 source rows was read.
  EXPECT_EQ(r.rows_read, 4);
}

// 300 white rows summed into one would overflow 16-bit accumulators.
TEST(ResampleRows, AVeryTallReductionStaysExact) {
  picture in{300, 2, std::vector<uint32_t>(600, 0xFFFFFFFF)};
  const resampled r = resample(resample_cubic, in, 1, 1);
  ASSERT_EQ(r.result, resample_done);
  ASSERT_EQ(r.out.pixels.size(), 1u);
  // Every channel stays at 254 or 255 after 300 rows of 255 are summed.
  for (int shift : {24, 16, 8, 0}) EXPECT_GE(channel(r.out.pixels[0], shift), 254);
}

TEST(ResampleRows, EnlargingKeepsTheCornersAndGivesTheCentreTheMean) {
  // Each corner has 255 in one channel and 0 in the others. The centre of the 3 × 3 result gets
  // about 255 / 4 = 63.75 in every channel, which rounds to 64.
  const picture in{2, 2, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}};
  for (uint8_t mode : {resample_cubic, resample_bilinear}) {
    const resampled r = resample(mode, in, 3, 3);
    ASSERT_EQ(r.result, resample_done);
    EXPECT_EQ(r.out.at(0, 0), in.at(0, 0)) << int(mode);
    EXPECT_EQ(r.out.at(0, 2), in.at(0, 1)) << int(mode);
    EXPECT_EQ(r.out.at(2, 0), in.at(1, 0)) << int(mode);
    EXPECT_EQ(r.out.at(2, 2), in.at(1, 1)) << int(mode);
    for (int shift : {24, 16, 8, 0}) EXPECT_NEAR(channel(r.out.at(1, 1), shift), 64, 1) << int(mode);
  }
}

TEST(ResampleRows, ASizeOfOneRepeatsItsRowOrColumn) {
  // A single row made 4 rows tall repeats its middle 0x20. A single column made 5 wide repeats
  // 0x60 along row 2.
  const picture row{1, 3, {0x10, 0x20, 0x30}};
  const picture column{3, 1, {0x40, 0x50, 0x60}};
  for (uint8_t mode : {resample_cubic, resample_bilinear}) {
    const resampled taller = resample(mode, row, 4, 3);
    ASSERT_EQ(taller.result, resample_done);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(taller.out.at(y, 1), 0x20u) << int(mode);
    const resampled wider = resample(mode, column, 3, 5);
    ASSERT_EQ(wider.result, resample_done);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(wider.out.at(2, x), 0x60u) << int(mode);
  }
}

TEST(ResampleRows, ASinkThatStopsEndsTheRunWithOneRowDelivered) {
  const picture in = grey_ramp(4, 4, 9);
  // The same size, a halving and a doubling all stop after the sink's first row. Each returns
  // resample_stopped and delivers exactly one row.
  for (auto [height, width] : {std::pair{4, 4}, {2, 2}, {8, 8}}) {
    const resampled r = resample(resample_cubic, in, int16_t(height), int16_t(width), 1);
    EXPECT_EQ(r.result, resample_stopped);
    EXPECT_EQ(r.out.height, 1);
  }
}

TEST(ResampleRows, ShortOfMemoryGivesOneAndDeliversNothing) {
  const picture in = grey_ramp(8, 8, 5);
  const Size saved = heap_budget();
  // With the budget 64 bytes above what is in use, both the reduction and the enlargement fail at
  // the start and deliver no rows.
  heap_budget_set(heap_bytes_in_use() + 64);
  const resampled reduced = resample(resample_cubic, in, 4, 4);
  const resampled enlarged = resample(resample_cubic, in, 16, 16);
  heap_budget_set(saved);
  EXPECT_EQ(reduced.result, resample_no_memory);
  EXPECT_EQ(enlarged.result, resample_no_memory);
  EXPECT_EQ(reduced.out.height + enlarged.out.height, 0);
}

// The header is filled by memcpy in host byte order: width at byte 2, height at byte 4 and the
// data offset at byte 18. The grain bytes follow the header.
Handle grain_map(int16_t height, int16_t width, const std::vector<uint8_t>& bytes) {
  Handle map = NewHandleClear(paper_header_size + Size(bytes.size()));
  const uint32_t offset = paper_header_size;
  std::memcpy(*map + 2, &width, 2);
  std::memcpy(*map + 4, &height, 2);
  std::memcpy(*map + 18, &offset, 4);
  std::memcpy(*map + paper_header_size, bytes.data(), bytes.size());
  return map;
}

TEST(ScaleTextureMap, OneIsNoChangeAndDoublingStaysSeamless) {
  // A map that tiles: a smooth wave across, constant down.
  std::vector<uint8_t> bytes;
  for (int y = 0; y < 4; ++y)
    for (uint8_t v : {40, 120, 200, 120}) bytes.push_back(v);
  Handle map = grain_map(4, 4, bytes);
  // A scale of 0x10000, which is 1.0 in 16.16, gives no new map. 0x20000 doubles the 4 × 4 map to
  // 8 × 8.
  EXPECT_EQ(scale_texture_map(map, 0x10000), nullptr);
  Handle doubled = scale_texture_map(map, 0x20000);
  ASSERT_NE(doubled, nullptr);
  paper_layout layout;
  ASSERT_TRUE(read_paper_layout(reinterpret_cast<const uint8_t*>(*doubled), GetHandleSize(doubled), false, &layout));
  EXPECT_EQ(layout.width, 8);
  EXPECT_EQ(layout.height, 8);
  const uint8_t* grain = reinterpret_cast<const uint8_t*>(*doubled) + layout.data_offset;
  for (int y = 0; y < 8; ++y) {
    // The samples of the old pixels keep their values, and the wrap from the last column back to
    // the first is as smooth as the step between the first two.
    EXPECT_EQ(grain[y * 8 + 0], 40);
    EXPECT_EQ(grain[y * 8 + 4], 200);
    // New column 7 lies between old columns 3 (120) and 0 (40) across the wrap. New column 1 lies
    // between 40 and 120, so the two must match.
    EXPECT_EQ(grain[y * 8 + 7], grain[y * 8 + 1]);
  }
  DisposeHandle(doubled);
  DisposeHandle(map);
}

TEST(ScaleTextureMap, ADamagedMapGivesNone) {
  Handle map = grain_map(4, 4, std::vector<uint8_t>(16, 1));
  const int16_t too_wide = 400;
  // A width of 400 no longer fits the 16 bytes of data, and scaling gives no map.
  std::memcpy(*map + 2, &too_wide, 2);
  EXPECT_EQ(scale_texture_map(map, 0x20000), nullptr);
  DisposeHandle(map);
}

}  // namespace
