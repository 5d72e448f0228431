// The current colours: start values, choosing a side, the notifier, and the controls it redraws.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "imagestore/colour_forms.h"
#include "materials/current_colours.h"

namespace {

// One redraw request that the colour code sends through the ops table: the group letter says which
// of the four recording ops took it, n is the control number and now is the flag passed with it.
// The defaulted == lets a whole vector of calls be compared at once.
struct redraw_call {
  char group;  // r rect program, s slider, m masked object, t text read-out
  int16_t n;
  bool now;
  bool operator==(const redraw_call&) const = default;
};
// Calls in the order they were made. SetUp clears it after init_current_colors, so only the test's
// own requests are seen.
std::vector<redraw_call> redraws;
// Counts calls of the last op in the table.
int ramp_rebuilds = 0;

// The first four entries each append a call tagged with their group letter; the fifth is left null
// and the sixth only counts. The entries must stay in the field order of colour_redraw_ops.
const colour_redraw_ops recording_ops = {
    [](int16_t n, bool now) { redraws.push_back({'r', n, now}); },
    [](int16_t n, bool now) { redraws.push_back({'s', n, now}); },
    [](int16_t n, bool now) { redraws.push_back({'m', n, now}); },
    [](int16_t n, bool now) { redraws.push_back({'t', n, now}); },
    nullptr,
    [] { ++ramp_rebuilds; },
};

class CurrentColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // current_colors is a global, so it is saved here and restored in TearDown to keep tests
    // apart.
    saved_ = current_colors;
    // The ops are installed before init_current_colors so that start-up works through the
    // recorder, and not through whatever was set before.
    set_colour_redraw_ops(&recording_ops);
    init_current_colors();
    redraws.clear();
    ramp_rebuilds = 0;
  }
  // The ops are removed first, so that restoring the record cannot be recorded into a list that
  // belongs to a finished test.
  void TearDown() override {
    set_colour_redraw_ops(nullptr);
    current_colors = saved_;
  }
  // Each slider is a Fixed whose integer part is one channel byte of the chosen colour. For
  // 0x336699 the red slider is 0x33 << 16, green 0x66 << 16 and blue 0x99 << 16.
  static void expect_sliders_follow_the_chosen_colour() {
    const uint32_t rgb = *current_colors.chosen_edit;
    EXPECT_EQ(current_colors.red_slider, Fixed((rgb >> 16) & 255) << 16);
    EXPECT_EQ(current_colors.green_slider, Fixed((rgb >> 8) & 255) << 16);
    EXPECT_EQ(current_colors.blue_slider, Fixed(rgb & 255) << 16);
  }
  current_colors_record saved_{};
};

// secondary_hls 0x0000FF00 has lightness 255 in bits 8-15, with hue and saturation zero.
TEST_F(CurrentColoursTest, StartUpChoosesABlackPrimaryOverAWhiteSecondary) {
  EXPECT_TRUE(primary_is_chosen());
  EXPECT_EQ(current_colors.primary, 0u);
  EXPECT_EQ(current_colors.secondary, 0xFFFFFFu);
  EXPECT_EQ(current_colors.secondary_edit, 0xFFFFFFu);
  EXPECT_EQ(current_colors.secondary_hls, 0x0000FF00u);
  select_secondary_color();
  EXPECT_EQ(current_colors.secondary, 0xFFFFFFu) << "the secondary keeps its white";
  expect_sliders_follow_the_chosen_colour();
}

TEST_F(CurrentColoursTest, EveryChangeKeepsTheSlidersOnTheChosenColour) {
  set_current_color(0x336699, true);
  EXPECT_EQ(current_colors.primary, 0x336699u);
  EXPECT_EQ(current_colors.primary_hls, rgb_to_hls(0x336699));
  expect_sliders_follow_the_chosen_colour();

  ASSERT_TRUE(set_chosen_hue(40));
  EXPECT_EQ(current_colors.primary_hls >> 24, 40u);
  EXPECT_EQ(current_colors.primary, hls_to_rgb(current_colors.primary_hls));
  expect_sliders_follow_the_chosen_colour();

  ASSERT_TRUE(set_chosen_saturation_lightness({200, 90}));
  EXPECT_EQ(current_colors.primary_hls & 0x00FFFF00, 200u << 16 | 90u << 8);
  expect_sliders_follow_the_chosen_colour();

  select_secondary_color();
  // The sliders are 10, 20 and 30.5. The half in blue rounds up, so the colour is 0x0A, 0x14,
  // 0x1F, which is 0x0A141F.
  current_colors.red_slider = 10 << 16;
  current_colors.green_slider = 20 << 16;
  current_colors.blue_slider = (30 << 16) + 0x8000;
  rgb_slider_changed();
  EXPECT_EQ(current_colors.secondary, 0x0A141Fu);
  EXPECT_EQ(current_colors.primary, hls_to_rgb(current_colors.primary_hls)) << "the primary is left alone";
  expect_sliders_follow_the_chosen_colour();

  // With shift, only the top (mask) byte counts: 0x80 becomes the grey 0x808080. Without shift the
  // low three bytes, 0x654321, are taken.
  dropper_pick(0x80123456, true);
  EXPECT_EQ(current_colors.secondary, 0x808080u) << "shift picks the grey of the mask byte";
  expect_sliders_follow_the_chosen_colour();
  dropper_pick(0x00654321, false);
  EXPECT_EQ(current_colors.secondary, 0x654321u);
  expect_sliders_follow_the_chosen_colour();
}

// Setting the hue, saturation or lightness to its present value returns false, asks for no redraw
// and leaves the ramp unbuilt.
TEST_F(CurrentColoursTest, ASameValueChangesAndRedrawsNothing) {
  select_primary_color();
  EXPECT_TRUE(redraws.empty());
  EXPECT_FALSE(set_chosen_hue(uint8_t(current_colors.primary_hls >> 24)));
  EXPECT_FALSE(set_chosen_saturation_lightness({uint8_t(current_colors.primary_hls >> 16), uint8_t(current_colors.primary_hls >> 8)}));
  EXPECT_TRUE(redraws.empty());
  EXPECT_EQ(ramp_rebuilds, 0);
}

TEST_F(CurrentColoursTest, TheNotifierRedrawsTheColourControlsLater) {
  *current_colors.chosen_edit = 0x102030;
  // color_changed copies the edited value into the primary, which is chosen after start-up. It
  // rebuilds the ramp once and queues every control with now = false; the expected list fixes both
  // the set of controls and their order.
  color_changed();
  EXPECT_EQ(current_colors.primary, 0x102030u);
  EXPECT_EQ(ramp_rebuilds, 1);
  const std::vector<redraw_call> expected = {
      {'s', 42, false}, {'s', 43, false}, {'s', 44, false},
      {'m', 1, false},  {'m', 6, false},  {'m', 2, false},  {'m', 5, false},
      {'r', 7, false},  {'r', 11, false}, {'r', 15, false}, {'r', 19, false}, {'r', 22, false},
      {'r', 6, false},  {'r', 4, false},  {'r', 5, false},  {'r', 10, false}, {'r', 14, false},
      {'r', 18, false}, {'r', 21, false},
      {'t', 3, false},  {'t', 4, false},  {'t', 5, false},  {'t', 8, false},  {'t', 9, false},
      {'t', 10, false}, {'t', 11, false}, {'t', 12, false}, {'t', 13, false}, {'t', 53, false},
      {'t', 54, false}, {'t', 55, false},
  };
  EXPECT_EQ(redraws, expected);
}

// With zero variability in every channel, the jittered primary is the primary itself.
TEST_F(CurrentColoursTest, AVariedPrimaryNeedsVariability) {
  set_current_color(0x336699, false);
  EXPECT_EQ(jitter_primary_color({0, 0, 0}), 0x336699u);
}

}  // namespace

namespace {

TEST_F(CurrentColoursTest, TheChosenSwatchHasTheWiderFrameAndVariabilityVariesThePrimary) {
  set_current_color(0x336699, false);
  std::vector<uint32_t> primary(36), secondary(36);
  // A 6 x 6 swatch. Pixel (1,1) is still black frame because the chosen side gets two pixels,
  // while the secondary's (1,1) is already its white fill.
  fill_primary_swatch(primary.data(), 6, 6, 6, {0, 0, 0});
  fill_secondary_swatch(secondary.data(), 6, 6, 6);
  EXPECT_EQ(primary[1 * 6 + 1], 0u) << "the chosen primary's frame is two pixels wide";
  EXPECT_EQ(primary[2 * 6 + 2], 0x336699u);
  EXPECT_EQ(secondary[1 * 6 + 1], 0xFFFFFFu);
  fill_primary_swatch(primary.data(), 6, 6, 6, {0x10000, 0x10000, 0x10000});
  // Indices 14, 15, 20 and 21 are the inner 2 x 2 pixels, (2,2) to (3,3). With a variability of
  // 0x10000 per channel they should not all be equal.
  const std::set<uint32_t> inside = {primary[14], primary[15], primary[20], primary[21]};
  EXPECT_GT(inside.size(), 1u);
}

}  // namespace
