// Multi-point strokes: which bristles of the ring touch, the ring turning with the stroke, a
// bristle jumping on a sharp turn, each bristle's own dabs and the colour each one carries.
#include "brush/bristle_strokes.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "stroke_test_support.h"

namespace {

constexpr Fixed quarter_turn = 102944;

class BristleStrokeTest : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    install_bristle_strokes();
    ASSERT_NE(bristle_table, nullptr);
    current_pen_method.stroke_flags = stroke_multi_point;
    current_pen_method.bristle_count = 4;
    current_pen_method.bristle_width = one / 10;  // a ring of radius 1: no bristle jumps by turning
    current_pen_method.bristle_spread = quarter_turn;
    current_pen.max_size = 10 * one;
  }

  static std::vector<int> touching() {
    std::vector<int> out;
    for (int16_t i = 0; i < used_bristle_count(); ++i) out.push_back(bristle_table[i].point.touching);
    return out;
  }
};

TEST_F(BristleStrokeTest, BristlesWithinTheSpreadTouch) {
  struct spread_case {
    Fixed spread;
    std::vector<int> touching;
  };
  const spread_case cases[] = {
      // Angles 0, a quarter, a half and three quarters (a quarter back) of a turn.
      {quarter_turn, {1, 1, 0, 1}},
      // Just under a quarter turn: the bristles exactly a quarter away no longer touch.
      {quarter_turn - 1, {1, 0, 0, 0}},
  };
  for (const spread_case& c : cases) {
    current_pen_method.bristle_spread = c.spread;
    stroke_sample first = sample_at(30, 30, 0), next = sample_at(31, 30, 1);
    start_stroke(&first, false, nullptr, 0);
    stroke_to_point(&next);
    EXPECT_EQ(touching(), c.touching) << c.spread;
    end_stroke();
  }
  EXPECT_EQ(bristle_table[1].angle, quarter_turn);
}

TEST_F(BristleStrokeTest, EdgeBristlesPaintLighterWithTheCosineFlag) {
  current_pen_method.stroke_flags = stroke_multi_point | stroke_bristle_cosine;
  stroke_sample first = sample_at(30, 30, 0), next = sample_at(31, 30, 1);
  start_stroke(&first, false, nullptr, 0);
  stroke_to_point(&next);
  EXPECT_EQ(bristle_table[0].point.opacity, one);
  EXPECT_LT(std::abs(bristle_table[1].point.opacity), 64) << "cos of a quarter turn";
  end_stroke();
}

TEST_F(BristleStrokeTest, TheRingTurnsWithTheStroke) {
  current_pen_method.bristle_turn = one;
  stroke_sample first = sample_at(30, 30, 0), east = sample_at(32, 30, 1), south = sample_at(32, 32, 2);
  start_stroke(&first, false, nullptr, 0);
  stroke_to_point(&east);
  EXPECT_EQ(touching(), (std::vector<int>{1, 1, 0, 1}));
  stroke_to_point(&south);
  EXPECT_EQ(touching(), (std::vector<int>{1, 1, 1, 0})) << "turned a quarter with the pen";
  end_stroke();
}

TEST_F(BristleStrokeTest, ABristleThatJumpsPaintsNothingOnThatSegment) {
  current_pen_method.bristle_count = 2;
  current_pen_method.bristle_spread = 2 * quarter_turn;  // both bristles touch, at 0 and a half turn
  current_pen_method.bristle_pressure_spread = 1;        // offsets of radius x angle: 0 and 10 x pi / 2
  current_pen_method.bristle_width = one;
  stroke_sample first = sample_at(30, 30, 0), east = sample_at(31, 30, 1), further = sample_at(32, 30, 2),
                back = sample_at(31, 30, 3);
  start_stroke(&first, false, nullptr, 0);
  stroke_to_point(&east);  // the outer bristle leaves the centre for its place on the ring
  EXPECT_EQ(touching(), (std::vector<int>{1, 0}));
  stroke_to_point(&further);
  ASSERT_EQ(touching(), (std::vector<int>{1, 1}));
  dabs.clear();
  stroke_to_point(&back);  // reversing throws the outer bristle across the stroke
  EXPECT_EQ(touching(), (std::vector<int>{1, 0}));
  for (const stored_dab& d : dabs) EXPECT_EQ(d.position.v, 30) << "only the centre bristle paints";
  end_stroke();
}

TEST_F(BristleStrokeTest, EachBristleStepsItsOwnPathAndAOnePointStrokePaintsNothing) {
  current_pen_method.bristle_count = 1;
  stroke_through({{10, 20}});
  EXPECT_TRUE(dabs.empty());
  stroke_through({{10, 20}, {30, 20}});
  EXPECT_EQ(dab_columns(), (std::vector<int16_t>{10, 15, 20, 25, 30}));
}

TEST_F(BristleStrokeTest, CountsBeyondTheTableUseThirtyBristles) {
  for (auto [count, used] : {std::pair{0, 1}, {12, 12}, {45, 30}}) {
    current_pen_method.bristle_count = int16_t(count);
    EXPECT_EQ(used_bristle_count(), used) << count;
  }
  current_pen_method.bristle_spread = 4 * quarter_turn;  // every bristle touches
  stroke_through({{30, 30}, {40, 30}});
  EXPECT_FALSE(dabs.empty());
}

TEST_F(BristleStrokeTest, EachStrokeCarriesFromTheColourItPicksUpNotFromTheLastStroke) {
  current_pen_method.color_carry = 0x8000;
  fill_image_rect(document, {0, 0, 60, 80}, 0xFF000000, true, false);  // black canvas
  current_colors.primary = dab_values.colour = 0xFF0000;
  stroke_through({{10, 20}, {40, 20}});
  ASSERT_FALSE(dabs.empty());
  dabs.clear();
  current_colors.primary = 0x0000FF;
  stroke_through({{10, 40}, {40, 40}});
  ASSERT_FALSE(dabs.empty());
  for (const stored_dab& d : dabs) EXPECT_EQ(d.colour & 0xFFFF00, 0u) << std::hex << d.colour;
}

}  // namespace
