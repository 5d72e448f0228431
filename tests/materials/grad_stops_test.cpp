/*
 * Tests the stop-list gradation. It covers the Hermite easing between stops and colour lookup
 * between two stops, with linear or eased passage and with RGB or hue blends. It also covers
 * storing the global grad_stop_list into the current gradation record and loading it back. Each
 * fixture test fills the list through set_two_stops, and GradationState's TearDown empties it
 * again.
 */
#include "materials/gradations/grad_stops.h"

#include "imagestore/colour_forms.h"
#include "tests/materials/gradation_fixture.h"
#include "toolbox/fixmath.h"

namespace {

using GradStops = GradationState;

// Stop a sits at position 0 and stop b at 0x10000, both with the same slope. The single midpoint
// between them gets the flags and blend, with 0x8000 as its third field.
void set_two_stops(uint32_t a, uint32_t b, Fixed slope, uint16_t midpoint_flags, int16_t blend) {
  grad_stop_list.stops[0] = {0, 0, 0, a, slope};
  grad_stop_list.stops[1] = {0, 0, 0x10000, b, slope};
  grad_stop_list.midpoints[0] = {midpoint_flags, blend, 0x8000};
  grad_stop_list.count = 2;
}

TEST(StopEasing, HermiteCurve) {
  const Fixed quarter = 0x4000;
  // With both slopes zero the curve is smoothstep, 3t² − 2t³. At t = 0.25 that is 0.1875 − 0.03125
  // = 0.15625.
  EXPECT_NEAR(ease_stop_passage(quarter, 0, 0), Fixed(0.15625 * 65536), 2);  // smoothstep
  // Slopes of one (0x10000) make the Hermite curve the straight line, so a quarter stays a
  // quarter.
  EXPECT_NEAR(ease_stop_passage(quarter, 0x10000, 0x10000), quarter, 2);     // straight
  EXPECT_EQ(ease_stop_passage(0x10000, 0x30000, 0x30000), 0x10000);
  Fixed last = 0;
  // Steps of 0x800 over the whole range with slopes of three; each eased value may dip below the
  // one before it by at most 2 units.
  for (Fixed s = 0; s <= 0x10000; s += 0x800) {  // steep slopes never fall
    const Fixed eased = ease_stop_passage(s, 0x30000, 0x30000);
    EXPECT_GE(eased, last - 2);
    last = eased;
  }
}

TEST_F(GradStops, LinearSwitchOverridesTheSlopes) {
  set_two_stops(0x000000, 0x0000FF, 0, midpoint_linear, blend_rgb);
  // The linear flag ignores the zero slopes: a quarter of the way from 0 to 0xFF blue gives about
  // 64.
  EXPECT_NEAR(double(stops_color_at_plain(0x4000) & 0xFF), 64, 1);
  grad_stop_list.midpoints[0].flags = 0;
  // Without the flag the zero slopes ease the passage: 0.15625 x 255 is about 40.
  EXPECT_NEAR(double(stops_color_at_plain(0x4000) & 0xFF), 40, 1);  // smoothstep 0.156
}

TEST_F(GradStops, HueBlendsGoRoundEitherWay) {
  // Hues are on a 4096 scale. Going up from 0 to 2730, halfway is 1365. Going down, the gap is
  // 4096 − 2730 = 1366, and half of it from 0 wraps round to 4096 − 683 = 3413.
  hls12 a{0, 4095, 2048}, b{2730, 4095, 2048};
  set_two_stops(hls12_to_rgb(a), hls12_to_rgb(b), 0, midpoint_linear, blend_hue_up);
  hls12 halfway{};
  rgb_to_hls12(stops_color_at_plain(0x8000), halfway);
  EXPECT_NEAR(halfway.hue, 1365, 24);
  grad_stop_list.midpoints[0].blend = blend_hue_down;
  rgb_to_hls12(stops_color_at_plain(0x8000), halfway);
  EXPECT_NEAR(halfway.hue, 3413, 24);
  grad_stop_list.midpoints[0].blend = 9;
  // A blend code outside the known ones gives colour 0.
  EXPECT_EQ(stops_color_at_plain(0x8000), 0u);
}

TEST_F(GradStops, StoreAndLoadRoundTrip) {
  set_two_stops(0x112233, 0x445566, 0x8000, 0, blend_hue_down);
  make_current(colors_gradation({1, 2, 3}, 2));
  gradation_of(current_gradation.record)->kind = 3;
  ASSERT_TRUE(store_stops_in_gradation());
  Handle h = current_gradation.record;
  // The stored record is resized to hold exactly the two stops.
  EXPECT_EQ(GetHandleSize(h), stops_gradation_size(2));
  EXPECT_EQ(gradation_of(h)->form, grad_stops);
  EXPECT_EQ(gradation_of(h)->kind, 3);  // kept
  EXPECT_EQ(gradation_of(h)->order, 2);
  // Clearing the count first shows that the load, not leftover state, refills the list.
  grad_stop_list.count = 0;
  ASSERT_TRUE(load_stops_from_gradation());
  EXPECT_EQ(grad_stop_list.count, 2);
  EXPECT_EQ(grad_stop_list.stops[1].color, 0x445566u);
  EXPECT_EQ(grad_stop_list.midpoints[0].blend, blend_hue_down);
}

TEST_F(GradStops, DamagedStopGradationIsNotLoaded) {
  set_two_stops(1, 2, 0, 0, blend_rgb);
  Handle h = NewHandleClear(stops_gradation_size(30));
  gradation_of(h)->form = grad_stops;
  // The size fits 30 stops, so only the count itself makes the record unloadable. The failed load
  // must leave the two stops already in the list.
  gradation_of(h)->color_count = 30;  // more than the buffers hold
  make_current(h);
  EXPECT_FALSE(load_stops_from_gradation());
  EXPECT_EQ(grad_stop_list.count, 2);
}

TEST_F(GradStops, RampOfAStopGradationUsesItsOrder) {
  set_two_stops(0x000000, 0xFFFFFF, 0, midpoint_linear, blend_rgb);
  make_current(colors_gradation({1, 2}, 3));
  ASSERT_TRUE(store_stops_in_gradation());
  ASSERT_TRUE(build_grad_ramp());
  // Order 3 reverses the ramp, so the last entry holds the start colour, black.
  EXPECT_EQ(grad_ramp.entries[grad_ramp_end], 0u);  // reversed
  EXPECT_FALSE(grad_ramp.stale);
}

}  // namespace
