// The view transform: zoom table, lengths, points, rectangles and the scroll space.
#include <gtest/gtest.h>

#include "imagestore/view/view_transform.h"

namespace {

// An unturned view of a 200 x 100 image (width x height) in a 300 x 200 view.
image_record view_at_zoom(int16_t zoom) {
  // Zero-initialised, so the rotation fields stay zero and the view is unturned. The 16.16 centres
  // put image (100, 50) at window (150, 100), the middle of the 300 x 200 view rect.
  image_record image = {};
  image.width = 200;
  image.height = 100;
  image.zoom_index = zoom;
  image.view_rect = Rect{0, 0, 200, 300};
  image.window_center[0] = 150 * 65536;
  image.window_center[1] = 100 * 65536;
  image.image_center[0] = 100 * 65536;
  image.image_center[1] = 50 * 65536;
  return image;
}

// A quarter turn at zoom 0: rotation (cos, sin, -sin, cos) = (0, 1, -1, 0).
image_record quarter_turn() {
  // 102944 is a quarter turn in 16.16, since 1.5708 x 65536 rounds to it. At zoom 0 the view
  // matrix equals the rotation, and the inverse is its transpose.
  image_record image = view_at_zoom(0);
  image.view_rotated = 1;
  image.view_angle = 102944;
  const Fixed rotation[4] = {0, 65536, -65536, 0};
  const Fixed inverse[4] = {0, -65536, 65536, 0};
  for (int i = 0; i < 4; ++i) {
    image.view_rotation[i] = rotation[i];
    image.view_matrix[i] = rotation[i];
    image.view_inverse[i] = inverse[i];
  }
  return image;
}

// A level and its negative share a step, from 1 up to 12. The rounding offsets are only checked
// for the reducing, negative levels.
TEST(ViewTransform, ZoomTableStepsAndOffsets) {
  const int16_t steps[9] = {1, 2, 3, 4, 5, 6, 8, 10, 12};
  const int16_t offsets[9] = {0, 1, 2, 2, 3, 3, 4, 5, 6};
  for (int16_t m = 0; m <= 8; ++m) {
    EXPECT_EQ(zoom_step(m), steps[m]);
    EXPECT_EQ(zoom_step(int16_t(-m)), steps[m]);
    EXPECT_EQ(zoom_rounding_offset(int16_t(-m)), offsets[m]);
  }
}

// Level 1 (step 2) gives a zoom factor of 0.5 (32768) and level -2 (step 3) gives 3.0. The
// reduction factor stays 1.0 when zoomed in. The expected lengths fit adding the level's rounding
// offset before dividing by the step, with the sign kept: at -1, (5 + 1) / 2 = 3 and -5 gives -3;
// at -2, (5 + 2) / 3 = 2 and (7 + 2) / 3 = 3. Going the other way multiplies, so 7 becomes 21.
TEST(ViewTransform, FactorsAndLengths) {
  image_record one = view_at_zoom(1), minus_two = view_at_zoom(-2), minus_one = view_at_zoom(-1), four = view_at_zoom(4);
  EXPECT_EQ(zoom_factor(&one), 32768);
  EXPECT_EQ(zoom_factor(&minus_two), 196608);
  EXPECT_EQ(reduction_factor(&minus_two), 196608);
  EXPECT_EQ(reduction_factor(&one), 65536);
  int16_t h = 5, w = -5;
  image_size_to_window(&minus_one, &h, &w);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(w, -3);
  h = 5, w = 7;
  image_size_to_window(&minus_two, &h, &w);
  EXPECT_EQ(h, 2);
  h = 5, w = 7;
  image_size_to_window(&four, &h, &w);
  EXPECT_EQ(w, 35);
  h = 5, w = 0;
  window_size_to_image(&one, &h, &w);
  EXPECT_EQ(h, 3);
  int32_t lh = 5, lw = -5;
  window_size_to_image_long(&one, &lh, &lw);  // rounded to nearest: 5 / 2 by offset 1
  EXPECT_EQ(lh, 3);
  EXPECT_EQ(lw, -3);
  EXPECT_EQ(image_length_to_window(&minus_two, 7), 3);
  EXPECT_EQ(window_length_to_image(&minus_two, 7), 21);
}

// At level -2 (step 3), an image offset of 3.0 becomes 1.0 in the window. Offsets of only 2 raw
// units still give 1 raw unit, and -2 gives -1, so the rounding offset applies even far below a
// pixel and is mirrored for negative offsets.
TEST(ViewTransform, ReducedOffsetsRoundByTheZoomOffset) {
  image_record image = view_at_zoom(-2);
  const Fixed cx = image.image_center[0], wx = image.window_center[0];
  const Fixed cases[][2] = {{3 * 65536, 65536}, {2, 1}, {-2, -1}};
  for (const auto& c : cases) {
    const Fixed from[2] = {cx + c[0], image.image_center[1]};
    Fixed to[2];
    image_to_window_fixed(&image, from, to);
    EXPECT_EQ(to[0] - wx, c[1]) << c[0];
  }
}

// Point is {v, h}, so (29, 61) lies -21 rows and -39 columns from the image centre. Both are
// multiples of 3, the step at levels 2 and -2, so no rounding spoils the round trip.
TEST(ViewTransform, PointsGoThereAndBack) {
  for (int16_t zoom : {int16_t(0), int16_t(2), int16_t(-2)}) {
    image_record image = view_at_zoom(zoom);
    const Point p = {29, 61};  // offsets from the centre that are multiples of every step used
    Point window, back;
    image_point_to_window_point(&image, &p, &window);
    window_point_to_image_point(&image, &window, &back);
    EXPECT_EQ(back, p) << zoom;
  }
  image_record zero = view_at_zoom(0);
  const Point p = {10, 20};
  Point w;
  image_point_to_window_point(&zero, &p, &w);
  EXPECT_EQ(w, (Point{60, 70}));  // a plain translation by (50, 50)
}

// Under the quarter turn, 10 pixels right of the window centre maps to 10 image pixels down (+y).
// 10 pixels below maps to 10 pixels left (-x), while the other coordinate stays at the centre.
TEST(ViewTransform, QuarterTurnMapsWindowXToImageY) {
  image_record image = quarter_turn();
  const Fixed right_of_centre[2] = {image.window_center[0] + 10 * 65536, image.window_center[1]};
  const Fixed below_centre[2] = {image.window_center[0], image.window_center[1] + 10 * 65536};
  Fixed a[2], b[2];
  window_to_image_fixed(&image, right_of_centre, a);
  window_to_image_fixed(&image, below_centre, b);
  EXPECT_EQ(a[0], image.image_center[0]);
  EXPECT_EQ(a[1], image.image_center[1] + 10 * 65536);  // window X is image y
  EXPECT_EQ(b[0], image.image_center[0] - 10 * 65536);  // window Y is minus image x
  EXPECT_EQ(b[1], image.image_center[1]);
}

// A null rectangle stands for the whole image: 200 x 100 shifted by (50, 50). A rectangle that
// lands wholly off the view gives false. Under the quarter turn, a 10-tall, 20-wide rectangle
// comes back 21 tall and 11 wide: the sides swap and each grows by one.
TEST(ViewTransform, ImageRectToWindow) {
  image_record image = view_at_zoom(0);
  Rect r;
  EXPECT_TRUE(image_rect_to_window(&image, nullptr, &r));
  EXPECT_EQ(r, (Rect{50, 50, 150, 250}));
  const Rect outside = {-100, -300, -60, -200};
  EXPECT_FALSE(image_rect_to_window(&image, &outside, &r));
  image_record turned = quarter_turn();
  const Rect ten_by_twenty = {40, 90, 50, 110};
  ASSERT_TRUE(image_rect_to_window(&turned, &ten_by_twenty, &r));
  EXPECT_EQ(r.bottom - r.top, 21);
  EXPECT_EQ(r.right - r.left, 11);
}

// With a 440 x 260 scroll space, the scroll point (130, 220), which is half of each size, maps to
// the image centre and back. The sub-pixel round trip must be exact at zoom 0, 3 and -3. The whole
// image then spans rows 80..180 and columns 120..320, 100 x 200 centred on that point.
TEST(ViewTransform, ScrollSpace) {
  image_record image = view_at_zoom(0);
  image.scroll_width = 440;
  image.scroll_height = 260;
  Fixed centre[2];
  scroll_point_to_image(&image, 130, 220, centre);
  EXPECT_EQ(centre[0], 100 * 65536);
  EXPECT_EQ(centre[1], 50 * 65536);
  int32_t v, h;
  image_to_scroll_point(&image, centre, &v, &h);
  EXPECT_EQ(v, 130);
  EXPECT_EQ(h, 220);
  for (int16_t zoom : {int16_t(0), int16_t(3), int16_t(-3)}) {
    image_record z = view_at_zoom(zoom);
    z.scroll_width = 1000;
    z.scroll_height = 800;
    const Fixed point[2] = {40 * 65536, 30 * 65536};
    int32_t sub[2];
    Fixed back[2];
    image_to_scroll_subpixel(&z, point, sub);
    scroll_subpixel_to_image(&z, sub, back);
    EXPECT_EQ(back[0], point[0]) << zoom;
    EXPECT_EQ(back[1], point[1]) << zoom;
  }
  long_rect extent;
  image_rect_to_scroll(&image, nullptr, &extent);
  EXPECT_EQ(extent.min.first, 80);
  EXPECT_EQ(extent.min.second, 120);
  EXPECT_EQ(extent.max.first, 180);
  EXPECT_EQ(extent.max.second, 320);
}

// The corners are ordered by their second value, with ties broken by the first, so (1, 9) precedes
// (5, 9). The bounds take first from the corners' second values and second from their first
// values: max.first is 9 and max.second is 7.
TEST(ViewTransform, CornersSortByRowThenColumn) {
  const int32_t corners[4][2] = {{5, 9}, {3, 1}, {1, 9}, {7, 4}};
  int32_t sorted[4][2];
  sort_corners_by_row(corners, sorted);
  const int32_t expected[4][2] = {{3, 1}, {7, 4}, {1, 9}, {5, 9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sorted[i][0], expected[i][0]);
    EXPECT_EQ(sorted[i][1], expected[i][1]);
  }
  long_rect bounds;
  long_corners_bounds(corners, &bounds);
  EXPECT_EQ(bounds.min.first, 1);
  EXPECT_EQ(bounds.min.second, 1);
  EXPECT_EQ(bounds.max.first, 9);
  EXPECT_EQ(bounds.max.second, 7);
}

}  // namespace
