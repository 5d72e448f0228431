/*
 * Tests the gradation stop editor: opening a gradation as stops, adding, dragging and deleting
 * stops with the mouse and keys, the slope slider and linear switch, hit testing on the ramp, and
 * following the current colour. Each test starts from init_editor_stops with no gradation, which
 * gives two stops and a current gradation record in stop form. The stop list and editor state are
 * globals that carry between calls, so each step relies on the selection and stops the one before
 * left. Positions are Fixed, from 0 to 0x10000 along the ramp.
 */
#include "materials/gradations/stop_editing.h"

#include "materials/gradations/grad_stops.h"
#include "tests/materials/gradation_fixture.h"
#include "toolbox/fixmath.h"

namespace {

class StopEditing : public GradationState {
 protected:
  void SetUp() override {
    GradationState::SetUp();
    init_editor_stops();  // no gradation: the secondary colour to the primary one
  }
  static Fixed position(int k) { return grad_stop_list.stops[k].position; }
};

TEST_F(StopEditing, OpensAsTheCurrentColoursAndStoresFormThree) {
  ASSERT_EQ(grad_stop_list.count, 2);
  EXPECT_EQ(grad_stop_list.stops[0].color, 0x0000FFu);
  EXPECT_EQ(grad_stop_list.stops[1].color, 0xFF0000u);
  ASSERT_NE(current_gradation.record, nullptr);
  EXPECT_EQ(gradation_of(current_gradation.record)->form, grad_stops);
}

TEST_F(StopEditing, OpensTwentyFourColoursAsStopsButNotTwentyFive) {
  // 24 colours open as 24 stops with the last at 0x10000; 25 fall back to the two default stops.
  for (int n : {24, 25}) {
    std::vector<uint32_t> listed(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) listed[size_t(k)] = uint32_t(k);
    make_current(colors_gradation(listed));
    init_editor_stops();
    EXPECT_EQ(grad_stop_list.count, n == 24 ? 24 : 2) << n;
    if (n == 24) {
      EXPECT_EQ(position(23), 0x10000);
    }
  }
}

TEST_F(StopEditing, OneColourOpensAsTwoStopsOfIt) {
  make_current(colors_gradation({0x00ABCDEF}));
  init_editor_stops();
  ASSERT_EQ(grad_stop_list.count, 2);
  EXPECT_EQ(grad_stop_list.stops[1].color, 0xABCDEFu);
}

TEST_F(StopEditing, AddsWithThePreviewColourOrWithOptionThePrimary) {
  // The colour the ramp shows at the midpoint before adding, which the new stop takes within 1 in
  // the low byte.
  const uint32_t shown = stops_color_at_plain(0x8000);
  // Index 1 because 0x8000 falls between the ends at 0 and 0x10000.
  EXPECT_EQ(add_stop_at(0x8000, false), 1);
  EXPECT_NEAR(double(grad_stop_list.stops[1].color & 0xFF), double(shown & 0xFF), 1);
  EXPECT_EQ(grad_editor.selected_stop, 1);
  EXPECT_EQ(current_colors.primary, grad_stop_list.stops[1].color);  // a selected stop's colour is chosen
  current_colors.primary = 0x00FFFFFF;
  // With the flag set the new stop takes the primary, white here; at 0x4000 it sorts before the
  // stop at 0x8000, so it too is index 1.
  EXPECT_EQ(add_stop_at(0x4000, true), 1);
  EXPECT_EQ(grad_stop_list.stops[1].color, 0xFFFFFFu);
  EXPECT_EQ(grad_stop_list.count, 4);
  // No stop is added at the position of either end.
  EXPECT_EQ(add_stop_at(0, true), no_selection);
  EXPECT_EQ(add_stop_at(0x10000, true), no_selection);
}

TEST_F(StopEditing, RefusesATwentyFifthStop) {
  // 22 stops at 2800 to 61600, all inside the ramp, plus the two ends make 24.
  for (int k = 1; k <= 22; ++k) ASSERT_NE(add_stop_at(k * 2800, true), no_selection);
  EXPECT_EQ(grad_stop_list.count, 24);
  // 0x8001 is free, so the refusal comes from the count alone.
  EXPECT_EQ(add_stop_at(0x8001, true), no_selection);
}

TEST_F(StopEditing, DraggingPastANeighbourReordersButNeverPassesTheEnds) {
  // The stops are now 0, 0x4000, 0xC000 and 0x10000, with the one at 0xC000 selected.
  add_stop_at(0x4000, true);
  add_stop_at(0xC000, false);
  ASSERT_EQ(grad_editor.selected_stop, 2);
  const uint32_t dragged_color = grad_stop_list.stops[2].color;
  // Dragged past the stop at 0x4000, it becomes index 1, keeps its colour, and the selection
  // follows it.
  int16_t k = move_stop(2, 0x2000);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(grad_editor.selected_stop, 1);
  EXPECT_EQ(grad_stop_list.stops[1].color, dragged_color);
  // Dragging to the end stops it at index 2, and the last stop stays at 0x10000.
  k = move_stop(k, 0x10000);
  EXPECT_EQ(k, 2);  // beside the last stop, not past it
  EXPECT_EQ(position(3), 0x10000);
  EXPECT_EQ(move_stop(0, 0x8000), 0);  // the first stop stays
  EXPECT_EQ(position(0), 0);
}

TEST_F(StopEditing, KeysSelectMoveAndDelete) {
  add_stop_at(0x8000, true);
  EXPECT_TRUE(editor_key(29));  // right arrow: 1/190
  EXPECT_EQ(position(1), 0x8000 + FixRatio(1, 190));
  EXPECT_TRUE(editor_key(1));   // Home
  EXPECT_EQ(grad_editor.selected_stop, 0);
  EXPECT_TRUE(editor_key(8));   // the first stop is not deleted
  EXPECT_EQ(grad_stop_list.count, 3);
  EXPECT_TRUE(editor_key(9));   // Tab
  // Delete removes the stop Tab selected, leaving two and no selection.
  EXPECT_TRUE(editor_key(127));
  EXPECT_EQ(grad_stop_list.count, 2);
  EXPECT_EQ(grad_editor.selected_stop, no_selection);
  EXPECT_FALSE(editor_key(4));  // nothing selected: not the editor's
}

TEST_F(StopEditing, SlopeAndLinearSwitch) {
  EXPECT_TRUE(grad_editor.linear);  // the colours open as straight blends
  add_stop_at(0x8000, true);
  set_selected_slope(0);
  EXPECT_EQ(grad_stop_list.stops[1].slope, 0);  // no slope while straight
  set_editor_linear(false);
  EXPECT_TRUE(grad_editor.slider_shown);
  set_selected_slope(0);  // the slider's left end: the steepest
  // 0x30000 is a slope of 3.0 in Fixed.
  EXPECT_EQ(grad_stop_list.stops[1].slope, 0x30000);
  set_editor_linear(true);
  EXPECT_FALSE(grad_editor.slider_shown);
  // Switching back to straight marks the selected stop's midpoint as linear and hides the slider.
  EXPECT_TRUE(grad_stop_list.midpoints[1].flags & midpoint_linear);
  set_editor_linear(false);
  EXPECT_EQ(grad_editor.slope_slider, 0);
}

TEST_F(StopEditing, HitsStopsMidpointsAndTheBand) {
  add_stop_at(0x8000, true);
  const int16_t x = stop_x(1);
  // 0x8000 is half the ramp, 95 pixels in from its left edge at 7.
  EXPECT_EQ(x, 7 + 95);
  // Points are vertical then horizontal; a point on the band's bottom edge at a stop's x hits that
  // stop.
  const editor_hit stop = hit_editor_ramp({int16_t(editor_band.bottom), x});
  EXPECT_EQ(stop.what, editor_hit::stop);
  EXPECT_EQ(stop.index, 1);
  // Ten pixels above the band, at a midpoint's x, hits that midpoint.
  const editor_hit midpoint = hit_editor_ramp({int16_t(editor_band.top - 10), midpoint_x(0)});
  EXPECT_EQ(midpoint.what, editor_hit::midpoint);
  EXPECT_EQ(midpoint.index, 0);
  EXPECT_EQ(hit_editor_ramp({20, 60}).what, editor_hit::band);
  EXPECT_EQ(hit_editor_ramp({60, 60}).what, editor_hit::nothing);
}

TEST_F(StopEditing, AStopOnTheFirstCanBeTakenOffIt) {
  add_stop_at(0x8000, true);
  // Stop 1 now sits on the first stop's position; the hit at that spot returns it rather than stop
  // 0, so it can be dragged off again.
  move_stop(1, 0);
  const editor_hit hit = hit_editor_ramp({int16_t(editor_band.bottom), editor_band.left});
  EXPECT_EQ(hit.what, editor_hit::stop);
  EXPECT_EQ(hit.index, 1);
}

TEST_F(StopEditing, SelectedStopFollowsTheCurrentColour) {
  // Added with the preview colour; the test then writes through chosen_edit, and the selected stop
  // must take the new colour and mark the editor as edited.
  add_stop_at(0x8000, false);
  *current_colors.chosen_edit = 0x00123456;
  stop_follows_current_color();
  EXPECT_EQ(grad_stop_list.stops[1].color, 0x123456u);
  EXPECT_TRUE(grad_editor.edited);
}

}  // namespace
