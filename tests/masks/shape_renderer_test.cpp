/*
 * Renders shapes through the fixture's render helper, which returns pixels, a mask and whether
 * anything was drawn, and through render_shape directly, then reads single pixels of the result.
 * The cases cover anti-aliasing at whole and half pixel edges, both fill rules with a hole, an
 * open path's fill, a row with many crossings, refused inputs, a straddling stroke, and an edge
 * table that cannot grow under a tight heap budget. Diagnostics are caught by a recording
 * message_presenter, which is removed before the checks.
 */
#include "masks/shape_render/shape_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imagestore/tiles/tile_pool.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "shell/messages.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"
#include "toolbox/memory.h"

namespace {

class ShapeRenderer : public ::testing::Test {
 protected:
  void SetUp() override { install_shapes(); }
  void TearDown() override { layer_neighbours = layer_item_neighbours{}; }
};

TEST_F(ShapeRenderer, WholePixelEdgesCoverFullyHalfPixelEdgesByHalvesAndQuarters) {
  shape_item* s = path_shape({{5, 5}, {5, 15}, {15, 15}, {15, 5}}, shape_filled);
  s->fill_colour = 0x123456;
  rendered whole = render(s, 0, 0, 20, 20, 0);
  ASSERT_TRUE(whole.drawn);
  EXPECT_EQ(whole.pixels[size_t(5 * 20 + 5)], 0x00123456u);
  EXPECT_EQ(whole.pixels[size_t(14 * 20 + 14)], 0x00123456u);
  // The square spans 5 up to 15, so column 4 lies wholly outside and reads 255, while a pixel
  // inside reads 0.
  EXPECT_EQ(whole.mask(4, 10), 255);
  EXPECT_EQ(whole.mask(15, 10), 255);
  EXPECT_EQ(whole.mask(10, 15), 255);
  free_shape(s);

  s = path_shape({{5.5, 5.5}, {5.5, 15.5}, {15.5, 15.5}, {15.5, 5.5}}, shape_filled);
  rendered half = render(s, 0, 0, 20, 20, 0);
  EXPECT_EQ(half.mask(10, 10), 0);
  // The edge at 5.5 covers half of column 5, so 255 less half of 256 gives 127; the corner pixel
  // is a quarter covered, so 255 - 64 gives 191.
  EXPECT_EQ(half.mask(5, 10), 127);   // count 8: 32,768
  EXPECT_EQ(half.mask(15, 10), 127);
  EXPECT_EQ(half.mask(10, 5), 127);
  EXPECT_EQ(half.mask(5, 5), 191);    // count 4: 16,384
  EXPECT_EQ(half.mask(15, 15), 191);
  EXPECT_EQ(half.mask(4, 10), 255);
  free_shape(s);
}

// A hole is empty under even-odd; under nonzero winding only when it winds the other way.
TEST_F(ShapeRenderer, HolesFollowTheFillRule) {
  struct fill_case {
    uint32_t rule;
    bool hole_reversed;
    bool hole_empty;
  } cases[] = {{shape_even_odd, false, true}, {0, false, false}, {0, true, true}, {shape_even_odd, true, true}};
  for (const fill_case& c : cases) {
    // A rule of 0 leaves the nonzero rule in force; reversing the oval makes it wind against the
    // rectangle.
    shape_item* s = made_shape(shape_rectangle, {0, 0, 40, 40}, shape_filled | c.rule);
    shape_item* hole = made_shape(shape_oval, {10, 10, 30, 30}, 0);
    if (c.hole_reversed) reverse_shape_points(hole);
    add_sub_shape(s, hole);
    rendered r = render(s, 0, 0, 40, 40, 0);
    EXPECT_EQ(r.mask(20, 20), c.hole_empty ? 255 : 0) << c.rule << c.hole_reversed;
    EXPECT_EQ(r.mask(2, 20), 0);
    free_shape(s);
  }
}

TEST_F(ShapeRenderer, AnOpenPathsFillClosesOnItsFirstAnchor) {
  // The fill closes along the line from (20, 20) back to (0, 0), so (2, 17), where y exceeds x, is
  // covered and (17, 2) is not.
  shape_item* s = path_shape({{0, 0}, {0, 20}, {20, 20}}, shape_filled, true);
  rendered r = render(s, 0, 0, 20, 20, 0);
  EXPECT_EQ(r.mask(2, 17), 0);
  EXPECT_EQ(r.mask(17, 2), 255);
  free_shape(s);
}

// Many thin slivers give one sub-row more than fifty crossings; every one of them counts.
TEST_F(ShapeRenderer, EveryCrossingOfABusyRowCounts) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 4, 1}, shape_filled);
  // In top, left, bottom, right order, sliver i is the column from x 2i to 2i + 1, four rows high;
  // with the first rectangle, that makes 30 columns and 60 crossings on each sub-row.
  for (int i = 1; i < 30; ++i) add_sub_shape(s, made_shape(shape_rectangle, {0, int16_t(2 * i), 4, int16_t(2 * i + 1)}, 0));
  rendered r = render(s, 0, 0, 60, 4, 0);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(r.mask(2 * i, 2), 0) << i;
    EXPECT_EQ(r.mask(2 * i + 1, 2), 255) << i;
  }
  free_shape(s);
}

std::vector<std::string> diagnostics;

TEST_F(ShapeRenderer, OversizedRectanglesAndOtherItemsDrawNothing) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 10, 10}, shape_filled);
  std::vector<uint32_t> pixels(121 * 121, 7);
  // Its first callback is null, so only diagnostic texts are recorded.
  static const message_presenter recorder = {nullptr, [](const char* text) { diagnostics.emplace_back(text); }};
  diagnostics.clear();
  set_message_presenter(&recorder);
  // Each rectangle reaches 121 in one direction, and each is refused with its own buffer
  // diagnostic.
  EXPECT_FALSE(render_shape(&s->header, {0, 0, 10, 121}, 1, pixels.data(), 121, {0, 0, 10, 121}, 0, true));
  EXPECT_FALSE(render_shape(&s->header, {0, 0, 121, 10}, 1, pixels.data(), 121, {0, 0, 121, 10}, 0, true));
  cruiser group{};
  group.kind = cruiser_group;
  EXPECT_FALSE(render_shape(&group, {0, 0, 10, 10}, 1, pixels.data(), 121, {0, 0, 10, 10}, 0, true));
  set_message_presenter(nullptr);
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"ShapeRen: 'used' buffer underallocated",
                                                   "ShapeRen: 'sbuckets' buffer underallocated",
                                                   "ScriptIO: Illegal shape in render_shape"}));
  // Every pixel still holds the 7 it was filled with, so none of the refused calls wrote anything.
  for (uint32_t p : pixels) ASSERT_EQ(p, 7u);
  free_shape(s);
}

// The stroke is drawn by nonzero winding whatever the fill rule, and straddles the outline.
TEST_F(ShapeRenderer, StrokesStraddleTheOutline) {
  shape_item* s = made_shape(shape_rectangle, {10, 10, 30, 30}, shape_stroked | shape_even_odd);
  // px(4): the stroke runs 2 pixels to each side of the outline at 10 and 30, over x 8 to 12.
  s->stroke_width = 4 << 16;
  s->stroke_style = 0x00;
  rendered r = render(s, 0, 0, 40, 40, 1);
  EXPECT_EQ(r.mask(9, 20), 0);
  EXPECT_EQ(r.mask(10, 20), 0);
  EXPECT_EQ(r.mask(8, 8), 0);  // the mitred corner
  EXPECT_EQ(r.mask(7, 20), 255);
  EXPECT_EQ(r.mask(20, 20), 255);
  EXPECT_EQ(r.mask(12, 20), 255);
  free_shape(s);
}

}  // namespace

namespace {

// An outline of more edges than the table's first room, drawn when the table cannot grow:
// nothing is drawn and the diagnostic says why, instead of a picture from part of the edges.
TEST_F(ShapeRenderer, AnEdgeTableThatCannotGrowDrawsNothing) {
  std::vector<std::pair<double, double>> zigzag;
  // 3001 points, 0.03 apart in x up to 90 and alternating between y 90 and 0, then (0, 100): 3002
  // points and as many straight edges.
  for (int i = 0; i <= 3000; ++i) zigzag.push_back({i * 0.03, i % 2 ? 0.0 : 90.0});
  zigzag.push_back({0, 100});
  const int16_t n = int16_t(zigzag.size());
  shape_item* s = create_shape_item(nullptr, shape_path, n, shape_filled);
  shape_point* p = shape_points(s);
  for (int16_t i = 0; i < n; ++i) {
    p[i] = shape_point{};
    p[i].flags = point_segment | point_corner;
    // leaving equals the anchor and arriving is set to the next anchor below, so every segment is
    // a straight line.
    p[i].anchor = p[i].leaving = {Fixed(zigzag[size_t(i)].first * 65536), Fixed(zigzag[size_t(i)].second * 65536)};
  }
  for (int16_t i = 0; i < n; ++i) p[i].arriving = p[(i + 1) % n].anchor;
  p[n] = p[0];
  tile_store_session tiles(minimum_tile_buffers);
  static const message_presenter recorder = {nullptr, [](const char* text) { diagnostics.emplace_back(text); }};
  diagnostics.clear();
  set_message_presenter(&recorder);
  const Size saved = heap_budget();
  // The budget is only 20,000 bytes above current use, so the edge table cannot grow; it is
  // restored before any check, so a failed check cannot leave the heap starved.
  heap_budget_set(heap_bytes_in_use() + 20'000);
  rendered starved = render(s, 0, 0, 100, 100, 0);
  heap_budget_set(saved);
  set_message_presenter(nullptr);
  EXPECT_FALSE(starved.drawn);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"ShapeRen: Can't resize segment handle"});
  for (uint32_t pixel : starved.pixels) ASSERT_EQ(pixel, 0xFF000000u);
  // With the budget restored, the same shape draws, so the earlier refusal came from memory alone.
  rendered whole = render(s, 0, 0, 100, 100, 0);
  EXPECT_TRUE(whole.drawn);
  EXPECT_EQ(whole.mask(50, 95), 255);
  EXPECT_EQ(whole.mask(2, 95), 0);
  free_shape(s);
}

}  // namespace
