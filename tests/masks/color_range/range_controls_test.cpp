// The range controls' arithmetic: the layout on the item, bounds and percentages from thumb
// positions, the thirds that choose what a click moves, and the pair moved round a wrapping
// track.
#include <gtest/gtest.h>

#include "masks/color_range/range_controls.h"

namespace {

class RangeControls : public ::testing::Test {
 protected:
  // A track of 101 pixels (positions 0..100): the item 16 wide for the label, 20 for each
  // percentage.
  void lay_out(uint8_t wraps) {
    const Rect item = {10, 0, 22, 16 + 20 + 8 + 100 + 20 + 2};
    const unsigned char label[] = {3, 'H', 'u', 'e'};
    layout_range_control(c_, nullptr, item, 16, 20, &low_, &high_, nullptr, wraps, label);
  }
  void place(int16_t low, int16_t high, uint8_t inverted = 0) {
    c_.low_thumb = low;
    c_.high_thumb = high;
    c_.inverted = inverted;
  }
  range_control c_;
  int16_t low_ = 0, high_ = 255;
};

TEST_F(RangeControls, LayoutBoundsAndPercentages) {
  lay_out(0);
  EXPECT_EQ(c_.track.left, 44);
  EXPECT_EQ(c_.track.top, 11);
  EXPECT_EQ(c_.track.bottom, 21);
  EXPECT_EQ(c_.length, 101);
  EXPECT_EQ(c_.low_readout_offset, 19);
  EXPECT_EQ(c_.low_thumb, 0);
  EXPECT_EQ(c_.high_thumb, 100);
  EXPECT_EQ(range_bound_of(c_, 100), 255);
  EXPECT_EQ(range_bound_of(c_, 50), 127);
  EXPECT_EQ(range_position_of(c_, 127), 49);
  EXPECT_EQ(range_percent_of(c_, 100), 100);
  EXPECT_EQ(range_percent_of(c_, 33), 33);
}

TEST_F(RangeControls, ThirdsOfTheSelectedSpanChooseWhatMoves) {
  lay_out(0);
  place(30, 60);
  EXPECT_EQ(range_part_at(c_, 31), range_low_part);
  EXPECT_EQ(range_part_at(c_, 45), range_both_part);
  EXPECT_EQ(range_part_at(c_, 59), range_high_part);
  EXPECT_EQ(range_part_at(c_, 5), range_low_part);
  EXPECT_EQ(range_part_at(c_, 90), range_high_part);
  place(40, 40);  // collapsed: the pair itself moves both
  EXPECT_EQ(range_part_at(c_, 40), range_both_part);
  EXPECT_EQ(range_part_at(c_, 39), range_low_part);
  // Inverted: the selected part runs from the high thumb (80) round to the low thumb (20).
  place(20, 80, 1);
  EXPECT_EQ(range_part_at(c_, 82), range_high_part);
  EXPECT_EQ(range_part_at(c_, 100), range_both_part);
  EXPECT_EQ(range_part_at(c_, 18), range_low_part);
  EXPECT_EQ(range_part_at(c_, 30), range_low_part);  // in the gap: the nearer thumb
  EXPECT_EQ(range_part_at(c_, 70), range_high_part);
}

TEST_F(RangeControls, APairStopsAtTheEndsOfAPlainTrack) {
  lay_out(0);
  place(80, 95);
  move_range_pair(c_, 10);
  EXPECT_EQ(c_.low_thumb, 85);
  EXPECT_EQ(c_.high_thumb, 100);
  EXPECT_EQ(high_, 255);
  EXPECT_EQ(c_.inverted, 0);
}

TEST_F(RangeControls, AHuePairMovedPastTheEndWrapsAndInverts) {
  lay_out(1);
  place(80, 95);
  move_range_pair(c_, 10);  // 90 .. 105 = 4 round the end
  EXPECT_EQ(c_.low_thumb, 4);
  EXPECT_EQ(c_.high_thumb, 90);
  EXPECT_EQ(c_.inverted, 1);
  EXPECT_EQ(low_, 10);
  EXPECT_EQ(high_, 229);
  move_range_pair(c_, -10);  // back: the pair no longer crosses the end
  EXPECT_EQ(c_.low_thumb, 80);
  EXPECT_EQ(c_.high_thumb, 95);
  EXPECT_EQ(c_.inverted, 0);
}

}  // namespace
