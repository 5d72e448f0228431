/*
 * Checks building a pen's dab table and the packed dab records in it. build_dab_table turns the
 * pen's size range, size step, angle range and angle step into size and angle counts, with one set
 * per size and angle pair. Each set holds a mask for every sub-pixel phase, and the scratch blocks
 * are sized for the largest dab. pack_dab_grid stores a coverage grid as a header, a row table of
 * height plus one entries and, per row, runs of non-zero coverage; expand and the run tests walk
 * that layout back into a grid. A failed build leaves no table and reports message 11; a captured
 * kind with no captured dab reports 292 and keeps the old table.
 */
#include "brush/dab_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "brush_test_support.h"
#include "shell/fixed_math.h"
#include "toolbox/memory.h"

namespace {

using DabTables = BrushTest;

// The k-th phase mask of a set, read through its handle; k is the y phase times the count plus the
// x phase.
const dab_record* mask_of(const dab_set_record* set, int k) {
  return reinterpret_cast<const dab_record*>(*set->masks[k]);
}

// The coverage of a dab_record expanded back into a height x width grid.
std::vector<uint8_t> expand(const dab_record* dab) {
  std::vector<uint8_t> grid(size_t(dab->height * dab->width), 0);
  const dab_row_entry* rows = dab_rows(dab);
  for (int j = 0; j < dab->height; ++j) {
    // Each row entry gives the byte offset of its first run and the number of runs. A run's size
    // field, header and padding included, steps to the next run, and the entry after the last row
    // marks the end.
    uint32_t offset = rows[j].run_offset;
    for (int r = 0; r < rows[j].run_count; ++r) {
      const dab_run* run = dab_run_at(dab, offset);
      for (int i = 0; i < run->length; ++i)
        grid[size_t(j * dab->width + run->start_column + i)] = dab_run_coverage(run)[i];
      offset += uint32_t(run->size);
    }
    EXPECT_EQ(offset, uint32_t{rows[j + 1].run_offset}) << "row " << j << " ends where the next begins";
  }
  return grid;
}

// Size counts are one more than the rounded number of step factors between min and max. For 1 to
// 100 at 1.01, ln 100 / ln 1.01 ≈ 462.8, so 463 steps and 464 sizes; a step of one or less gives
// one size. Angle counts are the range over the step, rounded, plus one, with the step raised to
// at least 2288, so 22880 / 2288 = 10 steps and 11 angles.
TEST_F(DabTables, StepCounts) {
  struct row {
    const char* what;
    Fixed min, max, size_step, angle_range, angle_step;
    int sizes, angles;
  };
  const Fixed e = fixed_exp(one);
  const row rows[] = {
      {"one size, one angle", 3 * one, 3 * one, 66191, 0, 0, 1, 1},
      {"1..100 at 1.01", one, 100 * one, 66191, 0, 0, 464, 1},
      {"2.4 steps round to 2", one, fixed_exp(157286), e, 0, 0, 3, 1},
      {"2.6 steps round to 3", one, fixed_exp(170394), e, 0, 0, 4, 1},
      {"size step 1.0 is one size", 2 * one, 8 * one, one, 0, 0, 1, 1},
      {"size step below 1.0 is one size", 2 * one, 8 * one, one / 2, 0, 0, 1, 1},
      {"range below one step", 3 * one, 3 * one + 100, 66191, 0, 0, 1, 1},
      {"angle step raised to 2 degrees", 3 * one, 3 * one, 66191, 22880, 1000, 1, 11},
      {"angle step of 4 degrees", 3 * one, 3 * one, 66191, 45760, 4576, 1, 11},
      {"1.3 angle steps round to 1", 3 * one, 3 * one, 66191, 3000, 2288, 1, 2},
      {"negative angle range", 3 * one, 3 * one, 66191, -5000, 2288, 1, 1},
  };
  for (const row& r : rows) {
    current_pen.profile = profile_hard;
    current_pen.min_size = r.min;
    current_pen.max_size = r.max;
    current_pen.size_step = r.size_step;
    current_pen.angle_range = r.angle_range;
    current_pen.angle_step = r.angle_step;
    build_dab_table(current_pen);
    ASSERT_NE(current_pen.dab_table, nullptr) << r.what;
    EXPECT_EQ(current_pen.size_steps, r.sizes) << r.what;
    EXPECT_EQ(current_pen.angle_steps, r.angles) << r.what;
    EXPECT_EQ(current_pen.dab_set_count, r.sizes * r.angles) << r.what;
    EXPECT_EQ(current_pen.dab_table[0]->size, r.min) << r.what;
    // The last size reaches the maximum only to within the rounding each step adds, hence the
    // 1/500 tolerance.
    Fixed last = r.sizes > 1 ? r.max : r.min;  // up to the rounding of each step
    EXPECT_NEAR(current_pen.dab_table[r.sizes - 1]->size, last, last / 500) << r.what;
    // A successful build doesn't count the brush as changed.
    EXPECT_FALSE(brush_changed()) << r.what;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(DabTables, PhasesBySize) {
  // Phases per axis fall from 8 below 2 pixels to 4 below 10, 2 below 30 and 1 beyond. 130417,
  // 654000 and 1965000 sit just under 2, 10 and 30 pixels.
  const Fixed sizes[][2] = {{one, 8},       {130417, 8},   {2 * one, 4}, {654000, 4},
                            {10 * one, 2},  {1965000, 2},  {30 * one, 1}, {80 * one, 1}};
  for (const auto& [size, phases] : sizes) {
    EXPECT_EQ(dab_phase_count(size), phases) << size;
    current_pen.profile = profile_linear;
    current_pen.min_size = current_pen.max_size = size;
    build_dab_table(current_pen);
    ASSERT_NE(current_pen.dab_table, nullptr);
    const dab_set_record* set = current_pen.dab_table[0];
    ASSERT_EQ(set->phase_count, phases);
    for (int k = 0; k < phases * phases; ++k) {
      const dab_record* dab = mask_of(set, k);
      // With 4 phases, mask 6 has x phase 2 × 0.25 = 0.5 and y phase 1 × 0.25 = 0.25.
      EXPECT_EQ(dab->x_phase, (k % phases) * (one / phases));
      EXPECT_EQ(dab->y_phase, (k / phases) * (one / phases));
    }
    // Only 8 phases fill all 64 slots, so slot 63 is set. With fewer phases, the slot just past
    // the last mask is null.
    EXPECT_EQ(set->masks[phases * phases < 64 ? phases * phases : 63] != nullptr, phases == 8);
  }
}

TEST_F(DabTables, AngleStepsCarryTheirTransforms) {
  current_pen.profile = profile_linear;
  current_pen.min_size = current_pen.max_size = 5 * one;
  current_pen.squeeze = one / 2;
  current_pen.angle = 10000;
  current_pen.angle_range = 4576;
  current_pen.angle_step = 2288;
  // Angle 10000 with range 4576 and step 2288 gives three sets, at 10000, 12288 and 14576. Each
  // set holds the forward transform for its own angle, and the pen's inverse transform is left at
  // the last of them.
  build_dab_table(current_pen);
  ASSERT_EQ(current_pen.dab_set_count, 3);
  for (int a = 0; a < 3; ++a) {
    Fixed expected[4];
    dab_forward_transform(current_pen, 10000 + a * 2288, expected);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(current_pen.dab_table[a]->transform[t], expected[t]);
  }
  Fixed last_inverse[4];
  dab_inverse_transform(current_pen, 10000 + 4576, last_inverse);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(current_pen.inverse_transform[t], last_inverse[t]);
  EXPECT_NE(current_pen.dab_table[0]->transform[0], current_pen.dab_table[2]->transform[0]);

  // A zero range gives one angle, and its set's transform stays all zero.
  current_pen.angle_range = 0;
  build_dab_table(current_pen);
  for (Fixed term : current_pen.dab_table[0]->transform) EXPECT_EQ(term, 0) << "one angle: no transform";
}

TEST_F(DabTables, RunLayout) {
  // Rows: empty; an odd run; two runs of even and odd length.
  const uint8_t grid[3][6] = {{0, 0, 0, 0, 0, 0}, {0, 7, 8, 9, 0, 0}, {1, 2, 0, 0, 0, 255}};
  Handle h = pack_dab_grid(&grid[0][0], 3, 6, 6, 1, 2, 5 * one, one / 2, one / 4, 3);
  ASSERT_NE(h, nullptr);
  // A 26-byte header comes first, then four row entries (height plus one) in 24 bytes, then runs
  // from byte 50. Each run has a 6-byte header of size, start column and length, then its coverage
  // padded to even. So 3 coverage bytes make a run of 10 and 2 bytes one of 8, and 1 byte padded
  // to 2 also makes 8.
  const size_t row_table = 26, runs = row_table + 4 * 6;
  const size_t expected_size = runs + (6 + 4) + (6 + 2) + (6 + 2);
  ASSERT_EQ(size_t(GetHandleSize(h)), expected_size);
  auto* dab = reinterpret_cast<const dab_record*>(*h);
  // Row 0 has no runs and starts at 50, and row 1's one run ends at 60. Row 2's two runs end at
  // 76, the end entry and the handle's size. The fifth field, 6, is the count of non-zero coverage
  // bytes.
  expect_dab_record(dab, {3, 6, 1, 2, 6, 5 * one, one / 2, one / 4, 3},
                    {{50, 0}, {50, 1}, {60, 2}, {76, 0}});
  const uint8_t run_bytes[] = {
      10, 0, 1, 0, 3, 0, 7, 8, 9, 0,  // size 10, column 1, length 3, pad
      8,  0, 0, 0, 2, 0, 1, 2,        // size 8, column 0, length 2
      8,  0, 5, 0, 1, 0, 255, 0,      // size 8, column 5, length 1, pad
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h) + runs;
  for (size_t i = 0; i < sizeof run_bytes; ++i) EXPECT_EQ(bytes[i], run_bytes[i]) << i;  // little-endian host
  DisposeHandle(h);
}

// Rows of stretches of every length from 1 to 19, zero and not, against 8-byte boundaries:
// unpacked, the runs give the grid back, each run maximal.
TEST_F(DabTables, RunsOfAnyLengthUnpackToTheGrid) {
  // Lengths and values come from a fixed seed. Covered values run from 1 to 255, so zeros alone
  // split runs.
  std::mt19937 random(11);
  constexpr int width = 45, height = 40;
  std::vector<uint8_t> grid(width * height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width;) {
      const int length = 1 + int(random() % 19);
      const bool covered = (i / 3 + j + length) % 2;
      for (int k = 0; k < length && i < width; ++k, ++i) grid[size_t(j * width + i)] = covered ? uint8_t(1 + random() % 255) : 0;
    }
  Handle h = pack_dab_grid(grid.data(), height, width, width, 0, 0, 20 * one, 0, 0, 3);
  ASSERT_NE(h, nullptr);
  const auto* dab = reinterpret_cast<const dab_record*>(*h);
  std::vector<uint8_t> unpacked(grid.size(), 0);
  for (int j = 0; j < height; ++j) {
    uint32_t offset = dab_rows(dab)[j].run_offset;
    int last_end = -1;
    for (int r = 0; r < dab_rows(dab)[j].run_count; ++r) {
      const dab_run* run = dab_run_at(dab, offset);
      // Neighbouring stretches can both be covered, so their runs must merge: a run may not start
      // right where the previous one ended.
      EXPECT_GT(run->start_column, last_end) << "runs " << r - 1 << " and " << r << " of row " << j << " touch";
      std::copy_n(dab_run_coverage(run), run->length, &unpacked[size_t(j * width + run->start_column)]);
      last_end = run->start_column + run->length;
      offset += uint32_t(run->size);
    }
  }
  EXPECT_EQ(unpacked, grid);
  DisposeHandle(h);
}

TEST_F(DabTables, MaskHoldsTheCoverageOfItsPhase) {
  current_pen.profile = profile_smooth;
  current_pen.squeeze = 40000;
  dab_inverse_transform(current_pen, 30000, current_pen.inverse_transform);
  // The mask is built at size 3 + 20000/65536 with x phase one quarter and y phase one half. It
  // comes out 10 by 10 with its origin at (5, 5), and it must expand to exactly the grid
  // fill_dab_coverage makes with the centre at the origin plus those phases.
  Handle h = make_dab_mask(3 * one + 20000, 30000, one / 4, one / 2, current_pen, nullptr);
  ASSERT_NE(h, nullptr);
  auto* dab = reinterpret_cast<const dab_record*>(*h);
  ASSERT_EQ(dab->height, 10);
  ASSERT_EQ(dab->width, 10);
  EXPECT_EQ(dab->origin_row, 5);
  EXPECT_EQ(dab->origin_column, 5);
  // The end entry of the row table is the record's whole length.
  EXPECT_EQ(uint32_t{dab_rows(dab)[10].run_offset}, uint32_t(GetHandleSize(h)));
  std::vector<uint8_t> expected(100);
  ASSERT_TRUE(fill_dab_coverage(expected.data(), 10, 10, 10, 3 * one + 20000, 30000, 5 * one + one / 4,
                                5 * one + one / 2, current_pen, nullptr));
  EXPECT_EQ(expand(dab), expected);
  uint32_t covered = 0;
  for (uint8_t c : expected) covered += c != 0;
  // coverage_bytes counts the non-zero cells.
  EXPECT_EQ(dab->coverage_bytes, covered);
  EXPECT_GT(covered, 0u);
  DisposeHandle(h);
}

TEST_F(DabTables, OnePixelDabsAndScratch) {
  current_pen.dab_flags = dab_one_pixel;
  current_pen.min_size = one;
  current_pen.max_size = 3 * one;
  // With the one-pixel flag the last set's mask is the 46-byte pixel dab, and the largest dab is 1
  // by 1.
  build_dab_table(current_pen);
  ASSERT_NE(current_pen.dab_table, nullptr);
  EXPECT_EQ(max_dab_height, 1);
  EXPECT_EQ(max_dab_width, 1);
  EXPECT_EQ(GetHandleSize(current_pen.dab_table[current_pen.dab_set_count - 1]->masks[0]), 46);

  current_pen.dab_flags = 0;
  current_pen.profile = profile_linear;
  current_pen.min_size = 20 * one;
  current_pen.max_size = 30 * one + 2000;  // the last step, rounded, still reaches 30
  // A linear dab up to 30 pixels needs 64 by 64. The scratch blocks follow from that: 4 bytes a
  // pixel for the block and for a row, and one coverage byte a column.
  build_dab_table(current_pen);
  EXPECT_EQ(max_dab_height, 64);
  EXPECT_EQ(max_dab_width, 64);
  ASSERT_NE(dab_scratch.pixels, nullptr);
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(dab_scratch.pixels)), 64 * 64 * 4);
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(dab_scratch.row)), 64 * 4);
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(dab_scratch.coverage)), 64);
}

TEST_F(DabTables, CapturedKindWithoutCapturedDabKeepsTheTable) {
  current_pen.profile = profile_linear;
  build_dab_table(current_pen);
  dab_set_record** table = current_pen.dab_table;
  ASSERT_NE(table, nullptr);
  current_pen.dab_flags = dab_captured;
  // Switching to the captured kind when the hooks report no captured dab gives message 292. The
  // earlier table stays in place, under the same pointer.
  build_dab_table(current_pen);
  EXPECT_EQ(messages, std::vector<int16_t>{292});
  EXPECT_EQ(current_pen.dab_table, table);
}

// Whatever memory there is, a build either makes the whole table or leaves none, reports
// message 11 once, leaks nothing and leaves the brush counted as changed.
TEST_F(DabTables, OutOfMemoryLeavesNoTable) {
  int failures = 0, successes = 0;
  // Budgets from 120000 to 360000 bytes above current use, in steps of 12000, are expected to
  // cross the point where the table fits.
  for (Size extra = 120000; extra <= 360000; extra += 12000) {
    // Each pass starts with no table and default settings, so only the budget differs.
    discard_dab_table(current_pen);
    init_brush_settings();
    current_pen.profile = profile_soft_edge;
    current_pen.min_size = 10 * one;
    current_pen.max_size = 80 * one;
    current_pen.size_step = 72090;  // 1.1
    current_pen.squeeze = one;
    messages.clear();
    Size before = heap_bytes_in_use();
    heap_budget_set(before + extra);
    build_dab_table(current_pen);
    // The fixture's budget is put back before the checks.
    heap_budget_set(budget);
    if (current_pen.dab_table) {
      ++successes;
      EXPECT_TRUE(messages.empty());
      EXPECT_FALSE(brush_changed());
      continue;
    }
    // On failure the saved pen's minimum size is cleared, and heap use must be back at or below
    // where it started.
    ++failures;
    EXPECT_EQ(messages, std::vector<int16_t>{11}) << extra;
    EXPECT_EQ(current_pen.dab_set_count, 0);
    EXPECT_TRUE(brush_changed());
    EXPECT_EQ(saved_pen.min_size, 0);
    EXPECT_LE(heap_bytes_in_use(), before) << extra;
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

TEST_F(DabTables, TablesNoMemoryCouldHold) {
  struct row {
    const char* what;
    Fixed min, max, size_step;
  };
  // A step just over one, from 1000 Fixed units up to 30000 pixels, needs more sizes than a 16-bit
  // count can hold. Each row must leave no table and report message 11.
  const row rows[] = {
      {"negative size", -one, -one, 66191},
      {"more entries than a 16-bit count", 1000, 30000 * one, 65537},
      {"zero minimum size", 0, 4 * one, 66191},
  };
  for (const row& r : rows) {
    current_pen.profile = profile_linear;
    current_pen.min_size = r.min;
    current_pen.max_size = r.max;
    current_pen.size_step = r.size_step;
    messages.clear();
    build_dab_table(current_pen);
    EXPECT_EQ(current_pen.dab_table, nullptr) << r.what;
    EXPECT_EQ(messages, std::vector<int16_t>{11}) << r.what;
  }
}

}  // namespace
