// Mask tracing: contours of the mask at the level 128 become pending members of one compound
// frisket, small specks are dropped, saddles follow the corner values, holes nest under their
// outlines so that the traced friskets render back into the mask they came from; and the
// bookkeeping of mask changes.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "frisket_fixtures.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_state.h"
#include "masks/tracing/mask_tracing.h"
#include "masks/tracing/trace_contours.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

std::vector<int16_t> tracing_messages;
const message_presenter tracing_presenter = {
    [](int16_t n) -> int16_t {
      tracing_messages.push_back(n);
      return 1;
    },
    [](const char*) {}};

class MaskTracing : public ::testing::Test {
 protected:
  void SetUp() override {
    tracing_messages.clear();
    set_message_presenter(&tracing_presenter);
    image_neighbours.free_frisket_ring = free_frisket_ring;
    doc_ = new_image(24, 24, nullptr);
    ASSERT_NE(doc_, nullptr);
    fill_image_rect(doc_, {0, 0, 24, 24}, 0xFFFFFFFF, true, false);
    current_document = doc_;
  }
  void TearDown() override {
    current_document = nullptr;
    dispose_image_record(doc_);
    set_message_presenter(nullptr);
    image_neighbours = {};
  }
  void set_mask(int16_t x, int16_t y, uint8_t m) {
    uint32_t p;
    read_pixel_row(&doc_->image_grid, y, x, 1, &p);
    p = (p & 0xFFFFFF) | uint32_t(m) << 24;
    write_pixel_row(&doc_->image_grid, y, x, 1, &p);
  }
  void set_block(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t m) {
    for (int16_t y = top; y < bottom; y++)
      for (int16_t x = left; x < right; x++) set_mask(x, y, m);
  }
  uint8_t mask(int16_t x, int16_t y) {
    uint32_t p;
    read_pixel_row(&doc_->image_grid, y, x, 1, &p);
    return uint8_t(p >> 24);
  }
  uint8_t trace() { return trace_mask(doc_, {0, 0, 24, 24}); }
  frisket_shape* compound() {
    return ring_is_empty(&doc_->frisket_ring) ? nullptr : frisket_of(doc_->frisket_ring.prev);
  }
  int16_t member_count() { return compound() ? ring_count(&compound()->children) : 0; }
  static double px_of(Fixed v) { return v / 65536.0; }
  tile_store_session tiles_{20};
  image_record* doc_ = nullptr;
};

TEST_F(MaskTracing, AnAllOutsideMaskLeavesNoFrisket) {
  EXPECT_EQ(trace(), 1);
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));
  EXPECT_EQ(doc_->outlines_traced, 1);
  EXPECT_TRUE(tracing_messages.empty());
}

TEST_F(MaskTracing, ALoneSpeckIsDroppedAndATwoByTwoBlockKept) {
  set_mask(5, 5, 100);
  EXPECT_EQ(trace(), 1);
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));

  set_block(10, 10, 12, 12, 0);
  EXPECT_EQ(trace(), 1);
  ASSERT_EQ(member_count(), 1);
  frisket_shape* c = compound();
  EXPECT_EQ(c->compound, 1);
  EXPECT_EQ(c->flags & (frisket_selected | frisket_pending), frisket_selected | frisket_pending);
  frisket_shape* m = frisket_of(c->children.next);
  EXPECT_EQ(m->flags & (frisket_pending | frisket_active), frisket_pending | frisket_active);
  const double width = px_of(m->bounds.max.first - m->bounds.min.first);
  const double height = px_of(m->bounds.max.second - m->bounds.min.second);
  EXPECT_GT(width, 2.0);
  EXPECT_LT(width, 2.1);
  EXPECT_GT(height, 2.0);
  EXPECT_LT(height, 2.1);
  EXPECT_NEAR(px_of(m->bounds.min.first), 10.0, 0.05);
  // The last point closes the polygon.
  EXPECT_EQ(frisket_points(m)[0].x, frisket_points(m)[m->last_point].x);
  EXPECT_EQ(frisket_points(m)[0].y, frisket_points(m)[m->last_point].y);
  EXPECT_GT(m->name[0], 0);
}

TEST_F(MaskTracing, ARegionOnTheBorderClosesHalfAPixelOutside) {
  set_block(0, 0, 3, 3, 0);
  trace();
  ASSERT_EQ(member_count(), 1);
  frisket_shape* m = frisket_of(compound()->children.next);
  // The outside beyond the image counts as 255: the crossing lies just past the pixel edge.
  EXPECT_NEAR(px_of(m->bounds.min.first), 0.0, 0.01);
  EXPECT_NEAR(px_of(m->bounds.min.second), 0.0, 0.01);
  EXPECT_NEAR(px_of(m->bounds.max.first), 3.0, 0.01);
}

TEST_F(MaskTracing, TracingAgainReplacesTheOutlinesStillPending) {
  set_block(4, 4, 8, 8, 0);
  trace();
  trace();
  EXPECT_EQ(ring_count(&doc_->frisket_ring), 1);
  EXPECT_EQ(member_count(), 1);
  // Accepted outlines stay.
  compound()->flags &= uint16_t(~frisket_pending);
  frisket_of(compound()->children.next)->flags &= uint16_t(~frisket_pending);
  trace();
  EXPECT_EQ(ring_count(&doc_->frisket_ring), 2);
}

// Two 2 x 2 blocks meeting at a corner: the saddle cell joins them when the corners that are
// outside differ at least as much as the inside ones, and keeps them apart otherwise.
struct saddle_case {
  const char* name;
  bool falling;        // blocks top-left and bottom-right (code 9) or top-right and bottom-left (6)
  uint8_t second_inside;  // the mask of the second block's corner pixel
  int16_t members;
};

// Printed by name: the bytes of the record include its padding.
void PrintTo(const saddle_case& c, std::ostream* out) { *out << c.name; }

class MaskTracingSaddles : public MaskTracing, public ::testing::WithParamInterface<saddle_case> {};

TEST_P(MaskTracingSaddles, FollowTheCornerValues) {
  const saddle_case& c = GetParam();
  if (c.falling) {
    set_block(2, 2, 4, 4, 0);
    set_block(4, 4, 6, 6, 0);
    set_mask(4, 4, c.second_inside);
  } else {
    set_block(4, 2, 6, 4, 0);
    set_block(2, 4, 4, 6, 0);
    set_mask(3, 4, c.second_inside);
  }
  trace();
  EXPECT_EQ(member_count(), c.members);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskTracingSaddles,
                         ::testing::Values(saddle_case{"code9_joined", true, 0, 1},
                                           saddle_case{"code9_apart", true, 100, 2},
                                           saddle_case{"code6_joined", false, 0, 1},
                                           saddle_case{"code6_apart", false, 100, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaskTracing, ARingTracesAsAnOutlineWithAHoleAndRendersBack) {
  set_block(4, 4, 16, 16, 0);
  set_block(8, 8, 12, 12, 255);
  trace();
  ASSERT_EQ(member_count(), 1);
  frisket_shape* outer = frisket_of(compound()->children.next);
  ASSERT_EQ(ring_count(&outer->children), 1);

  // Accepted and rendered into a clear mask, the friskets give the ring back, hole included.
  compound()->flags &= uint16_t(~frisket_pending);
  outer->flags &= uint16_t(~frisket_pending);
  frisket_of(outer->children.next)->flags &= uint16_t(~frisket_pending);
  Rect whole = {0, 0, 24, 24};
  ASSERT_TRUE(fill_mask_rect(doc_, &whole, 0));
  Rect changed;
  render_friskets(doc_, &doc_->frisket_ring, &changed);
  EXPECT_EQ(mask(5, 5), 0);
  EXPECT_EQ(mask(14, 10), 0);
  EXPECT_EQ(mask(10, 10), 255);
  EXPECT_EQ(mask(2, 2), 255);
}

TEST_F(MaskTracing, AnIslandInAHoleNestsTwoDeep) {
  set_block(2, 2, 22, 22, 0);
  set_block(6, 6, 18, 18, 255);
  set_block(10, 10, 14, 14, 0);
  trace();
  ASSERT_EQ(member_count(), 1);
  frisket_shape* outer = frisket_of(compound()->children.next);
  ASSERT_EQ(ring_count(&outer->children), 1);
  EXPECT_EQ(ring_count(&frisket_of(outer->children.next)->children), 1);
}

// Points come from blocks of 1,000: with room for the row buffers and the contours but not for
// a block of points (nor spare tile buffers to give), every contour is lost, the message says so once and the trace still ends.
TEST_F(MaskTracing, PointsRunningOutReportOnceAndLeaveNoHalfTrace) {
  set_block(2, 2, 6, 6, 0);
  set_block(10, 10, 14, 14, 0);
  set_block(16, 3, 20, 8, 0);
  const Size saved = heap_budget();
  purge_tiles(tile_free_bytes());  // no spare tile buffer to give memory back
  heap_budget_set(heap_bytes_in_use() + 8 * 1024);
  const uint8_t result = trace();
  heap_budget_set(saved);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(tracing_messages, std::vector<int16_t>{message_tracing_ran_out});
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));
  EXPECT_EQ(doc_->outlines_traced, 1);

  // With memory back the same mask traces whole.
  tracing_messages.clear();
  trace();
  EXPECT_EQ(member_count(), 3);
  EXPECT_TRUE(tracing_messages.empty());
}

TEST_F(MaskTracing, MaskChangesUniteTheirRectanglesUntilTraced) {
  mask_changed(doc_, {2, 2, 4, 4});
  mask_changed(doc_, {10, 12, 11, 20});
  EXPECT_EQ(doc_->mask_changed_rect, (Rect{2, 2, 11, 20}));
  EXPECT_EQ(frisket_fields_of(doc_).mask_edited, 1);
  EXPECT_EQ(doc_->outlines_traced, 0);
  EXPECT_TRUE(ring_is_empty(&doc_->frisket_ring));
}

TEST_F(MaskTracing, AMaskChangeInViewModeTwoTracesTheOutlines) {
  frisket_fields f = frisket_fields_of(doc_);
  f.view_on = 1;
  f.view_overlay = 0;
  set_block(4, 4, 8, 8, 0);
  mask_changed(doc_, {4, 4, 8, 8});
  EXPECT_EQ(member_count(), 1);
  EXPECT_EQ(doc_->outlines_traced, 1);
}

TEST_F(MaskTracing, AMaskChangeDeactivatesTheFriskets) {
  frisket_shape* f = rect_frisket(1, 1, 5, 5, frisket_active);
  append(&doc_->frisket_ring, f);
  mask_changed(doc_, {4, 4, 8, 8});
  EXPECT_FALSE(f->flags & frisket_active);
}

}  // namespace
