/*
 * grad_fill_rect and grad_fill_selection set grad_fill_state from an area and the current
 * gradation's kind, angle and spiral. fill_grad_row then maps each pixel to a ramp entry. The
 * fixture writes entry i as i, so each filled pixel shows which entry it took. Here the start is
 * 0, the end colour reads 4096, and a 16-bit turn shifted right by 4 gives its entry.
 */
#include "materials/gradations/grad_fill.h"

#include <vector>

#include "materials/gradations/grad_ramp.h"
#include "tests/materials/gradation_fixture.h"

namespace {

// A ramp whose entry i is i, so that a filled pixel names its entry.
class GradFill : public GradationState {
 protected:
  void SetUp() override {
    GradationState::SetUp();
    make_current(colors_gradation({0, 1}));
    // The ramp must be filled once to exist; its colours are then overwritten with their indices.
    ASSERT_TRUE(fill_grad_ramp([](Fixed) { return 0u; }));
    for (int32_t i = 0; i < grad_ramp_size; ++i) grad_ramp.entries[i] = uint32_t(i);
  }
  std::vector<uint32_t> row(int32_t x, int32_t y, int32_t n) {
    // The prefill shows any pixel that fill_grad_row leaves unwritten.
    std::vector<uint32_t> out(size_t(n), 0xDEADBEEF);
    fill_grad_row(out.data(), x, y, n);
    return out;
  }
  static grad_fill_area rect_area(Rect bounds, Point seed = {0, 0}) {
    grad_fill_area area;
    area.bounds = bounds;
    area.seed = seed;
    return area;
  }
};

// At angle 0 across 64 columns, x = 0 takes 0, x = 32 about 2048 and x = 64 about 4096. 65 pixels
// are read so that the right edge is included.
TEST_F(GradFill, LinearRunsAcrossTheExtent) {
  current_gradation.kind = 0;
  current_gradation.angle = 0;
  grad_fill_rect(rect_area({0, 0, 4, 64}));
  const auto r = row(0, 2, 65);
  EXPECT_EQ(r[0], 0u);
  EXPECT_NEAR(double(r[32]), 2048, 2);
  EXPECT_NEAR(double(r[64]), 4096, 2);
}

TEST_F(GradFill, LinearOfOneColumnAtAngleZeroTakesEntryZero) {
  current_gradation.kind = 0;
  current_gradation.angle = 0;
  // With no width, kx is 0 and the pixel takes entry 0.
  grad_fill_area area = rect_area({0, 5, 10, 5});  // left = right: D = 0
  grad_fill_rect(area);
  EXPECT_EQ(grad_fill_state.kx, 0);
  EXPECT_EQ(row(5, 3, 1)[0], 0u);
}

TEST_F(GradFill, AngularBelowTheCentre) {
  current_gradation.kind = 1;
  // 102944 is pi/2 in Fixed. Pixel (10,15) lies directly below the centre (10,10), which adds a
  // further 16384: 32768 >> 4 = 2048.
  current_gradation.angle = 102944;  // a quarter turn: rotation 16384
  grad_fill_rect(rect_area({0, 0, 20, 20}, {10, 10}));
  EXPECT_EQ(row(10, 15, 1)[0], uint32_t(((16384 + 16384) & 0xFFFF) >> 4));
}

TEST_F(GradFill, RadialFromCentreToTheFarthestPoint) {
  current_gradation.kind = 2;
  // Entry 0 is at the centre. At x = 0 the pixel is farther away than at x = 4, so it has the
  // higher entry. Once farthest is cut to 3 pixels, the pixel 5 away is held at the end colour.
  grad_fill_rect(rect_area({0, 0, 11, 11}, {5, 5}));  // farthest corner (11, 11): 6 sqrt 2
  EXPECT_EQ(row(5, 5, 1)[0], 0u);
  const auto r = row(0, 5, 6);
  EXPECT_GT(r[0], r[4]);
  grad_fill_state.farthest = 3 << 16;
  EXPECT_EQ(row(0, 5, 1)[0], 4096u);  // beyond the farthest point: the end colour
}

TEST_F(GradFill, RadialAndSpiralWithEveryPointAtTheCentreTakeTheEndColour) {
  for (int16_t kind : {int16_t(2), int16_t(3)}) {
    current_gradation.kind = kind;
    // An empty rectangle with its seed on the centre leaves farthest at 0, and every pixel takes
    // the end colour.
    grad_fill_rect(rect_area({5, 5, 5, 5}, {5, 5}));
    EXPECT_EQ(grad_fill_state.farthest, 0);
    EXPECT_EQ(row(5, 5, 2), (std::vector<uint32_t>{4096, 4096})) << kind;
  }
}

TEST_F(GradFill, SpiralOfOneTurnCyclesOnceToTheFarthestPoint) {
  current_gradation.kind = 3;
  current_gradation.angle = 0;
  // 0x10000 is one turn. With farthest set to 10, x = 5 is halfway (about 2048) and x = 10 wraps
  // back to the start.
  current_gradation.spiral = 0x10000;
  grad_fill_rect(rect_area({0, 0, 1, 11}, {0, 0}));
  grad_fill_state.farthest = 10 << 16;
  EXPECT_EQ(row(0, 0, 1)[0], 0u);
  EXPECT_NEAR(double(row(5, 0, 1)[0]), 2048, 2);
  EXPECT_LE(row(10, 0, 1)[0], 1u);  // a whole cycle: back to the start
}

TEST_F(GradFill, SelectionExtentComesFromTheMapRuns) {
  current_gradation.kind = 0;
  current_gradation.angle = 0;
  // An 16 x 2 map: row 0 sets columns 4-7, row 1 columns 10-11.
  std::vector<uint8_t> map = {0xF0, 0x00, 0x00, 0x0C};
  // Bit k of byte b is column 8b + k, counted from the low bit: 0xF0 in byte 0 is columns 4-7, and
  // 0x0C in byte 1 is columns 10-11. The extent runs from the first set column, 4, to one past the
  // last, 12.
  grad_fill_area area = rect_area({0, 0, 2, 16});
  area.map = map.data();
  area.map_row_bytes = 2;
  grad_fill_selection(area);
  EXPECT_EQ(grad_fill_state.smallest, 4 << 16);
  EXPECT_EQ(grad_fill_state.largest, 12 << 16);
  EXPECT_EQ(row(4, 0, 1)[0], 0u);
  EXPECT_NEAR(double(row(12, 1, 1)[0]), 4096, 2);
}

TEST_F(GradFill, UnknownKindWritesNothing) {
  // A kind outside 0-3 writes nothing, and the prefill survives.
  current_gradation.kind = 7;
  grad_fill_rect(rect_area({0, 0, 4, 4}));
  EXPECT_EQ(row(0, 0, 1)[0], 0xDEADBEEFu);
}

}  // namespace

#include "materials/gradations/grad_angle_dial.h"

namespace {

TEST(GradAngleDial, AnglesRoundTheCentre) {
  const Rect dial = {0, 0, 42, 42};  // centre (20, 20)
  // Points are {v, h}. {20,40} lies right of the centre and gives 0; straight up gives pi/2
  // (102944). Straight down gives 3pi/2, because the range runs from 0 to 2pi (411776).
  EXPECT_EQ(grad_dial_angle(dial, {20, 40}), 0);
  EXPECT_NEAR(grad_dial_angle(dial, {0, 20}), 102944, 2);       // up: a quarter turn
  EXPECT_NEAR(grad_dial_angle(dial, {40, 20}), 3 * 102944, 2);  // down: three quarters, not negative
}

TEST(GradAngleDial, WindingAcrossTheZeroLineDoesNotJump) {
  // The turn is cut into 16 steps of 25736. grad_spiral_wound returns the signed turns between two
  // dial angles, 0x10000 for each turn, and takes the short way across the 0/2pi seam. The 16
  // steps therefore add up to about one turn, and going back takes the sum to about 0.
  const Fixed step = 411776 / 16;
  Fixed wound = 0, angle = 0;
  for (int i = 0; i < 16; ++i) {  // one turn anticlockwise, crossing 0 / 2 pi on the way
    const Fixed next = (angle + step) % 411776;
    wound += grad_spiral_wound(angle, next);
    angle = next;
  }
  EXPECT_NEAR(wound, 0x10000, 16);
  for (int i = 0; i < 16; ++i) {  // and back clockwise
    const Fixed next = (angle - step + 411776) % 411776;
    wound += grad_spiral_wound(angle, next);
    angle = next;
  }
  EXPECT_NEAR(wound, 0, 32);
}

TEST(GradAngleDial, ReadsTurnsWhileWinding) {
  current_gradation.spiral = 0x28000;  // 2.5
  grad_dial.spiral_drag = true;
  Str255 text;
  // During a spiral drag the read-out shows turns: 0x28000 is 2.5, written with a leading space.
  format_grad_angle(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), " 2.5");
  grad_dial.spiral_drag = false;
  current_gradation = {};
}

}  // namespace
