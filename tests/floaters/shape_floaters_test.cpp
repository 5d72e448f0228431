// Shapes among a document's layer items: turned into floaters or into a frisket, transformed
// with undo, and the bounds of the selected items.
#include "floaters/shape_floaters.h"

#include <gtest/gtest.h>

#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"

#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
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

  // A rectangle hole inside the shape, wound as the shape is.
  static void add_hole(shape_item* s, const Rect& r) {
    shape_item* hole = create_shape_item(&r, shape_rectangle, 4, 0);
    hole->header.flags = 0;
    ring_insert_after(s->sub_shapes.prev, &hole->header.links);
    shape_bounds(s);
  }

  // A current document whose mask is clear (255) everywhere.
  image_record* make_clear_document(int16_t height, int16_t width) {
    image_record* document = make_flat_document(height, width);
    Rect whole = {0, 0, height, width};
    fill_mask_rect(document, &whole, 0);
    return document;
  }
  static uint32_t mask_at(image_record* image, int16_t x, int16_t y) { return pixel(image, x, y) >> 24; }

  // Every point of the shape's block (point n, the closing copy, too), as anchor x and y pairs
  // followed by the controls.
  static std::vector<Fixed> coordinates_of(const shape_item* s) {
    std::vector<Fixed> out;
    const shape_point* p = shape_points(s);
    for (int i = 0; i <= s->point_count; ++i)
      for (const frisket_point& q : {p[i].anchor, p[i].leaving, p[i].arriving}) out.insert(out.end(), {q.x, q.y});
    return out;
  }
  static shape_item* first_hole(shape_item* s) { return shape_of_node(s->sub_shapes.next); }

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

// The shape's outline, with its hole, becomes the one selected and active frisket, rendered into
// the mask; the frisket that was active is no longer. The shape leaves the layers through the
// caller's undo record.
TEST_F(ShapeFloaters, AShapeBecomesTheSelectedFrisketInTheMaskAndUndoBringsTheShapeBack) {
  image_record* document = make_clear_document(60, 60);
  ring_node* earlier = add_rect_frisket(&document->frisket_ring, 40, 40, 50, 50, true);
  ASSERT_TRUE(update_frisket_mask());
  ASSERT_EQ(mask_at(document, 45, 45), 0u);
  shape_item* s = add_shape(&document->header, {10, 10, 30, 40}, shape_filled | shape_even_odd);
  add_hole(s, {15, 15, 25, 25});

  ASSERT_TRUE(begin_document_undo(175));
  ASSERT_TRUE(convert_shape_to_frisket(&s->header, true));
  EXPECT_TRUE(items_of(&document->header).empty());
  ASSERT_EQ(ring_count(&document->frisket_ring), 2);
  EXPECT_FALSE(frisket_is_active_flag(earlier));
  EXPECT_FALSE(frisket_is_selected_flag(earlier));
  frisket_shape* f = frisket_of(document->frisket_ring.prev);
  EXPECT_TRUE(f->flags & frisket_active);
  EXPECT_TRUE(f->flags & frisket_selected);
  EXPECT_FALSE(f->flags & frisket_nonzero_winding);
  EXPECT_EQ(ring_count(&f->children), 1);
  EXPECT_EQ(mask_at(document, 12, 12), 0u);    // inside the outline
  EXPECT_EQ(mask_at(document, 20, 20), 255u);  // in the hole
  EXPECT_EQ(mask_at(document, 45, 45), 255u);  // the earlier frisket's place
  EXPECT_EQ(mask_at(document, 5, 5), 255u);

  undo_last(false);
  EXPECT_EQ(items_of(&document->header), std::vector<cruiser*>{&s->header});
}

// A mask edited since the friskets were rendered (here: read from a file) is cleared before the
// new frisket is rendered; a shape that is in no layer ring is freed.
TEST_F(ShapeFloaters, AShapeFrisketReplacesAnEditedMask) {
  image_record* document = make_clear_document(40, 40);
  for (int16_t y = 0; y < 8; ++y)
    for (int16_t x = 0; x < 40; ++x) {
      const uint32_t painted = pixel(document, x, y) & 0x00FFFFFF;
      write_pixel_row(&document->image_grid, y, x, 1, &painted);
    }
  ASSERT_TRUE(read_frisket_chunk(document, nullptr));
  const Rect r = {20, 20, 30, 30};
  shape_item* outline = create_shape_item(&r, shape_rectangle, 4, 0);
  outline->header.flags = shape_filled;
  shape_bounds(outline);

  ASSERT_TRUE(convert_shape_to_frisket(&outline->header, false));
  EXPECT_EQ(mask_at(document, 5, 5), 255u);
  EXPECT_EQ(mask_at(document, 25, 25), 0u);
  ASSERT_EQ(ring_count(&document->frisket_ring), 1);
  EXPECT_TRUE(frisket_of(document->frisket_ring.next)->flags & frisket_nonzero_winding);
  EXPECT_EQ(undo_count(document), 0);
}

// Moved 20 pixels right and stretched twice as high: the shapes of a group and their holes take
// the procedure at every point, point n stays the copy of point 0, and the shape's and the
// group's bounds follow; the group's floater is left alone. Undo puts every point and bounds
// back, Redo does it again.
TEST_F(ShapeFloaters, TransformingAGroupChangesItsShapesAndHolesWithUndo) {
  image_record* document = make_flat_document(80, 80);
  cruiser* group = add_group(&document->header, false);
  shape_item* s = add_shape(group, {10, 10, 30, 40}, shape_filled);
  add_hole(s, {15, 15, 25, 25});
  image_record* floater = add_floater(group, {50, 50, 60, 60}, 1);
  group_bounds(group);
  const auto transform = [](frisket_point* p) {
    p->x += px(20);
    p->y *= 2;
  };
  const std::vector<Fixed> outline = coordinates_of(s), hole = coordinates_of(first_hole(s));
  const auto transformed = [&](std::vector<Fixed> c) {
    for (size_t i = 0; i < c.size(); i += 2) {
      frisket_point p = {c[i], c[i + 1]};
      transform(&p);
      c[i] = p.x;
      c[i + 1] = p.y;
    }
    return c;
  };

  ASSERT_TRUE(begin_document_undo(186));
  transform_shape_tree(group, transform);
  EXPECT_EQ(coordinates_of(s), transformed(outline));
  EXPECT_EQ(coordinates_of(first_hole(s)), transformed(hole));
  EXPECT_EQ(s->header.bounds, (Rect{20, 30, 60, 60}));
  EXPECT_EQ(group->bounds, (Rect{20, 30, 60, 60}));
  EXPECT_EQ(floater->header.bounds, (Rect{50, 50, 60, 60}));

  undo_last(false);
  EXPECT_EQ(coordinates_of(s), outline);
  EXPECT_EQ(coordinates_of(first_hole(s)), hole);
  EXPECT_EQ(s->header.bounds, (Rect{10, 10, 30, 40}));
  EXPECT_EQ(group->bounds, (Rect{10, 10, 60, 60}));
  redo_last();
  EXPECT_EQ(coordinates_of(first_hole(s)), transformed(hole));
  EXPECT_EQ(group->bounds, (Rect{20, 30, 60, 60}));
}

// The selected items' bounds: a shape by its 16.16 bounds rounded outward (here moved by a
// fraction, its integer bounds not recomputed), the members of an open group one by one, and no
// unselected item.
TEST_F(ShapeFloaters, SelectedItemsBoundsRoundShapesOutward) {
  image_record* document = make_flat_document(80, 80);
  Rect bounds = {1, 2, 3, 4};
  add_floater(&document->header, {0, 0, 79, 79}, 1);
  EXPECT_FALSE(selected_items_bounds(&bounds));
  EXPECT_EQ(bounds, (Rect{1, 2, 3, 4}));

  shape_item* s = add_shape(&document->header, {10, 10, 30, 40}, shape_filled);
  move_shape(s, px(-12.5), px(0.25));
  s->header.selected = 1;
  ASSERT_TRUE(selected_items_bounds(&bounds));
  EXPECT_EQ(bounds, (Rect{10, -3, 31, 28}));

  cruiser* open = add_group(&document->header, true);
  add_floater(open, {5, 60, 8, 78}, 2)->header.selected = 1;
  add_floater(open, {70, 70, 75, 75}, 3);
  ASSERT_TRUE(selected_items_bounds(&bounds));
  EXPECT_EQ(bounds, (Rect{5, -3, 31, 78}));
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
