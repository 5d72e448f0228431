// Friskets > Convert to Shapes: the selected friskets become path shapes at the end of the layer
// ring (traced polygons fitted first, control records kept exactly), Undo brings the friskets
// back, and without the undo copy nothing is converted.
#include <gtest/gtest.h>

#include <vector>

#include "imagestore/undo/undo_store.h"
#include "masks/frisket_install.h"
#include "masks/outline_commands/friskets_to_shapes.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "shell/messages.h"
#include "tests/floaters/floaters_fixture.h"
#include "tests/masks/frisket_fixtures.h"
#include "toolbox/memory.h"

namespace {

std::vector<int16_t> shape_messages;
const message_presenter shape_presenter = {
    [](int16_t n) -> int16_t {
      shape_messages.push_back(n);
      return 1;
    },
    [](const char*) {}};

// A square frisket of the given side at (left, top) whose outline is four straight cubic
// segments, its polygon flattened from them.
frisket_shape* curve_square(double left, double top, double side) {
  frisket_shape* f = rect_frisket(left, top, left + side, top + side);
  f->control_count = 4;
  f->controls = NewHandle(Size(sizeof(frisket_cpt)) * 4);
  const frisket_point corners[4] = {
      {px(left), px(top)}, {px(left + side), px(top)}, {px(left + side), px(top + side)}, {px(left), px(top + side)}};
  for (int i = 0; i < 4; i++)
    frisket_controls(f)[i] = {frisket_cpt_segment, corners[i], corners[i], corners[(i + 1) % 4]};
  return f;
}

class FrisketsToShapes : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    install_friskets();
    install_shapes();
    shape_messages.clear();
    set_message_presenter(&shape_presenter);
    document_ = make_flat_document(80, 80);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    FloatersTest::TearDown();
  }
  int16_t layer_count() { return ring_count(&document_->header.children); }
  cruiser* last_layer() { return reinterpret_cast<cruiser*>(document_->header.children.prev); }
};

TEST_F(FrisketsToShapes, NothingHappensWithoutASelectedFrisket) {
  append(&document_->frisket_ring, rect_frisket(10, 10, 30, 30, frisket_active));
  friskets_to_shapes();
  EXPECT_EQ(layer_count(), 0);
  EXPECT_EQ(ring_count(&document_->frisket_ring), 1);
  EXPECT_EQ(undo_count(document_), 0);
}

TEST_F(FrisketsToShapes, SelectedFrisketsBecomeShapesAndUndoBringsThemBack) {
  frisket_shape* traced = rect_frisket(10, 10, 40, 30, frisket_selected);
  frisket_shape* curved = curve_square(50, 50, 20);
  curved->flags |= frisket_selected;
  append(&document_->frisket_ring, traced);
  append(&document_->frisket_ring, curved);
  append(&document_->frisket_ring, rect_frisket(60, 5, 70, 15));  // not selected: stays

  friskets_to_shapes();
  EXPECT_TRUE(shape_messages.empty());
  ASSERT_EQ(layer_count(), 2);
  EXPECT_EQ(ring_count(&document_->frisket_ring), 1);
  EXPECT_EQ(document_->current_item, last_layer());
  // The selected friskets are visited from the last: the curved square came first.
  shape_item* first = shape_of_node(document_->header.children.next);
  shape_item* second = shape_of(last_layer());
  ASSERT_EQ(first->point_count, 4);
  for (int i = 0; i < 4; i++) {
    const shape_point& p = shape_points(first)[i];
    EXPECT_EQ(p.flags, uint32_t(frisket_cpt_segment)) << i;
    EXPECT_EQ(p.carried[0], 0u);
  }
  EXPECT_EQ(shape_points(first)[2].anchor.x, px(70));
  EXPECT_EQ(shape_points(first)[2].anchor.y, px(70));
  EXPECT_EQ(shape_points(first)[4].anchor.x, shape_points(first)[0].anchor.x);
  // The polygon-only frisket was fitted: its shape spans the rectangle.
  EXPECT_GE(second->point_count, 1);
  EXPECT_NEAR(second->fixed_bounds[0] / 65536.0, 10, 0.6);
  EXPECT_NEAR(second->fixed_bounds[2] / 65536.0, 40, 0.6);

  undo_last(false);
  EXPECT_EQ(layer_count(), 0);
  EXPECT_EQ(ring_count(&document_->frisket_ring), 3);
}

TEST_F(FrisketsToShapes, WithoutTheUndoCopyNothingIsConverted) {
  append(&document_->frisket_ring, rect_frisket(10, 10, 40, 30, frisket_selected));
  undo_neighbours.copy_frisket_ring = [](ring_node*, ring_node*) { return false; };
  friskets_to_shapes();
  EXPECT_EQ(shape_messages, std::vector<int16_t>{11});
  EXPECT_EQ(layer_count(), 0);
  EXPECT_EQ(ring_count(&document_->frisket_ring), 1);
  EXPECT_EQ(undo_count(document_), 0);
}

TEST_F(FrisketsToShapes, WithUndoOffTheFrisketsAreConvertedWithoutARecord) {
  document_->undo_off = 1;
  append(&document_->frisket_ring, rect_frisket(10, 10, 40, 30, frisket_selected));
  friskets_to_shapes();
  EXPECT_TRUE(shape_messages.empty());
  EXPECT_EQ(layer_count(), 1);
  EXPECT_TRUE(ring_is_empty(&document_->frisket_ring));
}

}  // namespace
