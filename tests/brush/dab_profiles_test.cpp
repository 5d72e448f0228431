/*
 * Checks how dab coverage is computed: the distance table that gives a point's radius, the profile
 * curves that turn a radius into coverage, and the soft-edge values and tables. It also checks
 * fill_dab_coverage's row-at-a-time fills against plain per-point formulas over many sizes, phases
 * and squeezes. Radii are on a scale where 16384 is the dab's edge, and a curve index is the
 * radius shifted down by two, so 4096 is the edge. Further tests cover captured dabs, the
 * one-pixel dab record, a clipped coverage grid and the two preview drawers. round_dab and
 * coverage_grid give an upright, unsqueezed dab centred on a whole pixel, read by offset from its
 * centre.
 */
#include "brush/dab_profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "brush/dab_previews.h"
#include "brush/dab_records.h"
#include "brush_test_support.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

using DabProfiles = BrushTest;

// The coverage grid of a round dab of that profile and radius, centred at (side / 2, side / 2).
struct coverage_grid {
  // Width and height of the square grid, taken from dab_mask_side.
  int side;
  std::vector<uint8_t> bytes;
  // Reads a cell by its offset from the centre cell (side / 2, side / 2); negative offsets go up
  // and left.
  uint8_t at(int dx, int dy) const { return bytes[size_t((side / 2 + dy) * side + side / 2 + dx)]; }
};

// Copies the current pen and sets squeeze to one so the dab is round. The grid's centre sits on a
// whole pixel so that no sub-pixel phase enters, and a failed fill fails the test.
coverage_grid round_dab(int16_t profile, Fixed size, const uint8_t* soft_edges = nullptr) {
  pen_record pen = current_pen;
  pen.profile = profile;
  pen.squeeze = one;
  coverage_grid g{dab_mask_side(size), {}};
  g.bytes.resize(size_t(g.side * g.side));
  EXPECT_TRUE(fill_dab_coverage(g.bytes.data(), g.side, g.side, g.side, size, 0, (g.side / 2) << 16,
                                (g.side / 2) << 16, pen, soft_edges));
  return g;
}

// The table is 129 by 129 entries, read as t[j * 129 + i], with 128 cells of distance scaled to
// 16384. The 3-4-5 point gives 5 × 128 = 640, stored as 639, and the diagonal corner gives 128√2 ×
// 128 ≈ 23170.
TEST_F(DabProfiles, DistanceTableAndRadius) {
  ASSERT_NE(profile_tables, nullptr);
  EXPECT_EQ(GetHandleSize(profile_tables), 49670);
  const uint16_t* t = distance_table();
  const int entries[][3] = {{0, 0, 0}, {128, 0, 16384}, {0, 128, 16384}, {4, 3, 639}, {128, 128, 23170}};
  for (const auto& [i, j, d] : entries) EXPECT_EQ(t[j * 129 + i], d) << i << "," << j;

  // dab_radius_at takes a point in units of the dab's radius, where one is the edge, and answers
  // on the 16384 scale. So (0.6, 0.8), truncated just inside the circle, comes to 16383.
  const Fixed radii[][3] = {{0, 0, 0},         {one / 2, 0, 8192},    {0, -one / 2, 8192},
                            {one, 0, 16384},   {0, -one, 16384},      {one - 1, 0, 16383},
                            {3 * one / 5, 4 * one / 5, 16383}};
  for (const auto& [x, y, d] : radii) EXPECT_NEAR(dab_radius_at(x, y), d, 1) << x << "," << y;
  EXPECT_EQ(dab_radius_at(one, 0), 16384) << "on the edge is out";
}

// Each curve runs from index 0 at the centre to index 4096 at the edge, which is 0; index 2048 is
// half the radius.
TEST_F(DabProfiles, CurvesAtCentreAndHalfRadius) {
  struct row {
    int16_t kind;
    uint8_t centre, half;
  };
  const row rows[] = {{1, 255, 63}, {2, 255, 127}, {3, 255, 127}, {4, 255, 191}};
  for (const row& r : rows) {
    EXPECT_EQ(profile_curve(r.kind)[0], r.centre) << r.kind;
    EXPECT_EQ(profile_curve(r.kind)[2048], r.half) << r.kind;
    EXPECT_EQ(profile_curve(r.kind)[4096], 0) << r.kind;
  }
  // A linear dab of radius 20 read 10 pixels out is at half its radius, so it gets the curve's
  // value there.
  coverage_grid g = round_dab(profile_linear, 20 * one);
  EXPECT_EQ(g.at(0, 0), 255);
  EXPECT_EQ(g.at(10, 0), 127);
  EXPECT_EQ(g.at(20, 0), 0) << "a point on the edge has no coverage";
  EXPECT_EQ(g.at(0, -20), 0);
}

// For k = 6 the values pin the soft edge's shape against x. It is 0 at x = 0, rises through even
// values to 255 by 1.5 and holds 255 at 2. It then falls through odd values to about 64 just short
// of 4, and gives 65 from 4 on and for a negative x. The parity keeps rim, fall and interior
// apart.
TEST_F(DabProfiles, SoftEdgeValues) {
  EXPECT_EQ(soft_edge_value(0.0, 6.0), 0);
  EXPECT_EQ(soft_edge_value(-0.1, 6.0), 65);
  EXPECT_EQ(soft_edge_value(1.5, 6.0), 255);
  EXPECT_EQ(soft_edge_value(2.0, 6.0), 255) << "the fall starts at full strength";
  EXPECT_EQ(soft_edge_value(3.999, 6.0) & 1, 1);
  EXPECT_NEAR(soft_edge_value(3.999, 6.0), 64, 2) << "the fall ends at a quarter";
  EXPECT_EQ(soft_edge_value(4.0, 6.0), 65);
  for (double x = 0; x <= 1.3; x += 0.1) EXPECT_EQ(soft_edge_value(x, 6.0) & 1, 0) << "the rim is even at " << x;
  // k = 3: b = a = 2, so the interior follows the plateau directly.
  EXPECT_EQ(soft_edge_value(1.9, 3.0), 255);
  EXPECT_EQ(soft_edge_value(2.0, 3.0), 65);
}

// A table built for 6 gives a radius-40 dab the same shape measured from its edge. The point (28,
// 28) lies about 39.6 from the centre, which is 0.4 inside the edge.
TEST_F(DabProfiles, SoftEdgeDabOfRadius40) {
  soft_edge_table table;
  fill_soft_edge_table(table, 6 * one);
  coverage_grid g = round_dab(profile_soft_edge, 40 * one, table);
  EXPECT_EQ(g.at(0, 0), 65) << "more than 32 pixels inside";
  EXPECT_EQ(g.at(38, 0), 255) << "two pixels inside the edge";
  uint8_t one_inside = g.at(39, 0), near_edge = g.at(28, 28);  // 1.0 and 0.4 pixels inside
  EXPECT_EQ(one_inside & 1, 0);
  EXPECT_EQ(near_edge & 1, 0);
  EXPECT_LT(near_edge, 128);
  EXPECT_LT(near_edge, one_inside) << "the rim rises inwards";
}

// Points closer than 9 pixels to the centre, where dx² + dy² < 81, are full. (9, 1) lies at √82 ≈
// 9.06 and (9, 4) at √97 ≈ 9.85, both in the last pixel before the edge, where coverage falls with
// distance.
TEST_F(DabProfiles, HardDiscOfRadius10) {
  coverage_grid g = round_dab(profile_hard, 10 * one);
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx)
      if (dx * dx + dy * dy < 81) {
        ASSERT_EQ(g.at(dx, dy), 255) << dx << "," << dy;
      }
  EXPECT_GT(g.at(9, 1), 0);
  EXPECT_LT(g.at(9, 1), 255) << "the outermost pixel ramps";
  EXPECT_GT(g.at(9, 1), g.at(9, 4));
}

// Round and squeezed upright dabs read the distance table a grid row at a time: every point
// must still be the table's radius at that point, for sizes and phases chosen at random.
TEST_F(DabProfiles, GridRowsMatchTheRadiusAtEachPoint) {
  // A fixed seed keeps the 60 trials the same on every run. Even trials draw a squeeze from 0.2 up
  // to just below 1, while odd trials stay round.
  std::mt19937 random(7);
  pen_record pen = current_pen;
  pen.profile = profile_smooth;
  const uint8_t* curve = profile_curve(profile_smooth);
  for (int trial = 0; trial < 60; ++trial) {
    const Fixed size = Fixed(one + random() % (40 * one));
    const Fixed squeeze = trial % 2 ? one : Fixed(one / 5 + random() % (one - one / 5));
    const Fixed centre_x = Fixed(random() % (8 * one)), centre_y = Fixed(random() % (8 * one));
    pen.squeeze = squeeze;
    const int side = dab_mask_side(size);
    std::vector<uint8_t> grid(size_t(side * side));
    ASSERT_TRUE(fill_dab_coverage(grid.data(), side, side, side, size, 0, centre_x, centre_y, pen, nullptr));
    // One grid cell in the dab's radius units: cell i sits at -centre / size + i × step. A
    // squeezed dab's y is divided by the squeeze before the radius lookup.
    const int64_t step = fixed_div(one, size);
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const Fixed x = saturate_fixed(fixed_div(-centre_x, size) + i * step);
        const Fixed y = saturate_fixed(fixed_div(-centre_y, size) + j * step);
        const int d = dab_radius_at(x, squeeze == one ? y : fixed_div(y, squeeze));
        ASSERT_EQ(grid[size_t(j * side + i)], d >= 16384 ? 0 : curve[d >> 2])
            << "size " << size << " squeeze " << squeeze << " at " << i << "," << j;
      }
  }
}

// One point of a dab by the plain per-point formulas: the table's radius there, then the
// profile's coverage with fixed_mul's rounding.
uint8_t plain_profiles_coverage(int16_t profile, Fixed size, const uint8_t* soft_edges, int d) {
  // At or beyond the edge there is no coverage, whatever the profile.
  if (d >= 16384) return 0;
  if (profile == profile_soft_edge) {
    // 4d puts the radius on Fixed's scale, where one is the edge; multiplied by the size it
    // becomes the distance from the centre in pixels. t is therefore the distance inside the edge
    // in sixteenths of a pixel: for size 10 and d 12288, t = (10 − 7.5) × 16 = 40.
    const int32_t t = (size - fixed_mul(4 * d, size)) >> 12;
    // Past the end of the table the interior value applies.
    return t < 0 ? 0 : t < soft_edge_table_size ? soft_edges[t] : soft_edge_interior;
  }
  if (profile == profile_hard) {
    // inner is one pixel in from the edge, in radius units. Inside it the dab is full; beyond it
    // coverage falls by 255 a pixel. For size 10, r = 0.95 is half a pixel past inner 0.9, so the
    // coverage is (1 − 0.5) × 255 = 127.
    const Fixed inner = one - fixed_div(one, size), r = 4 * d;
    if (r < inner) return 255;
    return uint8_t(std::clamp<int64_t>((int64_t(one) - fixed_mul(r - inner, size)) * 255 >> 16, 0, 255));
  }
  // Every other profile indexes its curve with the radius shifted down to 4096 steps.
  return profile_curve(profile)[d >> 2];
}

// The row-at-a-time fills of every profile kind against the plain formulas, byte for byte: every
// whole size 1-100 and a fractional one beside it, each at every phase a table builds, round and
// squeezed, with grids of odd and even widths and a few sizes below one pixel.
TEST_F(DabProfiles, RowFillsMatchThePlainFormulasAtEverySize) {
  // Sizes below 334233 use a soft-edge table built for their own size, while the rest share the
  // table built for 6; the pair 334233 and 334232 straddles that cut. Each whole size also gets a
  // neighbour whose fraction is (whole × 40503) mod one.
  soft_edge_table wide_soft_edges;
  fill_soft_edge_table(wide_soft_edges, 6 * one);
  std::vector<Fixed> sizes = {one / 3, one / 2, one - 1, 334233, 334232};
  for (int whole = 1; whole <= 100; ++whole) {
    sizes.push_back(whole * one);
    sizes.push_back(whole * one + Fixed((whole * 40503) % one));
  }
  pen_record pen = current_pen;
  std::vector<uint8_t> grid;
  for (const int16_t profile : {profile_linear, profile_smooth, profile_soft_edge, profile_hard})
    for (const Fixed size : sizes) {
      soft_edge_table own_soft_edges;
      fill_soft_edge_table(own_soft_edges, size);
      const uint8_t* soft_edges = size < 334233 ? own_soft_edges : wide_soft_edges;
      pen.profile = profile;
      // Phase k moves the centre k mod n and k / n steps of 1/n pixel past the grid's middle.
      // Every third phase is squeezed to two thirds, and odd phases use one column fewer, so both
      // odd and even widths are tried.
      const int n = dab_phase_count(size);
      for (int phase = 0; phase < n * n; ++phase) {
        const Fixed squeeze = phase % 3 == 1 ? Fixed(one * 2 / 3) : one;
        pen.squeeze = squeeze;
        const int rows = dab_mask_side(size), columns = rows - phase % 2;
        const Fixed centre_x = ((rows / 2) << 16) + phase % n * FixRatio(1, int16_t(n));
        const Fixed centre_y = ((rows / 2) << 16) + phase / n * FixRatio(1, int16_t(n));
        // A cell the fill leaves unwritten keeps 0xEE and will almost surely fail the comparison.
        grid.assign(size_t(rows * columns), 0xEE);
        ASSERT_TRUE(fill_dab_coverage(grid.data(), rows, columns, columns, size, 0, centre_x, centre_y, pen,
                                      soft_edges));
        const int64_t step = fixed_div(one, size);
        for (int j = 0; j < rows; ++j)
          for (int i = 0; i < columns; ++i) {
            const Fixed x = saturate_fixed(fixed_div(-centre_x, size) + i * step);
            const Fixed y = saturate_fixed(fixed_div(-centre_y, size) + j * step);
            const int d = dab_radius_at(x, squeeze == one ? y : fixed_div(y, squeeze));
            ASSERT_EQ(grid[size_t(j * columns + i)], plain_profiles_coverage(profile, size, soft_edges, d))
                << "profile " << profile << " size " << size << " phase " << phase << " at " << i << "," << j;
          }
      }
    }
}

// Profile 7 is not one the fill knows, and the soft-edge profile needs a table, so both calls
// return false.
TEST_F(DabProfiles, UnknownProfileAndMissingSoftTableFail) {
  pen_record pen = current_pen;
  uint8_t grid[16];
  pen.profile = 7;
  EXPECT_FALSE(fill_dab_coverage(grid, 4, 4, 4, one, 0, 2 * one, 2 * one, pen, nullptr));
  pen.profile = profile_soft_edge;
  EXPECT_FALSE(fill_dab_coverage(grid, 4, 4, 4, one, 0, 2 * one, 2 * one, pen, nullptr));
}

// A 2 x 2 captured dab, left column full, right column empty: rotating it moves the paint.
uint8_t sample_half(Fixed x, Fixed) { return x < one ? 255 : 0; }

// The hooks report a 2 by 2 captured dab that is read through sample_half.
TEST_F(DabProfiles, CapturedDabTurnsOnlyWhenSqueezed) {
  brush_services.captured_dab_exists = [] { return true; };
  brush_services.captured_dab_size = [](int16_t* w, int16_t* h) { *w = *h = 2; };
  brush_services.sample_captured_dab = sample_half;
  pen_record pen = current_pen;
  pen.dab_flags = dab_captured;
  auto grid = [&](Fixed squeeze, Fixed angle) {
    pen.squeeze = squeeze;
    dab_inverse_transform(pen, angle, pen.inverse_transform);
    std::vector<uint8_t> g(14 * 14);
    EXPECT_TRUE(fill_dab_coverage(g.data(), 14, 14, 14, 5 * one, angle, 7 * one, 7 * one, pen, nullptr));
    return g;
  };
  const Fixed quarter = 102944;
  // With squeeze exactly one the angle is ignored. Just below one, the inverse transform is
  // applied, and the cell four left of centre on the middle row loses its paint once turned.
  EXPECT_EQ(grid(one, quarter), grid(one, 0)) << "squeeze 1.0: the angle is not applied";
  std::vector<uint8_t> upright = grid(one - 1, 0), turned = grid(one - 1, quarter);
  EXPECT_NE(upright, turned);
  EXPECT_EQ(upright[7 * 14 + 4], 255);  // left of the centre
  EXPECT_EQ(turned[7 * 14 + 4], 0);
}

// A one-pixel dab of size 3 is a 46-byte record whose row table puts row 0's single run at byte 38
// and the end at 46. The run's 8 bytes are a 6-byte header plus one coverage byte, padded to even.
TEST_F(DabProfiles, PixelDab) {
  current_pen.profile = profile_hard;
  Handle h = make_pixel_dab(3 * one, 0, one / 4, one / 2, current_pen);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GetHandleSize(h), 46);
  auto* dab = reinterpret_cast<const dab_record*>(*h);
  expect_dab_record(dab, {1, 1, 0, 0, 1, 3 * one, one / 4, one / 2, profile_hard}, {{38, 1}, {46, 0}});
  const dab_run* run = dab_run_at(dab, 38);
  EXPECT_EQ(run->size, 8);
  EXPECT_EQ(run->start_column, 0);
  EXPECT_EQ(run->length, 1);
  EXPECT_EQ(dab_run_coverage(run)[0], 255);
  DisposeHandle(h);
}

// Size 10 gives a 24-cell grid. The rows come out at 20, the first limit, while the 24 columns fit
// within 30. The offsets are minus half of each count, so the centre cell (10, 12) is full.
TEST_F(DabProfiles, CoverageGridIsClippedAndCentred) {
  pen_record pen = current_pen;
  pen.profile = profile_linear;
  pen.squeeze = one;
  int16_t columns, rows, column_offset, row_offset;
  Ptr grid = dab_coverage_grid(10 * one, 0, pen, nullptr, &columns, &rows, &column_offset, &row_offset,
                               20, 30);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(columns, 24);
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(column_offset, -12);
  EXPECT_EQ(row_offset, -10);
  EXPECT_EQ(uint8_t(grid[10 * 24 + 12]), 255);
  DisposePtr(grid);

  // With only 100 more bytes allowed on the heap, the grid can't be allocated.
  heap_budget_set(heap_bytes_in_use() + 100);
  EXPECT_EQ(dab_coverage_grid(10 * one, 0, pen, nullptr, &columns, &rows, &column_offset, &row_offset,
                              20, 30),
            nullptr)
      << "no room";
}

TEST_F(DabProfiles, DabPreview) {
  pen_record pen = current_pen;
  pen.profile = profile_linear;
  pen.squeeze = one;
  std::vector<uint32_t> block(40 * 40, 0xFFFFFF);
  block[0] = 0x123456;
  // The block is 40 pixels square, with rows of 40 four-byte pixels, so 160 bytes a row.
  draw_dab_preview(5 * one, 0, pen, block.data(), 40, 40, 40 * 4);
  EXPECT_EQ(block[20 * 40 + 20], 0u) << "full coverage is black";
  EXPECT_EQ(block[20 * 40 + 25], 0xFFFFFFu) << "the edge is white";
  EXPECT_EQ(block[0], 0x123456u) << "outside the dab's box nothing is drawn";

  // The squeezed preview draws the minimum outline, 4, solid and the band out to the maximum, 12,
  // in grey. The squeeze halves the vertical extent to 6. Column 32 sits on the maximum radius, on
  // a ramp lighter than the band.
  pen.squeeze = one / 2;
  pen.min_size = 4 * one;
  pen.max_size = 12 * one;
  dab_inverse_transform(pen, 0, pen.inverse_transform);
  std::fill(block.begin(), block.end(), 0x123456);
  draw_squeezed_dab_preview(pen, block.data(), 40, 40, 40 * 4, 1.0);
  EXPECT_EQ(block[20 * 40 + 20], 0u);
  EXPECT_EQ(block[20 * 40 + 22], 0u) << "inside the minimum";
  EXPECT_EQ(block[20 * 40 + 28], 0x808080u) << "between the outlines";
  EXPECT_EQ(block[20 * 40 + 39], 0x123456u) << "beyond the maximum";
  EXPECT_EQ(block[27 * 40 + 20], 0x123456u) << "the squeezed axis ends at 6 pixels";
  uint32_t ramp = block[20 * 40 + 32];
  EXPECT_GT(ramp & 0xFF, 0x80u);
  EXPECT_EQ(ramp, (ramp & 0xFF) * 0x010101u);
}

}  // namespace
