// The selection of shape points: collecting the selected points, selecting and deselecting them,
// the handle radius, the handle rectangle of a shape without points, and reversing an open path.
#include "masks/shape_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagestore/layers/layer_items.h"
#include "masks/shape_install.h"
#include "shell/messages.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"

namespace {

// Filled by point_presenter: message numbers from its first callback, which always answers 1, and
// diagnostic texts from its second.
std::vector<std::string> point_diagnostics;
std::vector<int16_t> point_messages;
const message_presenter point_presenter = {
    [](int16_t n) {
      point_messages.push_back(n);
      return int16_t{1};
    },
    [](const char* text) { point_diagnostics.emplace_back(text); }};

class ShapePoints : public ::testing::Test {
 protected:
  void SetUp() override {
    install_shapes();
    point_diagnostics.clear();
    point_messages.clear();
    set_message_presenter(&point_presenter);
    // tiles_ is constructed with the fixture, before SetUp runs, so the tile store is in place
    // before new_image builds the 60 by 60 document.
    doc_ = new_image(60, 60, nullptr);
    ASSERT_NE(doc_, nullptr);
    current_document = doc_;
  }
  void TearDown() override {
    // current_document is cleared before the record it points to is disposed.
    current_document = nullptr;
    dispose_image_record(doc_);
    set_message_presenter(nullptr);
    layer_neighbours = layer_item_neighbours{};
  }
  shape_item* add_path(cruiser* owner, std::initializer_list<std::pair<double, double>> points, bool open = false) {
    shape_item* s = path_shape(points, 0, open);
    // Inserting after the ring's prev appends, so shapes keep the order in which they are added.
    ring_insert_after(owner->children.prev, &s->header.links);
    return s;
  }
  static void select(shape_item* s, std::initializer_list<int16_t> indices) {
    // Only point_selected is set; the other flag bits stay as they were.
    for (int16_t i : indices) shape_points(s)[i].flags |= point_selected;
  }
  tile_store_session tiles_{8};
  image_record* doc_ = nullptr;
};

TEST_F(ShapePoints, CollectingCountsEverySelectedPointAndRemembersTheFirstFourInRingOrder) {
  shape_item* a = add_path(&doc_->header, {{0, 0}, {10, 0}, {10, 10}});
  shape_item* hole = path_shape({{2, 2}, {4, 2}, {4, 4}}, 0);
  add_sub_shape(a, hole);
  cruiser* group = new_group_cruiser();
  ring_insert_after(doc_->header.children.prev, &group->links);
  shape_item* b = add_path(group, {{20, 20}, {30, 20}, {30, 30}});
  select(hole, {0});
  select(a, {2});
  select(b, {0, 1, 2});
  shape_points(b)[3].flags |= point_selected;  // the closing copy is not counted
  // Selected last: the collected order must follow the ring, not the order of selection.
  select(a, {1});

  point_selection.count = 0;
  collect_selected_points(&doc_->header);
  EXPECT_EQ(point_selection.count, 6);
  // Ring order is a's own points by index, then its sub-shape's, then the shapes of the following
  // group; the count of 6 is a's 2, the hole's 1 and b's 3.
  const std::pair<shape_item*, int16_t> expected[4] = {{a, 1}, {a, 2}, {hole, 0}, {b, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(point_selection.first[i].shape, expected[i].first) << i;
    EXPECT_EQ(point_selection.first[i].index, expected[i].second) << i;
  }

  // Without a current document nothing is collected and the inconsistency is reported.
  point_selection.count = 0;
  current_document = nullptr;
  collect_selected_points(&doc_->header);
  current_document = doc_;
  EXPECT_EQ(point_selection.count, 0);
  EXPECT_EQ(point_diagnostics, std::vector<std::string>{"ShapeSel: Big Problem!"});
}

TEST_F(ShapePoints, SelectingAndDeselectingEveryPointOfAGroup) {
  cruiser* group = new_group_cruiser();
  ring_insert_after(doc_->header.children.prev, &group->links);
  shape_item* s = add_path(group, {{0, 0}, {10, 0}, {10, 10}});
  add_sub_shape(s, path_shape({{2, 2}, {4, 2}, {4, 4}}, 0));
  // A second mark that select_all_shape_points must clear.
  shape_points(s)[1].flags |= point_second_mark;
  select_all_shape_points(group);
  point_selection.count = 0;
  collect_selected_points(&doc_->header);
  // Three points of s plus three of its sub-shape, all reached through the group.
  EXPECT_EQ(point_selection.count, 6);
  EXPECT_FALSE(shape_points(s)[1].flags & point_second_mark);
  EXPECT_TRUE(shape_points(s)[3].flags & point_selected) << "point n is rewritten from point 0";

  shape_points(s)[1].flags |= point_second_mark;
  // Run from the document root, it reaches s inside the group and also clears the second mark.
  deselect_all_points_in_ring(&doc_->header);
  EXPECT_FALSE(shape_has_marked_point(s));
}

TEST_F(ShapePoints, TheHandleRadiusIsThreeWindowPixelsExclusive) {
  const frisket_point h = {px(20), px(20)};
  struct reach_case {
    int16_t zoom_index;
    Fixed offset;
    bool near;
  };
  // Zoom index 0 is 1:1; 1 shows each pixel twice as wide, so three window pixels are 1.5.
  const reach_case cases[] = {{0, px(3), false}, {0, px(3) - 1, true}, {0, -px(3), false}, {0, -px(3) + 1, true},
                              {1, px(1.5), false}, {1, px(1.5) - 1, true}};
  // Each offset is applied on x and then on y; px(3) - 1 is the largest Fixed below three, so the
  // boundary itself counts as outside.
  for (const reach_case& c : cases) {
    doc_->zoom_index = c.zoom_index;
    EXPECT_EQ(near_handle({h.x + c.offset, h.y}, h), c.near) << c.zoom_index << " " << c.offset;
    EXPECT_EQ(near_handle({h.x, h.y + c.offset}, h), c.near) << c.zoom_index << " " << c.offset;
  }
}

TEST_F(ShapePoints, AShapeWithoutPointsHasNoHandleRect) {
  shape_item* s = create_shape_item(nullptr, shape_path, 0, 0);
  Rect r = {1, 2, 3, 4};
  // It returns true and leaves the caller's rect as it was: top 1 and right 4 are the values set
  // above.
  EXPECT_TRUE(shape_handles_rect(s, &r));
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 4);
  free_shape(s);
}

TEST_F(ShapePoints, ReversingAnOpenPathSwapsItsSegmentControls) {
  // U -> V with controls a, b; V -> W with controls c, d.
  shape_item* s = path_shape({{0, 0}, {10, 0}, {20, 10}}, 0, true);
  shape_point* p = shape_points(s);
  p[0].leaving = {px(1), px(1)}, p[0].arriving = {px(2), px(2)};
  p[1].leaving = {px(11), px(1)}, p[1].arriving = {px(12), px(2)};
  // Before this call p[0] is U, p[1] is V and p[2] is W; afterwards the anchors run W, V, U.
  reverse_open_path(s);
  EXPECT_EQ(p[0].anchor.x, px(20));
  EXPECT_EQ(p[1].anchor.x, px(10));
  EXPECT_EQ(p[2].anchor.x, px(0));
  // W -> V runs through d, then c; V -> U through b, then a.
  EXPECT_EQ(p[0].leaving.x, px(12));
  EXPECT_EQ(p[0].arriving.x, px(11));
  EXPECT_EQ(p[1].leaving.x, px(2));
  EXPECT_EQ(p[1].arriving.x, px(1));
  // The segment start moves to the new first point, and the new last point, U, starts no segment.
  EXPECT_EQ(p[0].flags & point_segment_mask, uint32_t(point_segment));
  EXPECT_EQ(p[2].flags & point_segment_mask, 0u);
  // U's leaving control mirrors its arriving one, a: 2 U - a.
  EXPECT_EQ(p[2].leaving.x, px(-1));
  EXPECT_EQ(p[2].leaving.y, px(-1));
  // The closing copy at index 3 is rewritten from the new point 0.
  EXPECT_EQ(std::memcmp(&p[3], &p[0], sizeof(shape_point)), 0);
  free_shape(s);
}

}  // namespace
