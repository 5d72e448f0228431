#include "brush/pen_store.h"

#include <map>
#include <utility>
#include <vector>

#include "brush/dab_placement.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "pen_store_fixture.h"

namespace {

TEST_F(PenStoreTest, ADabOfEachGroupLandsWithItsPixels) {
  image->paper_colour = 0x102030;
  const struct {
    const char* group;
    int16_t method;
    uint32_t colour;
    uint32_t expected;
  } cases[] = {
      {"cover", 1, 0x123456, 0x123456},
      {"grain cover on flat grain", 4, 0, 0x7F7F7F},
      {"build-up", 3, 0, 0},
      {"paper colour", 15, 0, 0x102030},
      {"mask", 29, 200, pixel_of(200, white)},
  };
  for (const auto& c : cases) {
    fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
    use_method(c.method);
    dab_values.colour = c.colour;
    Rect damage{};
    ASSERT_TRUE(store_dab(dab, {50, 60}, image, &damage)) << c.group;
    EXPECT_EQ(damage.top, 48);
    EXPECT_EQ(damage.right, 63);
    EXPECT_EQ(pixel_at(&image->image_grid, 50, 60), c.expected) << c.group;
    EXPECT_EQ(pixel_at(&image->image_grid, 48, 58), c.expected) << c.group;
    EXPECT_EQ(pixel_at(&image->image_grid, 50, 63), white) << c.group;
    EXPECT_EQ(pixel_at(&image->image_grid, 47, 60), white) << c.group;
  }
}

TEST_F(PenStoreTest, WetPaintLandsInTheWetLayerOnly) {
  ASSERT_TRUE(make_tile_grid(&image->wet_grid, image, image_side, image_side, tiles_none));
  image->wet_on = 1;
  use_method(22);
  dab_values.colour = 0;
  set_dab_amounts(0, one);
  current_pen_method.wet_passes = 0;
  ASSERT_TRUE(store_dab(dab, {130, 10}, image, nullptr));
  EXPECT_EQ(pixel_at(&image->wet_grid, 130, 10), 0xFF000000u);
  EXPECT_EQ(pixel_at(&image->wet_grid, 130, 13), 0u);
  EXPECT_EQ(pixel_at(&image->image_grid, 130, 10), white);
  // Without a wet layer the wet store paints nothing.
  image->wet_on = 0;
  dab_values.colour = 0xFFFFFF;
  store_dab(dab, {130, 10}, image, nullptr);
  EXPECT_EQ(pixel_at(&image->wet_grid, 130, 10), 0xFF000000u);
}

// A wet dab opens no image tiles for undo: its undo record holds wet-layer tiles, so undoing it
// takes the paint off the wet layer and leaves the image as it was.
TEST_F(PenStoreTest, UndoingAWetDabRestoresTheWetLayerAndLeavesTheImage) {
  install_undo_store();
  ASSERT_TRUE(make_tile_grid(&image->wet_grid, image, image_side, image_side, tiles_none));
  image->wet_on = 1;
  use_method(22);
  dab_values.colour = 0x203040;
  set_dab_amounts(0, one);
  current_pen_method.wet_passes = 0;
  ASSERT_TRUE(begin_image_undo(image, false, 1));
  dab_values.undo_on = true;
  ASSERT_TRUE(store_dab(dab, {50, 60}, image, nullptr));
  ASSERT_NE(pixel_at(&image->wet_grid, 50, 60), 0u);
  undo_last(true);
  EXPECT_EQ(pixel_at(&image->wet_grid, 50, 60), 0u);
  EXPECT_EQ(pixel_at(&image->image_grid, 50, 60), white);
  discard_undo_pool();
}

TEST_F(PenStoreTest, DabsAreClippedAtTheImageEdges) {
  use_method(1);
  dab_values.colour = 0;
  Rect damage{};
  ASSERT_TRUE(store_dab(dab, {0, 0}, image, &damage));
  EXPECT_EQ(damage.top, 0);
  EXPECT_EQ(damage.left, 0);
  EXPECT_EQ(damage.bottom, 3);
  ASSERT_TRUE(store_dab(dab, {image_side - 1, image_side - 1}, image, &damage));
  EXPECT_EQ(damage.bottom, image_side);
  EXPECT_EQ(damage.right, image_side);
  EXPECT_EQ(painted().size(), 18u);  // 3 x 3 at each corner
  // Wholly outside: nothing stored, no tile saved.
  saves.clear();
  EXPECT_FALSE(store_dab(dab, {10, image_side + 2}, image, &damage));
  EXPECT_FALSE(store_dab(dab, {-3, 10}, image, &damage));
  EXPECT_TRUE(saves.empty());
  EXPECT_EQ(painted().size(), 18u);
}

TEST_F(PenStoreTest, ADabAcrossATileCornerSavesEachTileOnce) {
  use_method(2);
  dab_values.colour = 0;
  ASSERT_TRUE(store_dab(dab, {120, 120}, image, nullptr));
  const std::map<std::pair<int16_t, int16_t>, int> expected = {{{0, 0}, 1}, {{1, 0}, 1}, {{0, 1}, 1}, {{1, 1}, 1}};
  EXPECT_EQ(saves, expected);
  EXPECT_EQ(painted().size(), 25u);
  for (auto [v, h] : {std::pair<int16_t, int16_t>{118, 118}, {118, 122}, {122, 118}, {122, 122}})
    EXPECT_EQ(pixel_at(&image->image_grid, v, h), 0u) << v << " " << h;
}

TEST_F(PenStoreTest, GrainIsIndexedByImagePositionAcrossTiles) {
  // A paper 3 wide and 2 high whose grain is 0 only at even rows, columns 0, 3, 6, ...
  const int32_t stride = grain_stride(3);
  Handle grain = NewHandleClear(stride * 2);
  ASSERT_NE(grain, nullptr);
  auto* bytes = reinterpret_cast<uint8_t*>(*grain);
  for (int32_t k = 0; k < stride; ++k) {
    bytes[k] = k % 3 == 0 ? 0 : 200;
    bytes[stride + k] = 255;
  }
  current_paper.grain = grain;
  current_paper.width = 3;
  current_paper.height = 2;
  current_paper.stride = stride;
  use_method(7);
  set_dab_amounts(0, one);  // the hard test passes only grain 0
  dab_values.colour = 0;
  ASSERT_TRUE(store_dab(dab, {119, 119}, image, nullptr));
  for (auto [v, h] : painted()) EXPECT_TRUE(v % 2 == 0 && h % 3 == 0) << v << " " << h;
  EXPECT_EQ(painted().size(), 4u);  // rows 118 and 120, columns 117 and 120
  DisposeHandle(grain);
  current_paper.grain = nullptr;
}

TEST_F(PenStoreTest, ColourRampRunsFromSecondaryToPrimary) {
  current_colors.primary = 0x0000FF;
  current_colors.secondary = 0xFF0000;
  use_method(16);
  ASSERT_NE(color_ramp, nullptr);
  EXPECT_EQ(color_ramp[0], 0xFF0000u);
  EXPECT_EQ(color_ramp[255], 0x0000FFu);
}

}  // namespace

namespace {

// Stores the dab at each of the nine copies of a wrapped image, as the dab placement does.
void store_wrapped(Handle dab, Point position, image_record* image) {
  int16_t counter;
  reset_wrap_walk(&counter);
  do store_dab(dab, position, image, nullptr);
  while (next_wrapped_point(&counter, &position, image));
}

TEST_F(PenStoreTest, AWrappedCornerDabPaintsTheOverlappingCopies) {
  use_method(1);
  dab_values.colour = 0;
  image->wrap_on = 1;
  image->wrap_kind = 1;
  store_wrapped(dab, {0, 0}, image);
  EXPECT_EQ(painted().size(), 25u);
  for (auto [v, h] : {std::pair<int16_t, int16_t>{0, 0}, {0, 239}, {239, 0}, {239, 239}, {238, 238}})
    EXPECT_EQ(pixel_at(&image->image_grid, v, h), 0u) << v << " " << h;
}

TEST_F(PenStoreTest, OffsetWrapReadsTheRowAboveShiftedByTheOffset) {
  // Kind 2: (x, y + height) reads (x + offset, y), so a dab at the top edge shows again at the
  // bottom edge, offset columns to the left.
  use_method(1);
  dab_values.colour = 0;
  image->wrap_on = 1;
  image->wrap_kind = 2;
  image->wrap_offset = 10;
  store_wrapped(dab, {0, 50}, image);
  EXPECT_EQ(pixel_at(&image->image_grid, 239, 40), 0u);
  EXPECT_EQ(pixel_at(&image->image_grid, 239, 50), white);
  // Kind 3: (x + width, y) reads (x, y + offset): a dab at the left edge shows at the right edge,
  // offset rows up.
  fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
  image->wrap_kind = 3;
  store_wrapped(dab, {50, 0}, image);
  EXPECT_EQ(pixel_at(&image->image_grid, 40, 239), 0u);
  EXPECT_EQ(pixel_at(&image->image_grid, 50, 239), white);
}

TEST(WrapWalk, VisitsEightCopiesThenStopsWithFixedAndPixelPositionsAlike) {
  image_record image{};
  image.height = 80;
  image.width = 100;
  image.wrap_kind = 2;
  image.wrap_offset = 7;
  int16_t counter, fixed_counter;
  reset_wrap_walk(&counter);
  reset_wrap_walk(&fixed_counter);
  Point p = {5, 9};
  Fixed f[2] = {9 << 16, 5 << 16};
  int steps = 0;
  while (next_wrapped_point(&counter, &p, &image)) {
    ASSERT_TRUE(next_wrapped_point_fixed(&fixed_counter, f, &image));
    EXPECT_EQ(f[0], Fixed(p.h) << 16);
    EXPECT_EQ(f[1], Fixed(p.v) << 16);
    ++steps;
  }
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(p.v, 5 - 80);  // the last copy, (-1, 1)
  EXPECT_EQ(p.h, 9 + 100 + 7);
}

}  // namespace
