// Rotation and perspective distortion of floaters: the shears, the projective map, the
// resampling methods and the replacement of the floater under undo.
#include <array>
#include <cmath>
#include <numbers>

#include "floaters/floater_records.h"
#include "floaters/selection_changes.h"
#include "floaters/transforms/distort_command.h"
#include "floaters/transforms/projective_resample.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "floaters/transforms/rotate_command.h"
#include "floaters/transforms/shear_rotation.h"
#include "floaters/transforms/transform_geometry.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

constexpr double transform_pi = std::numbers::pi;

// Fixture on a flat document with constant_noise applied in SetUp, so the dither noise that
// resampling uses is the same on each run.
class TransformsTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(120, 160);
    constant_noise();
  }
  image_record* current_floater() { return image_of(document->current_item); }
  // Adds a floater at bounds and makes it the current selection, which rotate_apply and
  // apply_distortion act on.
  image_record* floater_at(const Rect& bounds) {
    image_record* floater = add_floater(&document->header, bounds, 2);
    make_selection_current(document, &floater->header, false, false);
    return floater;
  }
  // The corners of a distortion of the floater's rectangle, as the loop starts them.
  static distortion_record untouched(image_record* floater) {
    distortion_record record{};
    record.item = &floater->header;
    record.source_width = floater->width;
    record.source_height = floater->height;
    init_rotation_corners(floater->header.bounds, &record);
    return record;
  }
  image_record* document = nullptr;
};

// One row to shear: the offset in pixels, whether pixels past the source's edges are marked empty,
// and the expected destination row.
struct shear_case {
  const char* name;
  double offset;
  bool edge_outside;
  std::vector<uint32_t> expected;
};

TEST(ShearRow, IntegerAndFractionalOffsetsWithBothEdgeMasks) {
  const uint32_t a = 0x00000000, b = 0x00020202, c = 0x00040404;
  const uint32_t src[3] = {a, b, c};
  // A 3-pixel source goes into a wider destination. At offset 0 the last pixel repeats to fill the
  // row, and at offset 2 the first pixel fills the gap. At offset 0.5 inner pixels are means of
  // neighbours, so (b+c)/2 gives 0x00030303. The half-covered edge pixel gets mask 0x7F and the
  // wholly outside one 0xFF.
  const shear_case cases[] = {
      {"no offset", 0, false, {a, b, c, c, c}},
      {"two whole pixels", 2, false, {a, a, a, b, c}},
      {"one pixel, edge outside", 1, true, {a | 0xFF000000, a, b, c, c | 0xFF000000}},
      {"half a pixel, edge outside", 0.5, true, {a | 0x7F000000, 0x00010101, 0x00030303, c | 0x7F000000, c | 0xFF000000}},
  };
  for (const shear_case& test : cases) {
    // Prefilled with 0xDEADBEEF so any pixel the shear leaves unwritten shows up as a mismatch.
    std::vector<uint32_t> dst(test.expected.size(), 0xDEADBEEF);
    // Rewinding the dither noise gives every case the same noise sequence.
    dither_noise.current = dither_noise.first;
    shear_row(src, 3, int16_t(dst.size()), test.offset, dst.data(), test.edge_outside);
    EXPECT_EQ(dst, test.expected) << test.name;
  }
}

// For sides 30 and 40, each shear pass is one pixel larger than the picture: w1 and w2 are 41 and
// h2 is 31. An angle of π or -π is reported as a flip with a remaining angle of 0, and the sizes
// stay the same.
TEST(RotationGeometry, ZeroAndHalfTurnSizes) {
  const shear_sizes none = rotation_shear_sizes(0, 30, 40);
  EXPECT_FALSE(none.flip);
  EXPECT_EQ(none.w1, 41);
  EXPECT_EQ(none.h2, 31);
  EXPECT_EQ(none.w2, 41);
  for (double half : {transform_pi, -transform_pi}) {
    const shear_sizes flipped = rotation_shear_sizes(half, 30, 40);
    EXPECT_TRUE(flipped.flip);
    EXPECT_NEAR(flipped.theta, 0, 1e-12);
    EXPECT_EQ(flipped.w1, 41);
  }
}

// Magnitudes beyond 360 are refused. Other angles fold into the range above -180 up to 180: 270
// gives -90, -190 gives 170, 180 stays 180 and 360 gives 0.
TEST(RotationGeometry, TypedAnglesFoldIntoAHalfTurnEitherWay) {
  double folded = 0;
  EXPECT_FALSE(fold_rotation_degrees(370, &folded));
  EXPECT_FALSE(fold_rotation_degrees(-360.5, &folded));
  const std::pair<double, double> cases[] = {{270, -90}, {-190, 170}, {180, 180}, {360, 0}, {30, 30}};
  for (auto [typed, expected] : cases) {
    ASSERT_TRUE(fold_rotation_degrees(typed, &folded)) << typed;
    EXPECT_EQ(folded, expected) << typed;
  }
}

// Turning (60, 40) a quarter turn about (50, 40) lands at (50, 30). y gets smaller, which is
// counterclockwise with y growing down the screen.
TEST(RotationGeometry, AShapePointTurnsCounterclockwiseOnTheScreen) {
  const Fixed centre[2] = {50 << 16, 40 << 16};
  set_shape_rotation(centre, transform_pi / 2);
  frisket_point p = {60 << 16, 40 << 16};
  rotate_shape_point(&p);
  EXPECT_NEAR(p.x / 65536.0, 50, 0.01);
  EXPECT_NEAR(p.y / 65536.0, 30, 0.01);
}

// The corners of a 40-by-30 box are each moved one pixel down and right. The map is then purely
// affine: m11 is 39, the span from column 0 to 39, and m22 is 29. The translation is 1 and the
// perspective terms m13 and m23 stay 0.
TEST(ProjectiveMap, UntouchedCornersGiveTheParallelogramBranch) {
  distortion_record record{};
  record.source_width = 40;
  record.source_height = 30;
  init_rotation_corners({0, 0, 30, 40}, &record);
  for (double_point& c : record.corners) c = {c.x + 1, c.y + 1};  // into the box widened by a pixel
  solve_projective_map(&record);
  const double* m = record.coefficients;
  EXPECT_EQ(m[m11], 39);
  EXPECT_EQ(m[m22], 29);
  EXPECT_EQ(m[m31], 1);
  EXPECT_EQ(m[m32], 1);
  EXPECT_EQ(m[m12], 0);
  EXPECT_EQ(m[m21], 0);
  EXPECT_EQ(m[m13], 0);
  EXPECT_EQ(m[m23], 0);
}

// coefficients map the unit square onto corners 0 to 3 in order, and inverse maps picture points
// back to source pixels. Corner 2 at (60, 44), for example, comes back as (1·50, 1·20).
TEST(ProjectiveMap, TheUnitSquareReachesEveryCornerAndTheInverseComesBack) {
  distortion_record record{};
  record.source_width = 50;
  record.source_height = 20;
  record.corners[0] = {3, 5};
  record.corners[1] = {70, 12};
  record.corners[2] = {60, 44};
  record.corners[3] = {9, 30};
  solve_projective_map(&record);
  const double_point unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const double_point p = map_unit_point(record, unit[i].x, unit[i].y);
    EXPECT_NEAR(p.x, record.corners[i].x, 1e-9) << i;
    EXPECT_NEAR(p.y, record.corners[i].y, 1e-9) << i;
    const double* k = record.inverse;
    // Applies the inverse in homogeneous form; r1 and r2 are divided by r3 below.
    const double r1 = p.x * k[k11] + p.y * k[k21] + k[k31], r2 = p.x * k[k12] + p.y * k[k22] + k[k32],
                 r3 = p.x * k[k13] + p.y * k[k23] + k[k33];
    EXPECT_NEAR(r1 / r3, unit[i].x * 50, 1e-6) << i;
    EXPECT_NEAR(r2 / r3, unit[i].y * 20, 1e-6) << i;
  }
}

// A corner may move only while it stays on its own side of the diagonal through its two
// neighbours. Corner 0 of a 50-square box may go to {10,10} or out to {-20,-5}, but not past the
// line from corner 1 to corner 3.
TEST(ProjectiveMap, ACornerCannotCrossItsNeighboursDiagonal) {
  distortion_record record{};
  init_rotation_corners({0, 0, 50, 50}, &record);
  EXPECT_TRUE(corner_move_accepted(record, 0, Point{10, 10}));
  EXPECT_TRUE(corner_move_accepted(record, 0, Point{-20, -5}));
  EXPECT_FALSE(corner_move_accepted(record, 0, Point{30, 30})) << "beyond the diagonal of corners 1 and 3";
  EXPECT_FALSE(corner_move_accepted(record, 2, Point{10, 10}));
  EXPECT_FALSE(corner_move_accepted(record, 1, Point{40, 10})) << "beyond the diagonal of corners 0 and 2";
}

TEST(ProjectiveMap, AFullTurnInStepsBringsTheCornersBack) {
  distortion_record record{};
  init_rotation_corners({10, 20, 60, 100}, &record);
  const distortion_record start = record;
  const double_point centre = corners_centre(record);
  // -0.6435 is the angle of (40, -30), so the loop's angles start where this arctangent does.
  // Twenty-four steps of π/12 make a full turn.
  double previous = fixed_point_atan2(-30, 40);
  for (int step = 1; step <= 24; ++step) {
    const double angle = fixed_point_atan2(50 * std::sin(-0.6435 + step * transform_pi / 12),
                                           50 * std::cos(-0.6435 + step * transform_pi / 12));
    // Only the change since the previous step is applied. The corners must come back within 0.05
    // pixel after the full turn, so the rounding from each step cannot be allowed to add up past
    // that.
    rotate_corners(&record, angle - previous, centre);
    previous = angle;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(record.corners[i].x, start.corners[i].x, 0.05) << i;
    EXPECT_NEAR(record.corners[i].y, start.corners[i].y, 0.05) << i;
  }
}

// Angle 0 still goes through the shears: the result is 41 by 31, and its top-left 40-by-30 block
// matches the source exactly.
TEST_F(TransformsTest, RotatingByNothingKeepsTheTopLeftInAFloaterOnePixelLarger) {
  image_record* floater = floater_at({10, 20, 40, 60});
  const std::vector<uint32_t> before = all_pixels(floater);
  image_record* turned = rotate_picture(floater, 0, 1);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->height, 31);
  EXPECT_EQ(turned->width, 41);
  EXPECT_EQ(pixels_of(turned, {0, 0, 30, 40}), before);
  release_image_record(&turned->header);
}

// At π only the flip is applied, so each pixel (x, y) comes from (39 - x, 29 - y). The loop
// samples every 9th column and every 7th row.
TEST_F(TransformsTest, AHalfTurnIsTheFlipAlone) {
  image_record* floater = floater_at({10, 20, 40, 60});
  image_record* turned = rotate_picture(floater, transform_pi, 1);
  ASSERT_NE(turned, nullptr);
  for (int16_t y = 0; y < 30; y += 7)
    for (int16_t x = 0; x < 40; x += 9)
      EXPECT_EQ(pixel(turned, x, y), pixel(floater, int16_t(39 - x), int16_t(29 - y))) << x << "," << y;
  release_image_record(&turned->header);
}

TEST_F(TransformsTest, AQuarterTurnTakesTheRightEdgeToTheTop) {
  // The picture is 21 by 21 and painted black, with a red block at columns 17 to 20, rows 9 to 11,
  // against its right edge.
  image_record* floater = floater_at({10, 20, 31, 41});
  std::vector<uint32_t> row(21, 0x00000000);
  for (int16_t y = 0; y < 21; ++y) write_pixel_row(&floater->image_grid, y, 0, 21, row.data());
  const uint32_t marker = 0x00FF0000;
  for (int16_t x = 17; x < 21; ++x)
    for (int16_t y = 9; y < 12; ++y) write_pixel_row(&floater->image_grid, y, x, 1, &marker);
  image_record* turned = rotate_picture(floater, transform_pi / 2, 1);
  ASSERT_NE(turned, nullptr);
  int16_t best_x = 0, best_y = 0;
  uint32_t best = 0;
  for (int16_t y = 0; y < turned->height; ++y)
    for (int16_t x = 0; x < turned->width; ++x)
      if (((pixel(turned, x, y) >> 16) & 255) > best) best = (pixel(turned, x, y) >> 16) & 255, best_x = x, best_y = y;
  EXPECT_LT(best_y, 5) << "the right edge turned counterclockwise to the top";
  EXPECT_NEAR(best_x, turned->width / 2, 3);
  release_image_record(&turned->header);
}

// The floater is 40 wide and 20 tall, and its frisket runs from (10, 5) to (30, 15). After the
// turn the result is 21 by 41. The frisket becomes 10 wide and 20 tall, offset by half a pixel.
// The rendered mask is 0 inside the turned frisket and 255 outside it.
TEST_F(TransformsTest, TheFrisketsTurnWithTheFloaterAndTheMaskIsRenderedFromThem) {
  image_record* floater = floater_at({10, 20, 30, 60});
  add_rect_frisket(&floater->frisket_ring, 10, 5, 30, 15, true);
  image_record* turned = rotate_picture(floater, transform_pi / 2, mask_carried_by(floater));
  ASSERT_NE(turned, nullptr);
  ASSERT_EQ(turned->width, 21);
  ASSERT_EQ(turned->height, 41);
  const long_rect b = frisket_bounds_of(turned->frisket_ring.next);
  EXPECT_NEAR(b.min.first / 65536.0, 5.5, 0.01);
  EXPECT_NEAR(b.max.first / 65536.0, 15.5, 0.01);
  EXPECT_NEAR(b.min.second / 65536.0, 10.5, 0.01);
  EXPECT_NEAR(b.max.second / 65536.0, 30.5, 0.01);
  EXPECT_EQ(pixel(turned, 10, 20) >> 24, 0u) << "inside the turned frisket";
  EXPECT_EQ(pixel(turned, 1, 2) >> 24, 255u) << "outside it";
  release_image_record(&turned->header);
}

// A 30-degree turn of the floater centred at (40, 25) keeps the result centred there within a
// pixel. The result also keeps the opacity and the selection, and the document bounds follow it.
// Undo puts the original back as current and as the last child; redo restores the turned one.
TEST_F(TransformsTest, RotateReplacesTheFloaterCentredAndUndoAndRedoExchangeThem) {
  image_record* floater = floater_at({10, 20, 40, 60});
  floater->opacity = 1234;
  rotate_angle_degrees = 30;
  rotate_apply();
  image_record* turned = current_floater();
  ASSERT_NE(turned, floater);
  EXPECT_EQ(turned->opacity, 1234);
  EXPECT_TRUE(turned->header.selected);
  const Rect& b = turned->header.bounds;
  EXPECT_NEAR((b.left + b.right) / 2.0, 40, 1);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 25, 1);
  EXPECT_EQ(document->header.bounds, b);
  undo_last(false);
  EXPECT_EQ(document->current_item, &floater->header);
  EXPECT_EQ(cruiser_of(document->header.children.prev), &floater->header);
  redo_last();
  EXPECT_EQ(document->current_item, &turned->header);
}

// After a rotate and then a distort with undo off, the document has exactly one child, and that
// child is current.
TEST_F(TransformsTest, WithUndoOffTheReplacedFloaterIsReleased) {
  floater_at({10, 20, 40, 60});
  document->undo_off = 1;
  rotate_angle_degrees = -45;
  rotate_apply();
  distortion_record record = untouched(current_floater());
  apply_distortion(&record, 1, 1);
  EXPECT_EQ(ring_count(&document->header.children), 1);
  EXPECT_EQ(document->current_item, cruiser_of(document->header.children.next));
}

// Corners left as init_rotation_corners set them still give a floater 41 by 31. The bounds go from
// {10,20,40,60} to {9,19,40,60}, growing one pixel at the top and left only.
TEST_F(TransformsTest, UntouchedDistortionMakesAFloaterAPixelWiderEachSide) {
  image_record* floater = floater_at({10, 20, 40, 60});
  distortion_record record = untouched(floater);
  apply_distortion(&record, 0, 0);
  image_record* result = current_floater();
  ASSERT_NE(result, floater);
  EXPECT_EQ(result->width, 41);
  EXPECT_EQ(result->height, 31);
  EXPECT_EQ(result->header.bounds, (Rect{9, 19, 40, 60}));
  undo_last(false);
  EXPECT_EQ(document->current_item, &floater->header);
  redo_last();
  EXPECT_EQ(document->current_item, &result->header);
}

// The final apply_distortion argument of 1 is the patch method here and 0 is the inverse mapping,
// compared on one 60-by-40 floater.
TEST_F(TransformsTest, ThePatchMethodLeavesRowZeroAndTheOutsideWhiteAndAgreesInside) {
  image_record* floater = floater_at({10, 20, 50, 80});
  std::vector<uint32_t> row(60);
  for (int16_t y = 0; y < 40; ++y) {
    // A gradient in every channel: red rises 4 per column, green rises 6 per row and blue stays
    // 0x80. Any difference between the two methods therefore shows up.
    for (int16_t x = 0; x < 60; ++x) row[size_t(x)] = uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | 0x80;
    write_pixel_row(&floater->image_grid, y, 0, 60, row.data());
  }
  distortion_record trapezoid = untouched(floater);
  trapezoid.corners[0].x += 12;
  trapezoid.corners[1].x -= 12;
  // A slanted parallelogram: both methods are affine over it.
  distortion_record slanted = untouched(floater);
  slanted.corners[0].x += 12;
  slanted.corners[1].x += 12;
  // A separate record with the same slanted corners for the inverse-mapping run after the undo.
  distortion_record same = slanted;
  apply_distortion(&trapezoid, 0, 1);
  image_record* patched = current_floater();
  // With the top corners pulled inward, row 0 and the point (2, 3) fall outside the trapezoid and
  // stay white in the colour bits.
  for (int16_t x = 0; x < patched->width; ++x) EXPECT_EQ(pixel(patched, x, 0) & 0xFFFFFF, 0xFFFFFFu) << x;
  EXPECT_EQ(pixel(patched, 2, 3) & 0xFFFFFF, 0xFFFFFFu) << "outside the trapezoid";
  undo_last(false);
  apply_distortion(&slanted, 0, 1);
  const Rect inside = {10, 20, 35, 45};
  const std::vector<uint32_t> by_patches = pixels_of(current_floater(), inside);
  undo_last(false);
  apply_distortion(&same, 0, 0);
  const std::vector<uint32_t> by_inverse = pixels_of(current_floater(), inside);
  int differing = 0;
  // Counts channel values that differ by more than 12 between the two methods over the interior
  // rectangle.
  for (size_t i = 0; i < by_patches.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((by_patches[i] >> shift) & 255) - int((by_inverse[i] >> shift) & 255)) > 12) ++differing;
  }
  EXPECT_EQ(differing, 0) << "the two methods sample nearly the same inside";
}

TEST_F(TransformsTest, AOnePixelWideFloaterDistortsWithoutSamplingAtInfinity) {
  // Bounds of {10,20,30,21} give a floater one pixel wide. The untouched distortion must still
  // produce a new current floater.
  image_record* floater = floater_at({10, 20, 30, 21});
  distortion_record record = untouched(floater);
  apply_distortion(&record, 1, 0);
  EXPECT_NE(current_floater(), floater);
}

// Corners pulled out to x 40000 need a box wider than a 16-bit side allows. apply_distortion then
// leaves the original floater current and still the last child.
TEST_F(TransformsTest, ABoxBeyondSixteenBitsIsRefusedAndTheFloaterStays) {
  image_record* floater = floater_at({10, 20, 40, 60});
  distortion_record record = untouched(floater);
  record.corners[1].x = 40000;
  record.corners[2].x = 40000;
  apply_distortion(&record, 0, 0);
  EXPECT_EQ(current_floater(), floater);
  EXPECT_EQ(cruiser_of(document->header.children.prev), &floater->header);
}

// Fixture for shape items, whose 16.16 fixed_bounds the rotate and distort commands change.
class TransformShapes : public TransformsTest {
 protected:
  void SetUp() override {
    TransformsTest::SetUp();
    install_shapes();
  }
  shape_item* rect_shape(const Rect& r) {
    shape_item* s = create_shape_item(&r, shape_rectangle, 4, 0);
    s->header.flags = 2;  // filled, no stroke: the bounds are the outline's
    shape_bounds(s);
    add(&document->header, s);
    make_selection_current(document, &s->header, false, false);
    return s;
  }
  // Converts fixed_bounds from 16.16 to pixels, in the order left, top, right, bottom.
  static std::array<double, 4> bounds_of(const shape_item* s) {
    return {s->fixed_bounds[0] / 65536.0, s->fixed_bounds[1] / 65536.0, s->fixed_bounds[2] / 65536.0,
            s->fixed_bounds[3] / 65536.0};
  }
};

// The rectangle spans x 30 to 70 and y 20 to 40, centred at (50, 30). A quarter turn about that
// centre makes it 20 wide and 40 tall: left 40, top 10, right 60, bottom 50.
TEST_F(TransformShapes, AQuarterTurnAboutTheCentreSwapsTheSidesAndUndoBringsThemBack) {
  shape_item* s = rect_shape({20, 30, 40, 70});
  const std::array<double, 4> before = bounds_of(s);
  rotate_angle_degrees = 90;
  rotate_apply();
  const std::array<double, 4> after = bounds_of(s);
  const std::array<double, 4> expected = {40, 10, 60, 50};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[size_t(i)], expected[size_t(i)], 0.01) << i;
  undo_last(false);
  EXPECT_EQ(bounds_of(s), before);
}

TEST_F(TransformShapes, DistortedShapesFollowTheCornersOfTheirBox) {
  shape_item* s = rect_shape({20, 30, 40, 70});
  const std::array<double, 4> before = bounds_of(s);
  distortion_record record{};
  record.item = &s->header;
  init_rotation_corners({20, 30, 40, 70}, &record);
  distortion_record untouched_corners = record;
  // Untouched corners must leave the shape's bounds within 0.01 of where they were.
  apply_distortion(&untouched_corners, 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bounds_of(s)[size_t(i)], before[size_t(i)], 0.01) << "untouched " << i;
  // Twice as wide from the left edge: the last column's corners go twice as far.
  record.corners[1].x = 30 + (69 - 30) * 2;
  record.corners[2].x = record.corners[1].x;
  // Corner x 108 is 30 + 2·39, the last column's offset doubled. The shape's right side at 70 then
  // maps to 30 + 2·40 = 110, while the left side stays at 30 and the bottom at 40.
  apply_distortion(&record, 0, 0);
  EXPECT_NEAR(bounds_of(s)[0], 30, 0.01);
  EXPECT_NEAR(bounds_of(s)[2], 110, 0.01);
  EXPECT_NEAR(bounds_of(s)[3], 40, 0.01);
  undo_last(false);
  EXPECT_NEAR(bounds_of(s)[2], 70, 0.01);
}

}  // namespace
