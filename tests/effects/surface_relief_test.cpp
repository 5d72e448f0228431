// Surface Texture's environment map and relief: the centre entry of the default light, lookups
// at the table's edge, the peak gain of an unlit table, flat and inverted sources, amount 0
// and a run without memory.
#include <cmath>
#include <vector>

#include "effects/surface_texture/emap.h"
#include "effects/surface_texture/relief_rows.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

// Each test starts from the global emap freshly built from the default lighting and ends with its
// table freed, so every test sees the same shared state.
class SurfaceReliefTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Zeroing the light count before init_emap_lighting keeps the lights a test sees from
    // depending on what an earlier test left in the shared emap.
    emap.light_count = 0;
    init_emap_lighting();
    // An ASSERT in SetUp ends the test before its body runs, so no test reads a table that failed
    // to build.
    ASSERT_TRUE(build_emap());
  }
  void TearDown() override {
    // The table is freed and the whole record zeroed, so the next SetUp starts without a stale
    // table pointer.
    DisposePtr(reinterpret_cast<Ptr>(emap.table));
    emap = {};
    EffectsTest::TearDown();
  }
  // The table is row-major with emap_size entries per row; entry(emap_radius, emap_radius) is its
  // centre, where the normal is (0, 0, 1).
  static const emap_entry& entry(int16_t column, int16_t row) { return emap.table[row * emap_size + column]; }
  // One row buffer is reused: pixel_at fills it for each y, then write_pixel_row stores the whole
  // width from column 0.
  static void fill(image_record* image, uint32_t (*pixel_at)(int16_t x, int16_t y)) {
    std::vector<uint32_t> row(size_t(image->width));
    for (int16_t y = 0; y < image->height; ++y) {
      for (int16_t x = 0; x < image->width; ++x) row[size_t(x)] = pixel_at(x, y);
      write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    }
  }
  // Covers the whole image, with image luminance as the height source, at the given amount, which
  // defaults to 100; tests change fields such as source afterwards.
  relief_run run_over(image_record* image, int16_t amount = 100) {
    return {image, {0, 0, image->height, image->width}, amount, relief_source::image_luminance, false, false, false,
            0, 0, {1638, 4096, 0}};
  }
};

TEST_F(SurfaceReliefTest, TheCentreEntryOfTheDefaultLightIsItsDiffuseLightScaled) {
  const float scale = emap.scale * 4096.0f;
  const float diffuse = emap.lights[0].intensity * emap.lights[0].direction_z;  // the normal is (0, 0, 1)
  const emap_entry& centre = entry(emap_radius, emap_radius);
  EXPECT_EQ(centre.red, int16_t(diffuse * scale));
  EXPECT_EQ(centre.green, centre.red);
  // The product 1.15 x 0.577 x 1.414 x 4096 comes to about 3843, so the centre red entry must land
  // within 2 of that.
  EXPECT_NEAR(diffuse * scale, 1.15 * (4 / std::sqrt(48.0)) * 1.414 * 4096, 2);
  EXPECT_GT(centre.specular, 0);
  EXPECT_LT(centre.specular, centre.red / 10);  // the light stands 54.7 degrees off the view axis
  // Lookup coordinates are centred, so (0, 0) reads the centre entry exactly.
  const emap_entry looked = emap_lookup(emap.table, 0, 0);
  EXPECT_EQ(looked.red, centre.red);
  EXPECT_EQ(looked.specular, centre.specular);
}

// Coordinates of ±4096 reach the first and last columns and rows, and each case pairs a point with
// the entry stored there. The tolerance of 64 on red lets the looked-up value differ slightly from
// that stored entry.
TEST_F(SurfaceReliefTest, LookupsAtTheEdgeStayInsideTheTable) {
  const struct {
    int16_t x, y, column, row;
  } cases[] = {{4096, 0, emap_size - 1, emap_radius}, {0, 4096, emap_radius, emap_size - 1},
               {-4096, -4096, 0, 0}, {4096, 4096, emap_size - 1, emap_size - 1}};
  for (const auto& c : cases) {
    const emap_entry e = emap_lookup(emap.table, c.x, c.y);
    EXPECT_NEAR(e.red, entry(c.column, c.row).red, 64) << c.x << "," << c.y;
  }
}

// Gain is in units of 4096. A lit table gives a positive gain and a null table gives 0. A table
// rebuilt with the first light's intensity at 0 gives exactly 4096, a gain of one.
TEST_F(SurfaceReliefTest, PeakGainMapsTheBrightestEntryToFullAndAnUnlitTableGivesOne) {
  EXPECT_GT(emap_peak_gain(emap.table), 0);
  EXPECT_EQ(emap_peak_gain(nullptr), 0);
  emap.lights[0].intensity = 0;
  ASSERT_TRUE(build_emap());
  EXPECT_EQ(emap_peak_gain(emap.table), 4096);
}

// The buffer is prefilled with a non-zero value, so a 0 can only come from the draw: the corners
// (0, 0) and (20, 20) lie outside the disc, and the centre (10, 10) lies inside it.
TEST_F(SurfaceReliefTest, TheSphereIsBlackOutsideItsDisc) {
  std::vector<uint32_t> sphere(21 * 21, 0x12345678);
  draw_emap_sphere(sphere.data(), 21, 21, emap.table, 4096);
  EXPECT_EQ(sphere[0], 0u);
  EXPECT_EQ(sphere[20 * 21 + 20], 0u);
  EXPECT_NE(sphere[10 * 21 + 10], 0u);
}

TEST_F(SurfaceReliefTest, AFlatSourceGivesEveryPixelTheCentreEntryAndAmountZeroDoesToo) {
  // The document is 6 high and 8 wide. Every pixel's mask byte is 0x40 while the colour alternates
  // by column, so the mask source sees a flat surface although the colours vary.
  image_record* document = make_flat_document(6, 8);
  fill(document, [](int16_t x, int16_t) { return uint32_t(0x40806040) + uint32_t(x % 2) * 0x00202020u; });
  const std::vector<uint32_t> before = all_pixels(document);
  relief_run flat = run_over(document);
  flat.source = relief_source::mask;  // every mask byte is 0x40
  const relief_result result = surface_texture_rows(flat);
  ASSERT_EQ(result.status, relief_status::done);
  EXPECT_FLOAT_EQ(result.slope, 1e-10f);
  const std::vector<uint32_t> after = all_pixels(document);
  for (size_t i = 0; i < after.size(); ++i) {
    const uint32_t p = before[i];
    // Colours are scaled from 0..255 by 16 (255 gives 4080). Every pixel must equal the shade for
    // a zero normal, with its own mask byte put back.
    const int16_t colour[3] = {int16_t(((p >> 16) & 255) * 16), int16_t(((p >> 8) & 255) * 16), int16_t((p & 255) * 16)};
    ASSERT_EQ(after[i], (p & 0xFF000000u) | emap_shade_pixel(0, 0, flat.amounts, colour)) << i;
  }
  // Amount 0: the luminance varies, yet every normal is (0, 0) again.
  fill(document, [](int16_t x, int16_t y) { return uint32_t((x * 37 + y * 11) & 255) * 0x010101u; });
  const std::vector<uint32_t> varied = all_pixels(document);
  ASSERT_EQ(surface_texture_rows(run_over(document, 0)).status, relief_status::done);
  const std::vector<uint32_t> shaded = all_pixels(document);
  for (size_t i = 0; i < shaded.size(); ++i) {
    const uint32_t p = varied[i];
    const int16_t colour[3] = {int16_t(((p >> 16) & 255) * 16), int16_t(((p >> 8) & 255) * 16), int16_t((p & 255) * 16)};
    ASSERT_EQ(shaded[i], emap_shade_pixel(0, 0, flat.amounts, colour)) << i;
  }
}

TEST_F(SurfaceReliefTest, InvertingMirrorsEveryHeightOfEachSource) {
  // The document is 2 high and 4 wide, with mask byte x*60 and grey level x*50, so the mask and
  // luminance heights change from column to column.
  image_record* document = make_flat_document(2, 4);
  fill(document, [](int16_t x, int16_t) { return uint32_t(x * 60) << 24 | uint32_t(x * 50) * 0x010101u; });
  // Five heights are read from a four-pixel row, so the fifth shows what lies past the right edge.
  std::vector<uint32_t> pixels(5), scratch(5);
  for (relief_source source : {relief_source::mask, relief_source::image_luminance, relief_source::paper_grain}) {
    std::vector<int16_t> plain(5), inverted(5);
    relief_height_row(document, 0, 0, 5, source, plain.data(), false, pixels.data(), scratch.data());
    relief_height_row(document, 0, 0, 5, source, inverted.data(), true, pixels.data(), scratch.data());
    // Only differences are compared, so inversion may shift the heights by a constant as long as
    // each step between neighbours changes sign.
    for (size_t x = 0; x + 1 < plain.size(); ++x)
      EXPECT_EQ(inverted[x + 1] - inverted[x], -(plain[x + 1] - plain[x])) << int(source) << " at " << x;
    EXPECT_EQ(plain[4], plain[3]);  // past the right edge without wrap: the last pixel again
  }
  std::vector<int16_t> heights(5);
  relief_height_row(document, 0, 0, 5, relief_source::mask, heights.data(), false, pixels.data(), scratch.data());
  // With the mask source and no inversion, column 2 reads its mask byte, 2 x 60 = 120, as the
  // height unscaled.
  EXPECT_EQ(heights[2], 120);
}

TEST_F(SurfaceReliefTest, WithoutMemoryTheRunChangesNothingAndSaysSo) {
  image_record* document = make_flat_document(6, 8);
  const std::vector<uint32_t> before = all_pixels(document);
  // Setting the budget to the bytes already in use makes any new allocation fail. The budget is
  // put back straight after the run, so the checks and TearDown can allocate again.
  const Size saved = heap_budget();
  heap_budget_set(heap_bytes_in_use());
  const relief_result result = surface_texture_rows(run_over(document));
  heap_budget_set(saved);
  EXPECT_EQ(result.status, relief_status::no_memory);
  EXPECT_EQ(all_pixels(document), before);
}

// The 300 spreads evenly over itself and its two neighbours, 300 / 3 = 100 each, and the ends stay
// 0. With wrap on, the 90 at index 0 gives 30 to index 1 and 30 to index 6 at the far end.
TEST_F(SurfaceReliefTest, SmoothingAveragesHeightsAndHoldsTheEdges) {
  std::vector<int32_t> values{0, 0, 0, 300, 0, 0, 0};
  ASSERT_TRUE(smooth_heights(values.data(), 7, 1, 1 << 16, false));
  EXPECT_EQ(values, (std::vector<int32_t>{0, 0, 100, 100, 100, 0, 0}));
  std::vector<int32_t> wrapped{90, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(smooth_heights(wrapped.data(), 7, 1, 1 << 16, true));
  EXPECT_EQ(wrapped[6], 30);
  EXPECT_EQ(wrapped[1], 30);
}

}  // namespace
