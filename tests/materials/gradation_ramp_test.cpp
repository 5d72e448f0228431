/*
 * Tests the ramp built from the current gradation. grad_order_position maps a ramp position
 * through the record's order. build_grad_ramp fills the entries from the record's colours, or from
 * the current colours for the following form, with 4096 entries per unit of t. gradation_is_usable
 * checks form, count and handle size before a record is used. The kind and order setters make a
 * following gradation when none is current, and a zero spiral is read as one turn.
 */
#include "materials/gradations/grad_ramp.h"

#include "tests/materials/gradation_fixture.h"

namespace {

struct order_case {
  uint16_t order;
  Fixed t, u;
};

TEST(GradationOrder, MapsPositions) {
  // Order 0 leaves t as it is. Order 1 mirrors (0.5 → 1, 0.75 → 0.5). Order 2 repeats twice (0.5 →
  // 0, 0.75 → 0.5). Order 3 reverses from 65535 (0x4000 → 0xBFFF). An unknown order such as 9
  // passes t through unchanged.
  const order_case cases[] = {
      {0, 0, 0},          {0, 0x10000, 0x10000}, {1, 0x8000, 0x10000}, {1, 0xC000, 0x8000}, {2, 0x8000, 0},
      {2, 0xC000, 0x8000}, {3, 0, 65535},        {3, 0x4000, 0xBFFF},  {4, 0x8000, 65535 - 0x10000},
      {5, 0x8000, 65535}, {9, 0x1234, 0x1234},
  };
  for (const order_case& c : cases) EXPECT_EQ(grad_order_position(c.order, c.t), c.u) << "order " << c.order;
}

using GradationRamp = GradationState;

TEST_F(GradationRamp, CapturedColoursSitAtTheirEntries) {
  // The first colour has its high byte set; the entries keep only the low 24 bits.
  const std::vector<uint32_t> colors = {0xFF102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00D0E0F0};
  make_current(colors_gradation(colors));
  ASSERT_TRUE(build_grad_ramp());
  for (size_t k = 0; k < colors.size(); ++k)
    EXPECT_EQ(entry(int32_t(4096 * k / (colors.size() - 1))), colors[k] & 0x00FFFFFF) << k;
  EXPECT_EQ(entry(8191), 0x00D0E0F0u);  // past t = 1: the end colour
}

TEST_F(GradationRamp, OrdersAtTheEnds) {
  make_current(colors_gradation({0x000000, 0xFFFFFF}, 3));
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_EQ(entry(0), 0xFFFFFFu);       // u = 65535: the blend's last step is the end colour
  EXPECT_EQ(entry(4096), 0x000000u);    // reversed at t = 1: the start colour, no read before it
  gradation_of(current_gradation.record)->order = 1;
  mark_grad_ramp_stale();
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_EQ(entry(2048), 0xFFFFFFu);    // mirrored: the end colour halfway
  gradation_of(current_gradation.record)->order = 2;
  mark_grad_ramp_stale();
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_EQ(entry(2048), 0x000000u);    // twice: starts again halfway
}

TEST_F(GradationRamp, FollowingFormRebuildsWhenTheColoursChange) {
  make_current(colors_gradation({}));
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_EQ(entry(0), 0x0000FFu);
  EXPECT_EQ(entry(4096), 0xFF0000u);
  current_colors.primary = 0x00FF00;  // nothing marks the ramp stale
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_EQ(entry(4096), 0x00FF00u);
  // Clearing the flag by hand shows whether the next build rebuilt anything.
  grad_ramp.changed = false;
  ASSERT_TRUE(build_grad_ramp());
  EXPECT_FALSE(grad_ramp.changed);  // unchanged colours: no rebuild
}

TEST_F(GradationRamp, NothingWithoutAGradation) { EXPECT_FALSE(build_grad_ramp()); }

TEST_F(GradationRamp, KindAndOrderMakeAFollowingGradationAndKeepEachOther) {
  set_grad_kind(2);
  ASSERT_NE(current_gradation.record, nullptr);
  // Setting a kind with no current gradation creates a following two-colour record.
  EXPECT_EQ(gradation_of(current_gradation.record)->color_count, grad_follows_current_colors);
  set_grad_order(4);
  EXPECT_EQ(get_grad_kind(), 2);
  EXPECT_EQ(get_grad_order(), 4);
  EXPECT_EQ(current_gradation.kind, 2);
}

TEST_F(GradationRamp, FollowingGradationTakesTheCurrentColours) {
  make_current(colors_gradation({}));
  current_colors.secondary = 0x123456;
  // The secondary colour goes to slot 0 and the primary to slot 1.
  grad_follow_current_colors();
  EXPECT_EQ(gradation_colors(current_gradation.record)[0], 0x123456u);
  EXPECT_EQ(gradation_colors(current_gradation.record)[1], 0xFF0000u);
}

struct usable_case {
  uint16_t form;
  int16_t count;
  Size size;
  bool usable;
};

TEST_F(GradationRamp, ChecksGradationsBeforeUse) {
  // Form 1 needs count −1 and 40 bytes. Form 2 needs a positive count and 32 + 4 per colour, so 3
  // colours need 44. Form 3 takes counts 2 to 24 at 24 + 24 per stop: 72 for 2, 600 for 24 and 120
  // for 4, so 119 fails. Forms 0 and 4 are refused.
  const usable_case cases[] = {
      {1, -1, 40, true}, {1, -1, 36, false}, {2, 3, 44, true},   {2, 3, 43, false}, {2, 0, 32, false},
      {2, -1, 40, false}, {3, 2, 72, true},  {3, 24, 600, true}, {3, 25, 624, false}, {3, 1, 48, false},
      {3, 4, 119, false}, {4, 2, 64, false}, {0, 2, 64, false},
  };
  for (const usable_case& c : cases) {
    Handle h = NewHandleClear(c.size);
    gradation_of(h)->form = c.form;
    gradation_of(h)->color_count = c.count;
    EXPECT_EQ(gradation_is_usable(h), c.usable) << c.form << " " << c.count << " " << c.size;
    DisposeHandle(h);
  }
}

TEST_F(GradationRamp, SpiralOfZeroIsReadAsOneTurn) {
  Handle h = colors_gradation({1, 2});
  // The zero in the record itself is rewritten to 0x10000 when the record is taken, not only the
  // copy in current_gradation.
  gradation_of(h)->spiral = 0;
  make_current(h);
  EXPECT_EQ(gradation_of(h)->spiral, 0x10000);
  EXPECT_EQ(current_gradation.spiral, 0x10000);
}

}  // namespace
