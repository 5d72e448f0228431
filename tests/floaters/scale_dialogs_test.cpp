// The Scale command on the headless screen: percentages typed into dialog 96, its frame's
// handles dragged over the document, OK refusing what is out of range, and the group's dialog
// 162 with the percentage it remembers.
#include <string>
#include <vector>

#include "effects/resampling/resample_rows.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/transforms/scale_floater.h"
#include "floaters/transforms/scale_floater_dialog.h"
#include "floaters/transforms/scale_layer_items.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// Fixture that opens a 200 by 150 document holding one selected floater spanning rows 20 to 50 and
// columns 30 to 70, which makes it 40 pixels wide and 30 high, and marks that floater as the
// document's current item.
class ScaleDialogs : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    // The hooks and the dialog's check boxes and percentage are globals that outlive one test, so
    // they are saved or reset here and put back in TearDown.
    saved_layer_hooks = layer_neighbours;
    layer_neighbours.release_image_item = release_image_record;  // the document frees its floaters
    floater_hooks.resample_rows = resample_rows;
    scale_constrained = scale_from_centre = true;
    scale_percent = 100;
    document = open_document(200, 150);
    ASSERT_NE(document, nullptr);
    document->undo_off = 1;  // the undo of the scaling is tested with the undo store
    floater = floater_at({20, 30, 50, 70});
    document->current_item = &floater->header;
    document->header.bounds = floater->header.bounds;
    document->header.selected = 1;
    // The document is flagged as floating, with its bounds equal to the floater's, before settle()
    // draws the starting screen.
    floating_of(document) = 1;
    settle();
  }
  void TearDown() override {
    DocumentWindowsTest::TearDown();
    layer_neighbours = saved_layer_hooks;
    floater_hooks = {};
    scale_constrained = scale_from_centre = true;
  }
  // new_floater_record takes the height before the width. The record is appended as the last child
  // of the holder, which defaults to the document itself.
  image_record* floater_at(const Rect& bounds, cruiser* holder = nullptr) {
    if (holder == nullptr) holder = &document->header;
    image_record* made = new_floater_record(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left));
    EXPECT_NE(made, nullptr);
    made->header.bounds = bounds;
    made->header.selected = 1;
    made->opacity = 65535;
    ring_insert_after(holder->children.prev, &made->header.links);
    return made;
  }
  // Copies the whole screen so that a later copy can be compared pixel for pixel. The product is
  // taken in size_t.
  static std::vector<uint32_t> screen_now() {
    const screen_buffer& s = the_screen();
    return std::vector<uint32_t>(s.pixels, s.pixels + size_t(s.width) * size_t(s.height));
  }
  // Each character is queued as a key down and then a key up before the dialog opens, and the
  // dialog reads them as typed input once it runs.
  static void type_keys(const std::string& keys) {
    for (char k : keys) {
      push(host_input_kind::key_down, {0, 0}, 0, uint8_t(k));
      push(host_input_kind::key_up, {0, 0}, 0, uint8_t(k));
    }
  }
  // A press on the document pixel, dragged by (dh, dv) screen pixels and released.
  void drag_from(double x, double y, int16_t dh, int16_t dv) {
    // The document point is converted to 16.16 fixed values, mapped into window coordinates and
    // then onto the screen.
    const Fixed at[2] = {Fixed(x * 65536), Fixed(y * 65536)};
    Point local;
    image_to_window_point(document, at, &local);
    const Point from = global_of(current_document_window, local);
    // Point lists v before h. A move halfway along the path makes the drag take an intermediate
    // step before it reaches its end.
    const Point to = {int16_t(from.v + dv), int16_t(from.h + dh)};
    push(host_input_kind::mouse_down, from);
    push(host_input_kind::mouse_moved, {int16_t(from.v + dv / 2), int16_t(from.h + dh / 2)});
    push(host_input_kind::mouse_moved, to);
    push(host_input_kind::mouse_up, to);
  }
  image_record* current_floater() const { return image_of(document->current_item); }

  image_record* document = nullptr;
  image_record* floater = nullptr;
  layer_item_neighbours saved_layer_hooks;
};

const std::string scale_escape = "\x1b";

// Escape after typing 150 cancels, and the screen must match its earlier copy. Then, with the
// constraint off, 150 tab 50 return scales the 40 by 30 floater to 60 by 15.
TEST_F(ScaleDialogs, TypedPercentagesApplyWithReturnAndEscapeLeavesTheScreen) {
  const std::vector<uint32_t> before = screen_now();
  type_keys("150" + scale_escape);
  scale_floater_dialog();
  settle();
  EXPECT_EQ(current_floater(), floater);
  EXPECT_EQ(screen_now(), before) << "the frame was not erased";

  scale_constrained = false;
  type_keys("150\t50\r");
  scale_floater_dialog();
  settle();
  ASSERT_NE(current_floater(), floater);
  EXPECT_EQ(current_floater()->width, 60);
  EXPECT_EQ(current_floater()->height, 15);
  EXPECT_FALSE(scale_constrained) << "the check boxes are kept for the next opening";
}

// Tab moves to the second field, and OK with 5000 there keeps the dialog open, so the queued
// Escape is needed to close it. The drag then starts from the bottom-right pixel and moves 100
// screen pixels up and left.
TEST_F(ScaleDialogs, OkRefusesAPercentageOutOfRangeInEitherField) {
  scale_constrained = false;
  type_keys("\t5000\r" + scale_escape);
  scale_floater_dialog();
  settle();
  EXPECT_EQ(current_floater(), floater) << "OK with 5000 % kept the dialog open";
  // A corner dragged past the opposite one leaves a negative percentage that OK refuses too.
  drag_from(69, 49, -100, -100);
  type_keys("\r" + scale_escape);
  scale_floater_dialog();
  settle();
  EXPECT_EQ(current_floater(), floater);
}

// Pixel (69, 34.5) lies on the middle of the right edge. Dragging it 80 pixels left carries it
// past the left edge at 30, and the width percentage is brought back to 5, so 40 pixels become 2
// while the height stays at 30.
TEST_F(ScaleDialogs, AnEdgeDraggedPastTheOtherSideBringsFivePercentAndTheFrameWithIt) {
  scale_constrained = false;
  const std::vector<uint32_t> before = screen_now();
  drag_from(69, 34.5, -80, 0);
  type_keys(scale_escape);
  scale_floater_dialog();
  settle();
  EXPECT_EQ(screen_now(), before) << "the rebuilt frame was not the one erased";

  drag_from(69, 34.5, -80, 0);
  type_keys("\r");
  scale_floater_dialog();
  settle();
  EXPECT_FLOAT_EQ(scale_horizontal_percent, 5.0f);
  EXPECT_FLOAT_EQ(scale_vertical_percent, 100.0f);
  EXPECT_EQ(current_floater()->width, 2);
  EXPECT_EQ(current_floater()->height, 30);
}

TEST_F(ScaleDialogs, AGroupUsesDialog162WhichRemembersItsPercentage) {
  cruiser* group = new_group_cruiser();
  ring_remove(&floater->header.links);
  ring_insert_after(document->header.children.prev, &group->links);
  ring_insert_after(&group->children, &floater->header.links);
  floater_at({60, 30, 90, 70}, group);
  group_bounds(group);
  group->selected = 1;
  document->current_item = group;
  document->header.bounds = group->bounds;
  type_keys("50\r");
  scale_floater_command();
  settle();
  EXPECT_EQ(scale_percent, 50);
  EXPECT_EQ(image_of(cruiser_of(group->children.next))->width, 20);
  EXPECT_EQ(group->bounds, (Rect{38, 40, 73, 60}));
  EXPECT_EQ(document->header.bounds, group->bounds);

  type_keys("200\r");
  scale_floater_command();
  type_keys("\r");  // the dialog opens with 200
  scale_floater_command();
  settle();
  EXPECT_EQ(image_of(cruiser_of(group->children.next))->width, 80);
}

// With two floaters selected, no dialog consumes the typed keys, so the width and the remembered
// percentage stay as they were.
TEST_F(ScaleDialogs, TwoSelectedFloatersOpenNothing) {
  floater_at({80, 30, 100, 70});
  type_keys("50\r");
  scale_floater_command();
  settle();
  EXPECT_EQ(current_floater(), floater);
  EXPECT_EQ(floater->width, 40);
  EXPECT_EQ(scale_percent, 100);
}

// The floater is deselected so that only the shape is selected. Its rectangle covers columns 30 to
// 70 and rows 20 to 40, with its centre at (50, 30). At 200 % that becomes columns 10 to 90 and
// rows 10 to 50, and fixed_bounds holds them in left, top, right, bottom order.
TEST_F(ScaleDialogs, ACurrentShapeOpensDialog96AndIsScaledAboutItsCentre) {
  install_shapes();
  floater->header.selected = 0;
  const Rect r = {20, 30, 40, 70};
  shape_item* shape = create_shape_item(&r, shape_rectangle, 4, 0);
  ASSERT_NE(shape, nullptr);
  shape->header.flags = 2;
  shape_bounds(shape);
  shape->header.selected = 1;
  ring_insert_after(document->header.children.prev, &shape->header.links);
  document->current_item = &shape->header;
  document->header.bounds = shape->header.bounds;
  type_keys("200\r");
  scale_floater_command();
  settle();
  EXPECT_NEAR(shape->fixed_bounds[0] / 65536.0, 10, 0.01);
  EXPECT_NEAR(shape->fixed_bounds[2] / 65536.0, 90, 0.01);
  EXPECT_NEAR(shape->fixed_bounds[1] / 65536.0, 10, 0.01);
  EXPECT_NEAR(shape->fixed_bounds[3] / 65536.0, 50, 0.01);
}

}  // namespace
