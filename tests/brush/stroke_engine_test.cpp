// The stroke engine: the walk between samples, the colour carry and fade, undo, deferred
// strokes and the batched redraw.
#include <gtest/gtest.h>

#include "brush/deferred_strokes.h"
#include "brush/stroke_damage.h"
#include "brush/stroke_expressions.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_neighbours.h"
#include "stroke_test_support.h"
#include "toolbox/host/headless.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

using StrokeEngineTest = StrokeTest;

// With spacing 0.5 of a size-10 dab the step is 5 pixels. Distance left over at the end of a
// segment counts toward the next dab. For 10, 17, 24: a dab at 10, then at 15 with 2 pixels left,
// then at 20 after 3 more, and 25 is never reached.
TEST_F(StrokeEngineTest, FirstDabOnTheFirstSampleThenOneStepApartAcrossSegments) {
  struct walk_case {
    std::vector<double> xs;
    std::vector<int16_t> columns;
  };
  // Step 5 (spacing 0.5 of radius 10 along x).
  const walk_case cases[] = {
      {{10, 17, 24}, {10, 15, 20}},      // the remainder carries: not 17 + 5
      {{10, 13, 16}, {10, 15}},          // a segment shorter than the step paints nothing
      {{10, 10, 10}, {10}},              // no motion, no dab
      {{30, 20}, {30, 25, 20}},          // backwards
  };
  for (const walk_case& c : cases) {
    // The recording store only appends, so each case starts from an empty list.
    dabs.clear();
    int32_t time = 0;
    stroke_sample first = sample_at(c.xs[0], 20, time++);
    start_stroke(&first, false, nullptr, 0);
    for (size_t k = 1; k < c.xs.size(); ++k) {
      stroke_sample next = sample_at(c.xs[k], 20, time++);
      stroke_to_point(&next);
    }
    end_stroke();
    // The second x is streamed to name the failing case.
    EXPECT_EQ(dab_columns(), c.columns) << c.xs[1];
  }
}

// A repeat of the previous position changes nothing: the time stays at the first sample's 5, not
// 9. The speed keeps the value the start gave it, and no direction is set.
TEST_F(StrokeEngineTest, SameSampleTwiceChangesNothing) {
  stroke_sample first = sample_at(10, 20, 5);
  start_stroke(&first, false, nullptr, 0);
  stroke_sample again = sample_at(10, 20, 9);
  stroke_to_point(&again);
  EXPECT_EQ(stroke_state.last_time, 5);
  EXPECT_EQ(stroke_state.speed, 10 * one);
  EXPECT_EQ(dab_values.direction, no_stroke_direction);
  end_stroke();
}

// The step is spacing times dab size, raised to the minimum spacing and never below 1/16 pixel;
// the dab at x = 10 is counted. For example one/40 of size 10 is 1/4, raised to 1/2, giving dabs
// at 10, 10.5 and 11. With no step at all, the floor gives 16 steps plus the first dab, 17 in all.
TEST_F(StrokeEngineTest, StepIsAtLeastTheMinimumSpacingAndNeverZero) {
  struct step_case {
    Fixed spacing;
    Fixed min_spacing;
    Fixed size;
    size_t dabs_over_one_pixel;
  };
  const step_case cases[] = {
      {one / 10, 0, 10 * one, 2},     // step 1
      {one / 40, one / 2, 10 * one, 3},  // 1/4 raised to 1/2
      {0, 0, 10 * one, 17},           // the floor of 1/16 pixel
      {one / 2, 0, 0, 17},            // a dab of size 0
  };
  for (const step_case& c : cases) {
    dabs.clear();
    // The table is rebuilt for each case so the step follows that case's dab size.
    make_table({c.size}, 1, 1);
    current_pen_method.spacing = c.spacing;
    current_pen_method.min_spacing = c.min_spacing;
    stroke_through({{10, 20}, {11, 20}});
    EXPECT_EQ(dabs.size(), c.dabs_over_one_pixel) << c.spacing << " " << c.min_spacing << " " << c.size;
  }
}

// Bearings run 65536 to a turn. From 65000 to 600 through 0 is 536 + 600 = 1136, or 284 for each
// of the four 1-pixel steps. The walk goes below zero instead of wrapping, so the second dab's
// bearing is 65000 - 65536 + 284 = -252.
TEST_F(StrokeEngineTest, BearingTurnsTheShortWayPastAFullTurn) {
  current_pen_method.spacing = one / 10;  // step 1
  stroke_sample first = sample_at(10, 20, 0);
  first.bearing = 65000;
  start_stroke(&first, false, nullptr, 0);
  stroke_sample next = sample_at(14, 20, 4);
  next.bearing = 600;
  stroke_to_point(&next);
  end_stroke();
  // From 65000 to 600 through 0: 1136 units in four steps, not 64400 back the long way.
  ASSERT_EQ(dabs.size(), 5u);
  for (size_t k = 2; k < dabs.size(); ++k) EXPECT_NEAR(dabs[k].bearing - dabs[k - 1].bearing, 284, 2) << k;
  EXPECT_NEAR(dabs[1].bearing, 65000 - 65536 + 284, 2);
  EXPECT_NEAR(dabs.back().bearing, 600, 4);
}

// With a 5-pixel step there are dabs at 10, 15, 20, 25 and 30. The carry weight is 0 at the first
// dab and is full (65535) at 25, which is fifteen pixels in and past the ten-pixel fade distance.
TEST_F(StrokeEngineTest, FadeRaisesTheCarryToFullAtTheFadeDistance) {
  current_pen_method.fade_on = 1;
  current_pen_method.fade_distance = 10 * one;
  current_pen_method.color_carry = 0;
  stroke_through({{10, 20}, {20, 20}, {30, 20}});
  ASSERT_EQ(dabs.size(), 5u);
  EXPECT_EQ(dabs[0].carry_weight, 0);
  EXPECT_GT(dabs[1].carry_weight, 0);
  EXPECT_EQ(dabs[3].carry_weight, 65535);
  EXPECT_EQ(dabs[4].colour, dabs[3].colour) << "past the fade each dab repeats the last";
}

// 3277 is 5% of 65536. Each call moves the kept value at most that far toward where the speed
// would put it: up from 0 to 3277 and 6554 while at rest, and back down to 3277 when the sample
// moves fast.
TEST_F(StrokeEngineTest, SpeedExpressionMovesAtMostFivePercentPerDab) {
  stroke_state.speed_expression = 0;
  const stroke_sample point = sample_at(0, 0);
  EXPECT_EQ(evaluate_expression(source_speed, 0, 0, 0, &point), 3277);
  EXPECT_EQ(evaluate_expression(source_speed, 0, 0, 0, &point), 6554);
  EXPECT_EQ(evaluate_expression(source_speed, 100 * one, 0, 0, &point), 3277) << "fast: the value falls";
}

// Pressure, tilt and bearing pass through unchanged, and no source gives one. The angle form
// doubles the bearing and keeps the low 16 bits, so 80000 becomes 14464. An unknown source such as
// 42 gives 0. Luminance gives one when no clone image is set.
TEST_F(StrokeEngineTest, ExpressionSources) {
  stroke_sample point = sample_at(0, 0);
  point.pressure = one / 4;
  point.tilt = 1000;
  point.bearing = 40000;
  EXPECT_EQ(evaluate_expression(source_none, 0, 0, 0, &point), one);
  EXPECT_EQ(evaluate_expression(source_pressure, 0, 0, 0, &point), one / 4);
  EXPECT_EQ(evaluate_expression(source_tilt, 0, 0, 0, &point), 1000);
  EXPECT_EQ(evaluate_expression(source_bearing, 0, 0, 0, &point), 40000);
  EXPECT_EQ(evaluate_angle_expression(source_bearing, 0, 0, 0, &point), (2 * 40000) & 0xFFFF);
  EXPECT_EQ(evaluate_expression(source_luminance, 0, 0, 0, &point), one) << "no clone source";
  EXPECT_EQ(evaluate_expression(42, 0, 0, 0, &point), 0);
  // With direction_cos at one, a value in the third argument gives full weight and one in the
  // fourth gives none.
  current_pen_method.direction_cos = one;
  EXPECT_EQ(evaluate_expression(source_direction, 0, one, 0, &point), one);
  EXPECT_EQ(evaluate_expression(source_direction, 0, 0, one, &point), 0);
  EXPECT_EQ(colour_luminance(0xFFFFFF), 65535);
}

// A whole stroke opens exactly one undo step and shows no message.
TEST_F(StrokeEngineTest, AStrokeOpensOneUndoStep) {
  stroke_through({{10, 20}, {30, 20}});
  EXPECT_TRUE(dab_values.undo_on);
  EXPECT_EQ(ring_count(&document->undo_ring), 1);
  EXPECT_TRUE(messages.empty());
}

// With the heap budget set to what is already in use there is no room for an undo step. The stroke
// paints nothing and shows message 11.
TEST_F(StrokeEngineTest, NoUndoStepMeansNoPaintUnlessUndoIsOff) {
  const Size saved = heap_budget();
  heap_budget_set(heap_bytes_in_use());
  stroke_through({{10, 20}, {30, 20}});
  EXPECT_TRUE(dabs.empty());
  EXPECT_EQ(messages, std::vector<int16_t>{11});

  messages.clear();
  // With undo off the same stroke paints all five dabs without an undo step; the budget is put
  // back only after that stroke.
  document->undo_off = 1;
  stroke_through({{10, 20}, {30, 20}});
  heap_budget_set(saved);
  EXPECT_EQ(dabs.size(), 5u);
  EXPECT_FALSE(dab_values.undo_on);
  EXPECT_TRUE(messages.empty());
}

// A deferred stroke only records its samples (2 here) while moving. Ending the stroke paints three
// bristle copies of the five-dab walk from 10 to 30, 15 dabs under a single undo step, and empties
// the recording.
TEST_F(StrokeEngineTest, DeferredStrokePaintsItsCopiesWhenLifted) {
  // The recording buffer must exist before samples can be kept.
  init_stroke_buffer();
  current_pen_method.deferred_stroke = 1;
  current_pen_method.bristle_count = 3;
  current_pen_method.jitter = 2 * one;
  stroke_sample first = sample_at(10, 20, 0);
  start_stroke(&first, false, nullptr, 0);
  stroke_sample next = sample_at(30, 20, 1);
  stroke_to_point(&next);
  EXPECT_TRUE(dabs.empty()) << "nothing painted while the pen moves";
  EXPECT_EQ(stroke_state.recorded_count, 2);
  end_stroke();
  EXPECT_EQ(dabs.size(), 15u) << "three copies of five dabs";
  EXPECT_EQ(ring_count(&document->undo_ring), 1);
  EXPECT_EQ(stroke_state.recorded_count, 0);
}

// Samples past the 1200th are dropped rather than replacing older ones, so the last one kept has
// time 1199.
TEST_F(StrokeEngineTest, RecordingKeepsTheFirst1200Samples) {
  init_stroke_buffer();
  stroke_state.recorded_count = 0;
  for (int k = 0; k < 1300; ++k) {
    const stroke_sample s = sample_at(k % 50, 1, k);
    record_stroke_sample(&s);
  }
  EXPECT_EQ(stroke_state.recorded_count, 1200);
  EXPECT_EQ(recorded_stroke_samples()[1199].time, 1199);
}

// The hooks are captureless lambdas, so the counter is static. A 1-pixel step from 10 to 18 gives
// 9 dabs. Eight touching dabs fill a batch that is drawn once, and the ninth opens the next batch.
// Damage far from the stroke forces the pending batch out (2), and ending the stroke draws what is
// left (3).
TEST_F(StrokeEngineTest, DamageIsDrawnInBatches) {
  static int flushes;
  flushes = 0;
  stroke_neighbours.scene_current = [] { return true; };
  stroke_neighbours.scene_texture_slot_of = [](const image_record*) { return int16_t(0); };
  stroke_neighbours.rerender_texture_rect = [](int16_t, const Rect&) { ++flushes; };
  current_pen_method.spacing = one / 10;  // a dab every pixel: each touches the last
  stroke_sample first = sample_at(10, 20, 0);
  start_stroke(&first, false, nullptr, 0);
  stroke_sample next = sample_at(18, 20, 0);
  stroke_to_point(&next);
  EXPECT_EQ(dabs.size(), 9u);
  EXPECT_EQ(flushes, 1) << "after more than seven dabs";
  EXPECT_EQ(stroke_state.dabs_since_flush, 1) << "the ninth dab starts the next batch";
  add_dab_damage({50, 50, 52, 52}, 1);
  EXPECT_EQ(flushes, 2) << "a dab apart from the damage draws it first";
  end_stroke();
  EXPECT_EQ(flushes, 3);
}

// A texture document in its window: each batch of damage re-shades the scene's view once, through
// the stroke's texture slot; a document that is no texture re-shades nothing.
TEST_F(StrokeEngineTest, EachBatchOfDamageIsShadedOnceAndOnlyForATexture) {
  // A screen, headless host and window give the document a window to redraw in. The display
  // buffers are built once and kept for the whole run.
  ASSERT_TRUE(screen_open(200, 150));
  host_set(headless_host());
  InitGraf();
  InitWindows();
  if (display_buffers.block == nullptr) init_tile_display_buffers();  // kept for the run, as the program does
  const Rect bounds{40, 10, 100, 90};
  static const unsigned char title[] = {1, 't'};
  WindowPtr window =
      NewCWindow(nullptr, &bounds, title, true, noGrowDocProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(window, nullptr);
  document->window = window;
  // Static so the captureless hooks can reach them; the rerender hook also checks that the
  // stroke's slot 5 is passed on.
  static int shadings, texture_slot;
  shadings = 0;
  texture_slot = 5;
  stroke_neighbours.scene_current = [] { return true; };
  stroke_neighbours.scene_texture_slot_of = [](const image_record*) { return int16_t(texture_slot); };
  stroke_neighbours.rerender_texture_rect = [](int16_t slot, const Rect&) {
    EXPECT_EQ(slot, 5);
    ++shadings;
  };
  // The view hook is saved here and restored before the test ends so later tests see the original.
  const view_neighbours saved_view_hooks = view_hooks;
  view_hooks.refresh_scene_rect = [](image_record*, const Rect*) { ++shadings; };  // it shades the view too
  current_pen_method.spacing = one / 10;
  // Both hooks add to one total, so 2 over the two batches means each batch was shaded once.
  stroke_through({{10, 20}, {18, 20}});  // two batches: the first eight dabs and the ninth at the end
  EXPECT_EQ(shadings, 2);

  // A slot of -1 marks a document that is no texture: neither hook may run.
  texture_slot = -1;
  shadings = 0;
  stroke_through({{10, 30}, {18, 30}});
  EXPECT_EQ(shadings, 0);

  view_hooks = saved_view_hooks;
  document->window = nullptr;
  DisposeWindow(window);
  host_set(nullptr);
  screen_close();
}

// A stroke on the document's floater: its damage is told to the texture document in the
// document's coordinates, not the floater's.
TEST_F(StrokeEngineTest, TheTextureDocumentIsToldOfAFloaterStrokeInItsOwnCoordinates) {
  // The floater's bounds put its left edge at document column 30. A stroke from document x 35
  // therefore lands its first dab at floater column 5, while the damage reported must span 35 to
  // 45 on row 20 in document coordinates.
  image_record* floater = new_image(20, 30, nullptr);
  ASSERT_NE(floater, nullptr);
  // Kind and zoom mark are both set so the stroke treats this image as the document's floater.
  floater->header.kind = cruiser_image;
  floater->zoom_index = floater_zoom_mark;
  floater->header.bounds = {10, 30, 30, 60};
  document->current_item = &floater->header;
  static Rect told;
  told = {};
  stroke_neighbours.invalidate_texture_document = [](image_record*, const Rect& rect) { told = rect; };
  stroke_through({{35, 20}, {45, 20}});
  ASSERT_FALSE(dabs.empty());
  EXPECT_EQ(dabs.front().position.h, 5) << "painted in the floater";
  EXPECT_LE(told.left, 35);
  EXPECT_GE(told.right, 45);
  EXPECT_LE(told.top, 20);
  EXPECT_GT(told.bottom, 20);
  document->current_item = nullptr;
  dispose_image_record(floater);
}

}  // namespace

namespace {

// The whole road: a built dab table of 3-pixel dabs, the flat cover method's procedures and the
// undo store, on a white document.
class StrokeRoadTest : public StrokeEngineTest {
 protected:
  // Replaces the support's fake table and recording store with the installed methods and a table
  // built from a 3-pixel pen with one size and no angle range. Method 1 then paints into a
  // document filled white.
  void SetUp() override {
    StrokeEngineTest::SetUp();
    free_table();
    install_brush_methods();
    current_pen.min_size = current_pen.max_size = 3 * one;
    current_pen.profile = 1;
    current_pen.angle_range = 0;
    current_pen.squeeze = one;
    build_dab_table(current_pen);
    ASSERT_NE(current_pen.dab_table, nullptr);
    current_pen_method.version = 1;
    current_pen_method.method = 1;
    fill_image_rect(document, {0, 0, document->height, document->width}, 0x00FFFFFF, true, false);
  }
  // The built table is discarded here, before the base teardown frees its own table and the
  // document.
  void TearDown() override {
    discard_dab_table(current_pen);
    StrokeEngineTest::TearDown();
  }
  // Reads a single pixel and keeps only its low 24 colour bits.
  uint32_t pixel(int16_t v, int16_t h) {
    uint32_t p = 0;
    read_pixel_row(&document->image_grid, v, h, 1, &p);
    return p & 0xFFFFFF;
  }
};

// The stroke runs along row 20 from x 10 to 60. Column 35 on it takes the primary colour, while
// column 5 before the start and row 40 below stay white. Undo and redo swap the painted pixel back
// and forth.
TEST_F(StrokeRoadTest, StrokePaintsTheDocumentAndUndoTakesItBack) {
  stroke_through({{10, 20}, {60, 20}});
  EXPECT_EQ(pixel(20, 35), 0x102030u);
  EXPECT_EQ(pixel(20, 5), 0xFFFFFFu);
  EXPECT_EQ(pixel(40, 35), 0xFFFFFFu);
  undo_last(false);
  EXPECT_EQ(pixel(20, 35), 0xFFFFFFu);
  redo_last();
  EXPECT_EQ(pixel(20, 35), 0x102030u);
}

// A stroke over four tiles: undo puts back every tile it painted, redo paints them again.
TEST_F(StrokeRoadTest, UndoTakesBackAStrokeAcrossTiles) {
  // A 240 x 240 document replaces the small one so the diagonal from (20, 20) to (200, 200)
  // crosses tiles; current_document must follow it.
  dispose_image_record(document);
  document = new_image(240, 240, nullptr);
  ASSERT_NE(document, nullptr);
  document->view_rect = {0, 0, 240, 240};
  current_document = document;
  fill_image_rect(document, {0, 0, 240, 240}, 0x00FFFFFF, true, false);
  stroke_through({{20, 20}, {200, 200}});
  const std::pair<int16_t, int16_t> points[] = {{30, 30}, {130, 130}, {190, 190}};
  for (auto [v, h] : points) EXPECT_EQ(pixel(v, h), 0x102030u) << v << " " << h;
  undo_last(false);
  for (auto [v, h] : points) EXPECT_EQ(pixel(v, h), 0xFFFFFFu) << v << " " << h;
  redo_last();
  for (auto [v, h] : points) EXPECT_EQ(pixel(v, h), 0x102030u) << v << " " << h;
}

}  // namespace
