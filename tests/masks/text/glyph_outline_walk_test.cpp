// Native outlines walked into shapes: quadratic splines become cubics through the midpoints,
// a repeated last point goes on closing, records that overrun the buffer stop the walk; and
// real glyphs: the hole of O nested in it, the two parts of i side by side.
#include <gtest/gtest.h>

#include <vector>

#include "masks/shape_install.h"
#include "masks/text/glyph_paths.h"
#include "masks/text/text_to_path.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

constexpr Fixed walk_px(double v) { return Fixed(v * 65536); }

// A native outline written as the outline call writes it.
class native_buffer {
 public:
  void polygon(double x, double y) {
    at_ = bytes_.size();
    put32(0);
    put32(24);
    put32(uint32_t(walk_px(x)));
    put32(uint32_t(walk_px(y)));
  }
  void record(uint16_t type, std::vector<std::pair<double, double>> points) {
    put16(type);
    put16(uint16_t(points.size()));
    for (auto [x, y] : points) {
      put32(uint32_t(walk_px(x)));
      put32(uint32_t(walk_px(y)));
    }
  }
  void end() { set32(at_, uint32_t(bytes_.size() - at_)); }
  void set32(size_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  std::vector<uint8_t> bytes_;

 private:
  void put16(uint16_t v) { bytes_.insert(bytes_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); }
  void put32(uint32_t v) { bytes_.insert(bytes_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
  size_t at_ = 0;
};

class GlyphOutlineWalk : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    install_shapes();
    document_ = make_flat_document(60, 60);
    set_glyph_transform_scaled(0, 0, 65536, 65536);
    current_character_code = 'A';
  }
  void TearDown() override {
    discard_pending_path();
    FloatersTest::TearDown();
  }
  ring_node* ring() { return &document_->header.children; }
  shape_item* last_shape() { return shape_of_node(ring()->prev); }
};

TEST_F(GlyphOutlineWalk, ASplineOfThreePointsGivesTwoCubicsThroughTheMidpoint) {
  native_buffer b;
  b.polygon(0, 0);
  b.record(2, {{12, 0}, {12, 12}, {0, 12}});
  b.end();
  native_outline_to_path(b.bytes_.data(), uint32_t(b.bytes_.size()), ring());
  ASSERT_EQ(ring_count(ring()), 1);
  shape_item* s = last_shape();
  // P, the midpoint of p0 and p1, p2; then the straight closing side.
  ASSERT_EQ(s->point_count, 3);
  const shape_point* p = shape_points(s);
  EXPECT_EQ(p[1].anchor.x, walk_px(12));
  EXPECT_EQ(p[1].anchor.y, walk_px(6));
  EXPECT_EQ(p[2].anchor.x, walk_px(0));
  EXPECT_EQ(p[2].anchor.y, walk_px(12));
  // The first cubic: controls two thirds of the way to the control point from each end.
  EXPECT_EQ(p[0].leaving.x, walk_px(8));
  EXPECT_EQ(p[0].leaving.y, walk_px(0));
  EXPECT_EQ(p[0].arriving.x, walk_px(12));
  EXPECT_EQ(p[0].arriving.y, walk_px(2));
  EXPECT_TRUE(starts_segment(p[0]) && starts_segment(p[1]) && starts_segment(p[2]));
  EXPECT_FALSE(shape_is_open(s));
  EXPECT_EQ(s->header.name[0], 1);
  EXPECT_EQ(s->header.name[1], 'A');
  EXPECT_TRUE(s->header.selected);
  EXPECT_EQ(s->header.flags & (shape_filled | shape_stroked | shape_even_odd), shape_filled);
}

TEST_F(GlyphOutlineWalk, ARepeatedLastPointGoesWhenTheContourCloses) {
  native_buffer b;
  b.polygon(0, 0);
  b.record(1, {{10, 0}, {10, 10}, {0, 10}});
  b.end();
  native_outline_to_path(b.bytes_.data(), uint32_t(b.bytes_.size()), ring());
  ASSERT_EQ(ring_count(ring()), 1);
  shape_item* s = last_shape();
  ASSERT_EQ(s->point_count, 4);
  // The last anchor returns to the first along a straight side.
  EXPECT_EQ(shape_points(s)[3].arriving.x, 0);
  EXPECT_EQ(shape_points(s)[3].arriving.y, 0);
  EXPECT_EQ(shape_points(s)[4].anchor.x, shape_points(s)[0].anchor.x);
}

// Sizes and counts written in the buffer are not trusted: a polygon or a record that runs past
// the bytes stops the walk, and the contours before it stay.
TEST_F(GlyphOutlineWalk, RecordsThatOverrunTheBufferStopTheWalk) {
  const struct {
    const char* what;
    int damage;  // 0 a polygon size past the end, 1 a record count past its polygon
  } cases[] = {{"polygon size", 0}, {"record count", 1}};
  for (const auto& c : cases) {
    native_buffer b;
    b.polygon(0, 0);
    b.record(1, {{10, 0}, {10, 10}, {0, 10}});
    b.end();
    const size_t second = b.bytes_.size();
    b.polygon(20, 20);
    b.record(1, {{30, 20}, {30, 30}, {20, 30}});
    b.end();
    if (c.damage == 0) b.set32(second, 4000);
    else b.set32(second + 16, (uint32_t(50) << 16) | 1);  // type 1, 50 points
    const int16_t before = ring_count(ring());
    native_outline_to_path(b.bytes_.data(), uint32_t(b.bytes_.size()), ring());
    EXPECT_EQ(ring_count(ring()) - before, 1) << c.what;
  }
}

// The glyphs of a TrueType family: O's inner contour is the hole of its outer one; i's dot and
// stem stand side by side.
TEST_F(GlyphOutlineWalk, TheHoleOfOIsNestedAndTheTwoPartsOfIAreNot) {
  use_truetype_font(geneva);
  set_glyph_transform_scaled(walk_px(10), walk_px(40), 65536, -65536);
  glyph_advance advance{};
  ASSERT_TRUE(outline_char_to_path('O', ring(), &advance));
  ASSERT_EQ(ring_count(ring()), 1);
  EXPECT_EQ(ring_count(&last_shape()->sub_shapes), 1);
  EXPECT_GT(advance.advance_x, walk_px(10));
  EXPECT_EQ(advance.advance_y, 0);
  // Each shape lies under the baseline's y turned down: within the document's rows 0..40.
  EXPECT_LE(last_shape()->fixed_bounds[3], walk_px(41));
  EXPECT_GE(last_shape()->fixed_bounds[1], walk_px(10));

  current_character_code = 'i';
  ASSERT_TRUE(outline_char_to_path('i', ring(), &advance));
  ASSERT_EQ(ring_count(ring()), 3);
  EXPECT_TRUE(ring_is_empty(&last_shape()->sub_shapes));
  EXPECT_TRUE(ring_is_empty(&shape_of_node(ring()->prev->prev)->sub_shapes));
  EXPECT_EQ(last_shape()->header.name[1], 'i');
  EXPECT_FALSE(path_pending());
}

}  // namespace
