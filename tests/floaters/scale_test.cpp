// Scaling: the frame the Scale dialog drags, a floater resampled to two percentages in place of
// the old one under undo, shapes moved about their centre, and a group scaled as one.
#include <array>
#include <vector>

#include "effects/resampling/resample_rows.h"
#include "floaters/floater_records.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/scale_floater.h"
#include "floaters/transforms/scale_frame.h"
#include "floaters/transforms/scale_layer_items.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/fixmath.h"

namespace {

// A 101 x 51 rectangle: the frame is 100 wide and 50 high, aspect 2.
constexpr Rect scale_test_rect = {0, 0, 51, 101};

// One frame drag. The handle is pressed at its own point, the mouse visits each path point in
// turn, and corners lists the four expected corners, top-left first.
struct frame_drag_case {
  const char* name;
  int16_t handle;
  bool constrain, from_centre;
  std::vector<double_point> path;
  std::array<double_point, 4> corners;
};

// Each case starts from a 100 by 50 frame. For example, the constrained left edge moved to x = -10
// makes the width 110, so at aspect 2 the height becomes 55, spread evenly about the old vertical
// centre from -2.5 to 52.5.
TEST(ScaleFrame, HandleDragsMoveTheCornersAsTheCheckBoxesSay) {
  const frame_drag_case cases[] = {
      {"free corner 0", frame_corner_0, false, false, {{5, 3}}, {{{5, 3}, {100, 3}, {100, 50}, {5, 50}}}},
      {"corner 2 from the centre keeps the centre",
       frame_corner_2, false, true, {{104, 55}, {110, 60}}, {{{-10, -10}, {110, -10}, {110, 60}, {-10, 60}}}},
      {"constrained corner 2 follows x on a wide frame",
       frame_corner_2, true, false, {{104, 70}, {110, 80}}, {{{0, 0}, {110, 0}, {110, 55}, {0, 55}}}},
      {"constrained corner 1 grows up and to the right",
       frame_corner_1, true, false, {{110, 0}}, {{{0, -5}, {110, -5}, {110, 50}, {0, 50}}}},
      {"constrained bottom edge widens both sides",
       frame_bottom_edge, true, false, {{50, 55}, {50, 60}}, {{{-10, 0}, {110, 0}, {110, 60}, {-10, 60}}}},
      {"constrained left edge heightens both sides",
       frame_left_edge, true, false, {{-4, 25}, {-10, 25}}, {{{-10, -2.5}, {100, -2.5}, {100, 52.5}, {-10, 52.5}}}},
      {"constrained bottom edge from the centre",
       frame_bottom_edge, true, true, {{50, 60}}, {{{-20, -10}, {120, -10}, {120, 60}, {-20, 60}}}},
      {"free right edge leaves the height", frame_right_edge, false, false, {{90, 80}}, {{{0, 0}, {90, 0}, {90, 50}, {0, 50}}}},
  };
  // A fresh frame is built for each case, so no case depends on the ones before it.
  for (const frame_drag_case& test : cases) {
    scale_frame frame;
    frame_from_rect(scale_test_rect, &frame);
    const double aspect = frame_aspect(frame);
    ASSERT_EQ(aspect, 2) << test.name;
    frame_drag drag = begin_frame_drag(test.handle, frame_handle_point(frame, test.handle), aspect, test.constrain,
                                       test.from_centre);
    for (const double_point& mouse : test.path) frame_drag_step(&drag, &frame, mouse);
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(frame.corners[i].x, test.corners[size_t(i)].x) << test.name << ", corner " << i;
      EXPECT_DOUBLE_EQ(frame.corners[i].y, test.corners[size_t(i)].y) << test.name << ", corner " << i;
    }
    // Midpoint i lies halfway between corner i and corner i + 1. The & 3 wraps corner 3 back round
    // to corner 0.
    for (int i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(frame.midpoints[i].x, (frame.corners[i].x + frame.corners[(i + 1) & 3].x) / 2) << test.name;
  }
}

// Scaling the 100 by 50 frame by 1.5 and 0.5 about its centre (50, 25) puts the top-left corner at
// 50 - 75 = -25 and at 25 - 12.5 = 12.5.
TEST(ScaleFrame, TypedFactorsScaleAboutTheCentreAndEdgeDragsAreBroughtBackIntoRange) {
  scale_frame frame;
  frame_from_rect(scale_test_rect, &frame);
  scale_frame_about_centre(&frame, 1.5, 0.5);
  EXPECT_DOUBLE_EQ(frame_width(frame), 150);
  EXPECT_DOUBLE_EQ(frame_height(frame), 25);
  EXPECT_DOUBLE_EQ(frame.corners[0].x, -25);
  EXPECT_DOUBLE_EQ(frame.corners[0].y, 12.5);

  // Each dragged percentage here is outside what correct_edge_percentage accepts. It is replaced
  // by the corrected value, and the function returns true.
  const std::pair<double, double> corrections[] = {{0.05, 5.0}, {-53.8, 5.0}, {1200, 1000.0}};
  for (auto [dragged, corrected] : corrections) {
    double percentage = dragged;
    EXPECT_TRUE(correct_edge_percentage(&percentage)) << dragged;
    EXPECT_EQ(percentage, corrected) << dragged;
  }
  // These values are accepted as they stand, 0.1 among them: the function leaves them unchanged
  // and returns false.
  for (double kept : {0.1, 100.0, 1000.0}) {
    double percentage = kept;
    EXPECT_FALSE(correct_edge_percentage(&percentage)) << kept;
    EXPECT_EQ(percentage, kept);
  }
}

// Fixture with a flat noise-filled document, the resampler hooked in, and both scale percentages
// reset to 100.
class ScaleTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    floater_hooks.resample_rows = resample_rows;
    document = make_flat_document(160, 240);
    constant_noise();
    scale_horizontal_percent = scale_vertical_percent = 100;
  }
  image_record* current_floater() { return image_of(document->current_item); }
  image_record* floater_at(const Rect& bounds) {
    image_record* floater = add_floater(&document->header, bounds, 2);
    make_selection_current(document, &floater->header, false, false);
    return floater;
  }
  // apply_floater_scale reads both global percentages, so they are set before it is called.
  void scale_by(float horizontal, float vertical) {
    scale_horizontal_percent = horizontal;
    scale_vertical_percent = vertical;
    apply_floater_scale();
  }
  image_record* document = nullptr;
};

// The floater is 100 wide and 50 high. At 150 by 50 % it becomes 150 by 25, centred, so its left
// edge moves from 20 to -5 and its top from 10 to 22. The opacity and composite method must carry
// over to the new record, and Undo and Redo swap which record is current and last.
TEST_F(ScaleTest, OneHundredAndFiftyByFiftyPercentStaysCentredAndUndoAndRedoExchangeTheFloaters) {
  image_record* floater = floater_at({10, 20, 60, 120});
  floater->opacity = 4321;
  floater->composite_method = 3;
  scale_by(150, 50);
  image_record* scaled = current_floater();
  ASSERT_NE(scaled, floater);
  EXPECT_EQ(scaled->width, 150);
  EXPECT_EQ(scaled->height, 25);
  EXPECT_EQ(scaled->header.bounds, (Rect{22, -5, 47, 145})) << "left by -25, top by +12";
  EXPECT_EQ(document->header.bounds, scaled->header.bounds);
  EXPECT_EQ(scaled->opacity, 4321);
  EXPECT_EQ(scaled->composite_method, 3);
  EXPECT_EQ(mask_on_of(scaled), 1);
  EXPECT_TRUE(scaled->header.selected);
  undo_last(false);
  EXPECT_EQ(document->current_item, &floater->header);
  EXPECT_EQ(cruiser_of(document->header.children.prev), &floater->header);
  redo_last();
  EXPECT_EQ(document->current_item, &scaled->header);
}

// Red is 4x and green is 6y. Each half-size pixel averages source columns 2x and 2x + 1, so red
// should be about 4(2x + 0.5) = 8x + 2, and green likewise 12y + 3.
TEST_F(ScaleTest, HalfSizeAveragesNeighbouringColumnsAndRows) {
  image_record* floater = floater_at({0, 0, 40, 60});
  std::vector<uint32_t> row(60);
  for (int16_t y = 0; y < 40; ++y) {
    for (int16_t x = 0; x < 60; ++x) row[size_t(x)] = uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8;
    write_pixel_row(&floater->image_grid, y, 0, 60, row.data());
  }
  // The result is not installed in the document, so the test releases it itself.
  image_record* half = scale_floater_pixels(floater, 0.5, 0.5, 1);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->width, 30);
  ASSERT_EQ(half->height, 20);
  for (int16_t y = 0; y < 20; y += 3)
    for (int16_t x = 0; x < 30; x += 4) {
      const uint32_t p = pixel(half, x, y);
      EXPECT_NEAR(double((p >> 16) & 255), 8 * x + 2, 2) << x << "," << y;
      EXPECT_NEAR(double((p >> 8) & 255), 12 * y + 3, 2) << x << "," << y;
    }
  release_image_record(&half->header);
}

// The floater is 40 by 20, and its frisket covers x 10 to 30 and y 5 to 15 about the centre (20,
// 10). At 200 % about the new centre (40, 20), x becomes 40 + 2(10 - 20) = 20 up to 60, and y
// becomes 10 up to 30.
TEST_F(ScaleTest, FrisketsAreScaledFromTheOldCentreToTheNewAndRenderedIntoTheMask) {
  image_record* floater = floater_at({10, 20, 30, 60});
  add_rect_frisket(&floater->frisket_ring, 10, 5, 30, 15, true);
  scale_by(200, 200);
  image_record* scaled = current_floater();
  ASSERT_NE(scaled, floater);
  ASSERT_FALSE(ring_is_empty(&scaled->frisket_ring));
  const long_rect b = frisket_bounds_of(scaled->frisket_ring.next);
  EXPECT_NEAR(b.min.first / 65536.0, 20, 0.01);
  EXPECT_NEAR(b.max.first / 65536.0, 60, 0.01);
  EXPECT_NEAR(b.min.second / 65536.0, 10, 0.01);
  EXPECT_NEAR(b.max.second / 65536.0, 30, 0.01);
  EXPECT_EQ(pixel(scaled, 40, 20) >> 24, 0u) << "inside the scaled frisket";
  EXPECT_EQ(pixel(scaled, 2, 2) >> 24, 255u) << "outside it";
  EXPECT_FALSE(ring_is_empty(&floater->frisket_ring)) << "the old floater keeps its own friskets for Undo";
}

// 40 columns at 1000 % is 40,000 pixels, more than 16 bits hold, and 30 rows at 0.001 % is less
// than one pixel. Either case returns null, and a refused scale leaves the floater and the undo
// count untouched.
TEST_F(ScaleTest, SidesBeyondSixteenBitsOrBelowAPixelAreRefusedAndTheFloaterStays) {
  image_record* floater = floater_at({10, 20, 40, 60});
  EXPECT_EQ(scale_floater_pixels(floater, 1000, 1, 1), nullptr);
  EXPECT_EQ(scale_floater_pixels(floater, 1, 0.001, 1), nullptr);
  scale_by(0.1f, 100);  // 40 pixels at 0.1 % round to none
  EXPECT_EQ(current_floater(), floater);
  EXPECT_EQ(cruiser_of(document->header.children.prev), &floater->header);
  EXPECT_EQ(undo_count(document), 0);
}

// With undo off, only one child remains after the scale, 40 pixels halved to 20.
TEST_F(ScaleTest, WithUndoOffTheReplacedFloaterIsReleased) {
  floater_at({10, 20, 40, 60});
  document->undo_off = 1;
  scale_by(50, 50);
  EXPECT_EQ(ring_count(&document->header.children), 1);
  EXPECT_EQ(current_floater()->width, 20);
}

class ScaleShapes : public ScaleTest {
 protected:
  void SetUp() override {
    ScaleTest::SetUp();
    install_shapes();
  }
  shape_item* rect_shape(const Rect& r) {
    shape_item* s = create_shape_item(&r, shape_rectangle, 4, 0);
    s->header.flags = 2;  // filled, no stroke: the bounds are the outline's
    shape_bounds(s);
    add(&document->header, s);
    make_selection_current(document, &s->header, false, false);
    return s;
  }
  // Converts each 16.16 bound to pixels, keeping the stored order of left, top, right, bottom.
  static std::array<double, 4> bounds_of(const shape_item* s) {
    return {s->fixed_bounds[0] / 65536.0, s->fixed_bounds[1] / 65536.0, s->fixed_bounds[2] / 65536.0,
            s->fixed_bounds[3] / 65536.0};
  }
};

// The rectangle covers columns 30 to 70 and rows 20 to 40, with its centre at (50, 30). At 200 %
// across, x runs 10 to 90; at 50 % down, y runs 25 to 35. Undo must restore the exact fixed
// values.
TEST_F(ScaleShapes, PointsMoveAboutTheCentreByEachPercentageAndUndoBringsThemBack) {
  shape_item* s = rect_shape({20, 30, 40, 70});
  const std::array<double, 4> before = bounds_of(s);
  scale_by(200, 50);
  const std::array<double, 4> expected = {10, 25, 90, 35};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bounds_of(s)[size_t(i)], expected[size_t(i)], 0.01) << i;
  undo_last(false);
  EXPECT_EQ(bounds_of(s), before);
}

class ScaleGroups : public ScaleTest {
 protected:
  void SetUp() override {
    ScaleTest::SetUp();
    // The group's bounds take in its floaters' friskets, as the program's layer tree does.
    layer_neighbours.frisket_flags = [](ring_node* f) { return uint32_t(frisket_of(f)->flags); };
    // Copies the frisket's stored bounds, and returns whether frisket_shape_bounds gave a nonzero
    // result.
    layer_neighbours.frisket_shape_bounds = [](ring_node* f, long_rect* bounds) {
      const bool empty = frisket_shape_bounds(frisket_of(f)) != 0;
      *bounds = frisket_of(f)->bounds;
      return empty;
    };
  }
  // Each member is unlinked from its ring and appended to the group in the order listed, and the
  // group's bounds are then computed from its members.
  cruiser* group_of(std::initializer_list<cruiser*> members) {
    cruiser* group = add_group(&document->header, false);
    for (cruiser* member : members) {
      ring_remove(&member->links);
      ring_insert_after(group->children.prev, &member->links);
    }
    group_bounds(group);
    return group;
  }
  image_record* loose_floater(const Rect& bounds) { return add_floater(&document->header, bounds, 4); }
  // The group scaled in one step, as dialog 162's OK does it.
  void scale_group(cruiser* group, int16_t percent) {
    undo_record* record = nullptr;
    if (begin_undo(document, undo_replace_items, 78)) {
      record = newest_undo_record(document);
      record->target = reinterpret_cast<image_record*>(group);
      record->saved_rect = document->header.bounds;
    }
    const Point centre = {int16_t((group->bounds.top + group->bounds.bottom) / 2),
                          int16_t((group->bounds.left + group->bounds.right) / 2)};
    // FixRatio turns the percentage into a 16.16 factor, so 50 becomes one half.
    EXPECT_TRUE(scale_item_about_centre(document, group, FixRatio(percent, 100), centre, record));
  }
  // Walks the group's child ring from the first member until it reaches the ring's own node again.
  static std::vector<Rect> member_bounds(cruiser* group) {
    std::vector<Rect> out;
    for (ring_node* n = group->children.next; n != &group->children; n = n->next) out.push_back(cruiser_of(n)->bounds);
    return out;
  }
};

// The group spans rows 10 to 71 and columns 10 to 100, so its centre is v = 40 and h = 55. Member
// a's top becomes 40 + (10 - 40) / 2 = 25, and its left 55 + (10 - 55) / 2 = 32.5, which the
// expected bounds put at 33.
TEST_F(ScaleGroups, HalfSizeHalvesEachMemberAndMovesItHalfwayToTheGroupsCentre) {
  image_record* a = loose_floater({10, 10, 30, 50});
  image_record* b = loose_floater({50, 60, 71, 100});
  a->opacity = 999;
  cruiser* group = group_of({&a->header, &b->header});
  make_selection_current(document, group, false, false);
  scale_group(group, 50);  // about (55, 40)
  const std::vector<Rect> scaled = member_bounds(group);
  ASSERT_EQ(scaled.size(), 2u);
  EXPECT_EQ(scaled[0], (Rect{25, 33, 35, 53}));
  EXPECT_EQ(scaled[1], (Rect{45, 58, 56, 78})) << "21 rows halve to 11";
  image_record* a_scaled = image_of(cruiser_of(group->children.next));
  EXPECT_EQ(a_scaled->opacity, 999);
  EXPECT_EQ(group->bounds, (Rect{25, 33, 56, 78}));
  undo_last(false);
  EXPECT_EQ(cruiser_of(group->children.next), &a->header);
  EXPECT_EQ(member_bounds(group), (std::vector<Rect>{{10, 10, 30, 50}, {50, 60, 71, 100}}));
  EXPECT_EQ(group->bounds, (Rect{10, 10, 71, 100}));
  redo_last();
  EXPECT_EQ(cruiser_of(group->children.next), &a_scaled->header);
}

// The outer group spans 0 to 100, so its centre is (50, 50). c at columns 80 to 100 moves to 65 to
// 75, rather than moving about the inner group's centre at (90, 90).
TEST_F(ScaleGroups, MembersAfterANestedGroupScaleAboutTheOuterGroupsCentre) {
  image_record* a = loose_floater({0, 0, 20, 20});
  image_record* b = loose_floater({80, 80, 100, 100});
  image_record* c = loose_floater({0, 80, 20, 100});
  cruiser* inner = group_of({&b->header});
  cruiser* outer = group_of({&a->header, inner, &c->header});
  scale_group(outer, 50);  // about (50, 50)
  EXPECT_EQ(member_bounds(inner), (std::vector<Rect>{{65, 65, 75, 75}}));
  EXPECT_EQ(cruiser_of(outer->children.prev)->bounds, (Rect{25, 65, 35, 75})) << "not about the inner centre";
}

// 10 pixels at 1000 % gives 100, so small is replaced. wide would need 33,000 columns, so it stays
// in place with its bounds unchanged.
TEST_F(ScaleGroups, AFloaterThatWouldOverflowStaysAndWithoutUndoTheReplacedOnesAreFreed) {
  document->undo_off = 1;
  image_record* small = loose_floater({0, 0, 10, 10});
  image_record* wide = loose_floater({0, 0, 1, 3300});
  cruiser* group = group_of({&small->header, &wide->header});
  scale_group(group, 1000);
  EXPECT_NE(cruiser_of(group->children.next), &small->header);
  EXPECT_EQ(cruiser_of(group->children.next)->bounds.right - cruiser_of(group->children.next)->bounds.left, 100);
  EXPECT_EQ(cruiser_of(group->children.prev), &wide->header) << "33,000 pixels do not fit";
  EXPECT_EQ(wide->header.bounds, (Rect{0, 0, 1, 3300}));
}

// The frisket on a starts at x 4 and reaches y 10. Doubled about the floater's origin, these
// become 8 and 20, while Undo returns a with its frisket still at 4.
TEST_F(ScaleGroups, FrisketsAreCarriedScaledAboutTheOriginAndStayWithTheOldFloaterForUndo) {
  image_record* a = loose_floater({10, 10, 30, 50});
  add_rect_frisket(&a->frisket_ring, 4, 2, 20, 10, true);
  cruiser* group = group_of({&a->header});
  scale_group(group, 200);
  image_record* scaled = image_of(cruiser_of(group->children.next));
  ASSERT_NE(scaled, a);
  ASSERT_FALSE(ring_is_empty(&scaled->frisket_ring));
  const long_rect b = frisket_bounds_of(scaled->frisket_ring.next);
  EXPECT_NEAR(b.min.first / 65536.0, 8, 0.01);
  EXPECT_NEAR(b.max.second / 65536.0, 20, 0.01);
  EXPECT_EQ(drawing_on_of(scaled), 1);
  undo_last(false);
  ASSERT_EQ(cruiser_of(group->children.next), &a->header);
  ASSERT_FALSE(ring_is_empty(&a->frisket_ring)) << "Undo brings the floater back with its friskets";
  EXPECT_NEAR(frisket_bounds_of(a->frisket_ring.next).min.first / 65536.0, 4, 0.01);
}

}  // namespace
