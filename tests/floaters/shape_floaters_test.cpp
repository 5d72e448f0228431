#include "floaters/shape_floaters.h"

#include <gtest/gtest.h>

#include "floaters/floater_records.h"

#include "masks/frisket_records.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "masks/shape_undo.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

constexpr Fixed px(double v) { return Fixed(v * 65536); }

class ShapeFloaters : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    install_shapes();
    floater_hooks.feather_margin = [] { return Fixed(0); };
  }

  shape_item* add_shape(cruiser* holder, const Rect& r, uint32_t flags) {
    shape_item* s = create_shape_item(&r, shape_rectangle, 4, 0);
    s->header.flags = flags;
    s->fill_colour = 0x0000FF;
    s->stroke_colour = 0xFF0000;
    s->stroke_width = px(2);
    s->stroke_style = 0x00;
    shape_bounds(s);
    add(holder, s);
    return s;
  }

  static std::vector<cruiser*> items_of(cruiser* holder) {
    std::vector<cruiser*> items;
    for (ring_node* node = holder->children.next; node != &holder->children; node = node->next)
      items.push_back(cruiser_of(node));
    return items;
  }
};

// The fill and stroke floaters take the shape's place, stroke above fill; Undo brings the
// shape back and Redo the floaters.
TEST_F(ShapeFloaters, AShapeBecomesItsTwoFloatersInItsPlaceAndUndoBringsItBack) {
  image_record* document = make_flat_document(60, 60);
  image_record* below = add_floater(&document->header, {0, 0, 5, 5}, 1);
  shape_item* s = add_shape(&document->header, {10, 10, 30, 40}, shape_filled | shape_stroked);
  image_record* above = add_floater(&document->header, {50, 50, 55, 55}, 2);
  ASSERT_TRUE(convert_shape_to_floaters(&s->header));
  std::vector<cruiser*> items = items_of(&document->header);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], &below->header);
  EXPECT_EQ(items[3], &above->header);
  auto* fill = image_of(items[1]);
  auto* stroke = image_of(items[2]);
  // Both over the shape's bounds with its stroke.
  EXPECT_EQ(fill->header.bounds, (Rect{9, 9, 31, 41}));
  EXPECT_EQ(stroke->header.bounds, (Rect{9, 9, 31, 41}));
  EXPECT_EQ(pixel(fill, 15, 10), 0x000000FFu);
  EXPECT_EQ(pixel(fill, 0, 0) >> 24, 255u);
  EXPECT_EQ(pixel(stroke, 0, 10), 0x00FF0000u);
  EXPECT_EQ(pixel(stroke, 15, 10) >> 24, 255u);
  EXPECT_EQ(ring_count(&fill->frisket_ring), 1);

  undo_last(false);
  items = items_of(&document->header);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1], &s->header);
  redo_last();
  items = items_of(&document->header);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1], &fill->header);
}

TEST_F(ShapeFloaters, TheMarginIsTheFeatherRoundedAndTheFrisketFollowsTheOutline) {
  image_record* document = make_flat_document(60, 60);
  floater_hooks.feather_margin = [] { return px(2.5); };
  shape_item* s = add_shape(&document->header, {10, 20, 30, 40}, shape_filled | shape_even_odd);
  image_record* fill = nullptr;
  image_record* stroke = nullptr;
  ASSERT_TRUE(rasterize_shape(&s->header, &fill, &stroke));
  EXPECT_EQ(stroke, nullptr);
  EXPECT_EQ(fill->header.bounds, (Rect{7, 17, 33, 43}));
  EXPECT_EQ(fill->maximum_feather, px(3));
  frisket_shape* f = frisket_of(fill->frisket_ring.next);
  EXPECT_EQ(f->bounds.min.first, px(3));
  EXPECT_EQ(f->bounds.min.second, px(3));
  EXPECT_EQ(f->bounds.max.first, px(23));
  EXPECT_FALSE(f->flags & frisket_nonzero_winding);
  release_image_record(&fill->header);
}

TEST_F(ShapeFloaters, ShapesWithNothingToRenderStayShapes) {
  image_record* document = make_flat_document(40, 40);
  shape_item* s = add_shape(&document->header, {10, 10, 20, 20}, shape_stroked);
  s->stroke_width = 0;
  EXPECT_FALSE(convert_shape_to_floaters(&s->header));
  EXPECT_EQ(items_of(&document->header), std::vector<cruiser*>{&s->header});
  EXPECT_EQ(undo_count(document), 0);
}

// Geometry and attribute entries exchange the shape's outline and paint both ways.
TEST_F(ShapeFloaters, ShapeUndoEntriesExchangeBothWays) {
  image_record* document = make_flat_document(40, 40);
  shape_item* s = add_shape(&document->header, {10, 10, 20, 20}, shape_filled);
  ASSERT_TRUE(begin_document_undo(186));
  save_shape_geometry_for_undo(&s->header);
  move_shape(s, px(5), 0);
  shape_bounds(s);
  undo_last(false);
  EXPECT_EQ(shape_points(s)[0].anchor.x, px(10));
  EXPECT_EQ(s->header.bounds.left, 10);
  redo_last();
  EXPECT_EQ(shape_points(s)[0].anchor.x, px(15));

  ASSERT_TRUE(begin_undo(document, undo_shape_attributes, 213));
  save_shape_attributes_for_undo(&s->header);
  s->stroke_width = px(9);
  s->fill_colour = 0x00FF00;
  undo_last(false);
  EXPECT_EQ(s->stroke_width, px(2));
  EXPECT_EQ(s->fill_colour, 0x0000FFu);
  redo_last();
  EXPECT_EQ(s->fill_colour, 0x00FF00u);
}

}  // namespace
