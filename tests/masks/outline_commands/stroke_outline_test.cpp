// Friskets > Stroke Outline: the rectangular selection stroked along its four edges (friskets
// ignored), every active frisket stroked with each hole a stroke of its own, one undo step, and
// the painting checks refusing on both paths.
#include <gtest/gtest.h>

#include <cstdlib>

#include "brush/brush_settings.h"
#include "floaters/floater_fields.h"
#include "masks/frisket_state.h"
#include "masks/outline_commands/stroke_outline_command.h"
#include "tests/brush/stroke_test_support.h"
#include "tests/masks/frisket_fixtures.h"

namespace {

// Fixture for the outline command. SetUp wires the frisket-ring free hook and saves the pen.
// TearDown clears the rectangle selection, the clone source and the clone flag before the base
// teardown, then empties the image neighbour table.
class StrokeOutline : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    image_neighbours.free_frisket_ring = free_frisket_ring;
    saved_pen = current_pen;  // the dab table is built for the settings
  }
  void TearDown() override {
    document->header.selected = 0;
    clone_source_image = nullptr;
    current_pen_method.clone_color = 0;
    StrokeTest::TearDown();
    image_neighbours = {};
  }
  void show_frisket_outlines() {
    frisket_fields f = frisket_fields_of(document);
    f.view_on = 1;
    f.view_overlay = 0;
  }
  // A selected rectangle makes the command stroke the rectangle rather than the friskets.
  void select_rectangle(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }
  // Returns 0 when the undo ring is empty. Otherwise it returns the menu-name id of the record at
  // the ring's next link.
  int16_t newest_undo_name() {
    return ring_is_empty(&document->undo_ring) ? 0 : undo_record_of(document->undo_ring.next)->menu_name_id;
  }
};

TEST_F(StrokeOutline, TheRectangleIsStrokedAlongItsEdgesAndFrisketsIgnored) {
  append(&document->frisket_ring, rect_frisket(50, 40, 70, 55, frisket_active));
  show_frisket_outlines();
  select_rectangle({10, 20, 30, 45});
  ASSERT_TRUE(can_stroke_frisket_outline());
  stroke_frisket_outline();
  ASSERT_FALSE(dabs.empty());
  // The rect {top 10, left 20, bottom 30, right 45} is stroked on its last inside rows and
  // columns: v 10 and 29, h 20 and 44. Each edge needs a dab strictly between its corners, so
  // corner dabs alone do not count.
  bool edges[4] = {};  // top, right, bottom, left
  for (const stored_dab& d : dabs) {
    const bool on_edge = d.position.v == 10 || d.position.v == 29 || d.position.h == 20 || d.position.h == 44;
    EXPECT_TRUE(on_edge) << d.position.h << "," << d.position.v;
    edges[0] = edges[0] || (d.position.v == 10 && d.position.h > 20 && d.position.h < 44);
    edges[1] = edges[1] || (d.position.h == 44 && d.position.v > 10 && d.position.v < 29);
    edges[2] = edges[2] || (d.position.v == 29 && d.position.h > 20 && d.position.h < 44);
    edges[3] = edges[3] || (d.position.h == 20 && d.position.v > 10 && d.position.v < 29);
  }
  EXPECT_TRUE(edges[0] && edges[1] && edges[2] && edges[3]);
  EXPECT_EQ(newest_undo_name(), undo_name_stroke_outline);
  EXPECT_EQ(ring_count(&document->undo_ring), 1);
  // Zero shows the command left no synthetic stroke running.
  EXPECT_EQ(stroke_state.synthetic_stroke, 0);
}

TEST_F(StrokeOutline, AFrisketWithAHoleIsStrokedTwiceWithoutJoiningThem) {
  frisket_shape* outer = rect_frisket(10, 10, 60, 50, frisket_active);
  add_child(outer, rect_frisket(25, 20, 45, 40));
  append(&document->frisket_ring, outer);
  show_frisket_outlines();
  ASSERT_TRUE(can_stroke_frisket_outline());
  stroke_frisket_outline();
  bool on_hole = false;
  for (const stored_dab& d : dabs) {
    // Half a pixel up and left of each outline; nothing between the two.
    const int h = d.position.h, v = d.position.v;
    // A dab counts if it is within one pixel of the outer lines (h 10 and 59, v 10 and 49). It
    // also counts near the hole's lines (h 25 and 44, v 20 and 39) inside the hole's box widened
    // by two. A dab anywhere in between would mean the two outlines were joined.
    const bool near_outer = std::abs(h - 10) <= 1 || std::abs(h - 59) <= 1 || std::abs(v - 10) <= 1 || std::abs(v - 49) <= 1;
    const bool near_hole = (std::abs(h - 25) <= 1 || std::abs(h - 44) <= 1 || std::abs(v - 20) <= 1 || std::abs(v - 39) <= 1) &&
                           h >= 23 && h <= 46 && v >= 18 && v <= 41;
    EXPECT_TRUE(near_outer || near_hole) << h << "," << v;
    on_hole = on_hole || near_hole;
  }
  EXPECT_TRUE(on_hole);
  // Both outlines share one undo record.
  EXPECT_EQ(ring_count(&document->undo_ring), 1);
}

// An inactive frisket with no selection leaves nothing to stroke, and the command called anyway
// paints nothing.
TEST_F(StrokeOutline, NothingToStrokeWithoutSelectionOrActiveFrisket) {
  append(&document->frisket_ring, rect_frisket(10, 10, 20, 20));
  show_frisket_outlines();
  EXPECT_FALSE(can_stroke_frisket_outline());
  stroke_frisket_outline();
  EXPECT_TRUE(dabs.empty());
}

// With cloning on and no source, both the frisket pass and the rectangle pass must refuse. That
// means no dabs and no undo record either time.
TEST_F(StrokeOutline, ACloningBrushWithoutSourcePaintsNothingOnEitherPath) {
  current_pen_method.clone_color = 1;
  append(&document->frisket_ring, rect_frisket(10, 10, 40, 40, frisket_active));
  show_frisket_outlines();
  for (bool rectangle : {false, true}) {
    if (rectangle) select_rectangle({5, 5, 25, 25});
    stroke_frisket_outline();
    EXPECT_TRUE(dabs.empty()) << rectangle;
    EXPECT_TRUE(ring_is_empty(&document->undo_ring)) << rectangle;
  }
}

}  // namespace
