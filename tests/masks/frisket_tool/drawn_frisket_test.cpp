// A drawn path made a frisket by the add modes, joined to the open path it was drawn from with
// Undo restoring path and friskets, kept apart when it starts elsewhere or the path cannot grow,
// and the layer selection following the point selection.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/frisket_install.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_tool/drawn_path_join.h"
#include "masks/frisket_tool/freehand_tool.h"
#include "masks/frisket_tool/point_selection_sync.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_points.h"
#include "materials/current_colours.h"
#include "shell/preferences.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Pixels to Fixed, with 16 fractional bits.
constexpr Fixed pixels(double v) { return Fixed(v * 65536); }

class DrawnFrisket : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    install_friskets();
    install_shapes();
    // A zero feather margin; the add mode starts at replace and the shape defaults are saved for
    // TearDown.
    floater_hooks.feather_margin = [] { return Fixed(0); };
    set_frisket_add_mode(frisket_add_replace);
    saved_defaults_ = read_be32(shape_defaults);
    document_ = make_flat_document(80, 80);
    Rect whole = {0, 0, 80, 80};
    // The whole 80x80 mask starts at 0.
    fill_mask_rect(document_, &whole, 0);
  }
  void TearDown() override {
    // Restores the add mode and shape defaults, then clears the document and view hooks.
    set_frisket_add_mode(frisket_add_replace);
    store_be32(shape_defaults, saved_defaults_);
    document_hooks = {};
    view_hooks = {};
    FloatersTest::TearDown();
  }

  // A path through the points (pixels) with straight segments, open or closed, at the end of
  // the document's layer ring.
  shape_item* add_path(std::initializer_list<std::pair<double, double>> points, bool open) {
    const int16_t n = int16_t(points.size());
    shape_item* s = create_shape_item(nullptr, shape_path, n, open ? shape_open : 0);
    // The open flag goes both to create_shape_item and into the header flags.
    s->header.flags = open ? shape_open : 0;
    shape_point* p = shape_points(s);
    int16_t i = 0;
    for (auto [x, y] : points) {
      p[i] = shape_point{};
      p[i].flags = point_segment;
      p[i].anchor = p[i].leaving = {pixels(x), pixels(y)};
      ++i;
    }
    // Each point arrives at the next anchor, wrapping to the first, so every segment is straight.
    for (i = 0; i < n; ++i) p[i].arriving = p[(i + 1) % n].anchor;
    // An open path's last point has no segment flag, so the path ends there.
    if (open) p[n - 1].flags = 0;
    // Slot n holds the closing copy of the first point.
    p[n] = p[0];
    shape_bounds(s);
    // Appended at the end of the document's layer ring.
    ring_insert_after(document_->header.children.prev, &s->header.links);
    return s;
  }
  std::vector<std::pair<double, double>> anchors_of(const shape_item* s) {
    std::vector<std::pair<double, double>> out;
    for (int16_t i = 0; i < int16_t(s->point_count); ++i)
      out.emplace_back(shape_points(s)[i].anchor.x / 65536.0, shape_points(s)[i].anchor.y / 65536.0);
    return out;
  }
  // The mask is the pixel's top byte.
  uint32_t mask(int16_t x, int16_t y) { return pixel(document_, x, y) >> 24; }
  // The last frisket on the ring is the one added most recently.
  frisket_shape* newest_frisket() { return frisket_of(document_->frisket_ring.prev); }

  image_record* document_ = nullptr;
  uint32_t saved_defaults_ = 0;
};

TEST_F(DrawnFrisket, TheAddModeDecidesHowTheNewFrisketJoinsTheOthers) {
  struct mode_case {
    int16_t mode;
    bool earlier_active;
    bool inverted;
  };
  // Replace deactivates the earlier frisket; add keeps it; add-inverted keeps it and inverts the
  // new one.
  const mode_case cases[] = {{frisket_add_replace, false, false}, {frisket_add, true, false},
                             {frisket_add_inverted, true, true}};
  for (const mode_case& c : cases) {
    free_frisket_ring(&document_->frisket_ring);
    ring_node* earlier = add_rect_frisket(&document_->frisket_ring, 50, 50, 70, 70, true);
    ASSERT_TRUE(update_frisket_mask());
    set_frisket_add_mode(c.mode);
    shape_item* drawn = add_path({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, true);
    // With no path to join, the drawn path becomes the frisket by itself.
    ASSERT_TRUE(drawn_path_to_frisket(document_, join_drawn_path(drawn, nullptr, false, {0, 0})));
    EXPECT_TRUE(ring_is_empty(&document_->header.children)) << "the path leaves into the undo record";
    EXPECT_EQ(newest_undo_record(document_)->menu_name_id, undo_name_draw_frisket);
    frisket_shape* f = newest_frisket();
    EXPECT_TRUE(f->flags & frisket_selected);
    EXPECT_EQ(bool(f->flags & frisket_inverted), c.inverted) << c.mode;
    EXPECT_EQ(frisket_is_active_flag(earlier), c.earlier_active) << c.mode;
    // The test expects 0 under an active plain frisket and 255 outside any active one; an inverted
    // frisket reads 255 inside.
    EXPECT_EQ(mask(60, 60), c.earlier_active ? 0u : 255u) << c.mode;
    EXPECT_EQ(mask(25, 25), c.inverted ? 255u : 0u) << c.mode;
  }
  // 7 is not a mode, so the setting stays add-inverted from the last case.
  set_frisket_add_mode(7);
  EXPECT_EQ(get_frisket_add_mode(), frisket_add_inverted) << "other values change nothing";
}

TEST_F(DrawnFrisket, ADragFromTheSelectedLastPointExtendsThePathAndUndoRestoresIt) {
  shape_item* s = add_path({{10, 10}, {40, 10}, {40, 30}}, true);
  // The selected last point is the one a drag may continue from.
  shape_points(s)[2].flags |= point_selected;
  const auto before = anchors_of(s);
  add_rect_frisket(&document_->frisket_ring, 60, 60, 70, 70, true);
  point_selection.count = 0;
  // Collects the selection so the join sees exactly one selected point.
  collect_selected_points(&document_->header);
  ASSERT_EQ(point_selection.count, 1);

  // Drawn from within the handle radius of the selected end.
  shape_item* drawn = add_path({{41, 31}, {20, 60}, {5, 40}}, true);
  // The drawn path starts at (41,31), one pixel from the end (40,30); the end anchor gives way to
  // the drawn start, so the path reads (10,10), (40,10), (41,31), (20,60), (5,40).
  shape_item* joined = join_drawn_path(drawn, s, false, shape_points(s)[2].anchor);
  ASSERT_EQ(joined, s);
  EXPECT_EQ(anchors_of(s), (std::vector<std::pair<double, double>>{{10, 10}, {40, 10}, {41, 31}, {20, 60}, {5, 40}}));
  // The new end becomes the selected point.
  EXPECT_TRUE(shape_points(s)[4].flags & point_selected);
  EXPECT_EQ(ring_count(&document_->header.children), 1) << "the drawn path is freed";
  ASSERT_TRUE(drawn_path_to_frisket(document_, joined));
  EXPECT_EQ(ring_count(&document_->frisket_ring), 2);
  EXPECT_TRUE(ring_is_empty(&document_->header.children));
  EXPECT_EQ(mask(30, 20), 0u);

  // Undo brings back the open path with its three original anchors and leaves the earlier frisket
  // as the only one, active.
  undo_last(false);
  ASSERT_EQ(ring_count(&document_->header.children), 1);
  EXPECT_EQ(cruiser_of(document_->header.children.next), &s->header);
  EXPECT_EQ(anchors_of(s), before);
  EXPECT_TRUE(shape_is_open(s));
  ASSERT_EQ(ring_count(&document_->frisket_ring), 1);
  EXPECT_TRUE(frisket_is_active_flag(document_->frisket_ring.next));
}

TEST_F(DrawnFrisket, ADragFromTheSelectedFirstPointContinuesTheReversedPath) {
  shape_item* s = add_path({{10, 10}, {40, 10}, {40, 30}}, true);
  shape_item* drawn = add_path({{10, 11}, {0, 40}}, true);
  // Drawn from the first point (third argument true), the path is reversed and the drawn points
  // follow, its (10,10) replaced by the drawn start (10,11).
  shape_item* joined = join_drawn_path(drawn, s, true, shape_points(s)[0].anchor);
  ASSERT_EQ(joined, s);
  EXPECT_EQ(anchors_of(s), (std::vector<std::pair<double, double>>{{40, 30}, {40, 10}, {10, 11}, {0, 40}}));
}

TEST_F(DrawnFrisket, ExtendedEndsThatMeetCloseThePath) {
  shape_item* s = add_path({{10, 10}, {40, 10}, {40, 40}}, true);
  // The drawn path ends at (11,12), near the first anchor (10,10), so its last point is dropped
  // and the path closes.
  shape_item* drawn = add_path({{40, 40}, {10, 40}, {11, 12}}, true);
  join_drawn_path(drawn, s, false, shape_points(s)[2].anchor);
  EXPECT_FALSE(shape_is_open(s));
  EXPECT_EQ(anchors_of(s), (std::vector<std::pair<double, double>>{{10, 10}, {40, 10}, {40, 40}, {10, 40}}));
  // The slot after the four anchors copies the first point.
  EXPECT_EQ(std::memcmp(&shape_points(s)[4], &shape_points(s)[0], sizeof(shape_point)), 0);
}

TEST_F(DrawnFrisket, APathDrawnElsewhereOrThatCannotJoinStaysAPathOfItsOwn) {
  // A drawn path that stays a path takes the filled default and the current primary colour.
  store_be32(shape_defaults, drawn_path_filled);
  current_colors.primary = 0x123456;
  for (bool locked : {false, true}) {
    free_frisket_ring(&document_->frisket_ring);
    while (!ring_is_empty(&document_->header.children)) {
      cruiser* item = cruiser_of(document_->header.children.next);
      ring_remove(&item->links);
      dispose_cruiser(item);
    }
    shape_item* s = add_path({{10, 10}, {40, 10}, {40, 30}}, true);
    const auto before = anchors_of(s);
    // Unlocked: drawn 5 pixels off the end; locked: from the end, but the path cannot grow.
    shape_item* drawn = add_path({{locked ? 40.0 : 45.0, 30}, {20, 60}}, true);
    if (locked) HLock(s->points);
    shape_item* result = join_drawn_path(drawn, s, false, shape_points(s)[2].anchor);
    if (locked) HUnlock(s->points);
    // Either way the drawn path comes back as the result, and the existing path keeps its anchors.
    EXPECT_EQ(result, drawn) << locked;
    EXPECT_EQ(anchors_of(s), before) << locked;
    EXPECT_EQ(newest_undo_record(document_)->menu_name_id, undo_name_draw_path) << locked;
    EXPECT_TRUE(drawn->header.flags & shape_filled);
    EXPECT_FALSE(drawn->header.flags & shape_stroked);
    EXPECT_EQ(drawn->fill_colour, 0x123456u);
    // The drawn path's last point is selected.
    EXPECT_TRUE(shape_points(drawn)[1].flags & point_selected);
    EXPECT_TRUE(document_->changed);
  }
}

TEST_F(DrawnFrisket, TheLayerSelectionFollowsThePointSelection) {
  image_record* floater = add_floater(&document_->header, {5, 5, 20, 20}, 1);
  floater->header.selected = 1;
  shape_item* s = add_path({{10, 10}, {40, 10}, {40, 30}}, true);
  // A point carrying the second mark is enough to select its path in the sync below.
  shape_points(s)[1].flags |= point_second_mark;
  sync_item_selection_from_points();
  EXPECT_FALSE(floater->header.selected);
  EXPECT_TRUE(s->header.selected);
  EXPECT_EQ(document_->current_item, &s->header);
  EXPECT_TRUE(document_->header.selected);

  // With no marked points left, the sync clears the path, the current item and the document's
  // header.
  deselect_all_points_in_ring(&document_->header);
  sync_item_selection_from_points();
  EXPECT_FALSE(s->header.selected);
  EXPECT_EQ(document_->current_item, nullptr);
  EXPECT_FALSE(document_->header.selected);
}

}  // namespace
