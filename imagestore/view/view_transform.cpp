// Zoom steps, lengths, point and rectangle mappings, and the scroll space.
#include "imagestore/view/view_transform.h"

#include <algorithm>
#include <cstdlib>

#include "toolbox/fixmath.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// Indexed by the magnitude of the zoom index; entry 0, step 1, is zoom 0. Each offset is about
// half its step, so adding it before dividing rounds: at step 2, 3 becomes (3 + 1) / 2 = 2.
constexpr int16_t steps[9] = {1, 2, 3, 4, 5, 6, 8, 10, 12};
constexpr int16_t rounding_offsets[9] = {0, 1, 2, 2, 3, 3, 4, 5, 6};

// Capped at 8, so any index beyond ±8 reads the last entry rather than running past the tables.
int magnitude(int16_t zoom_index) { return std::min(std::abs(int(zoom_index)), 8); }

// A value divided by the step, rounded to nearest by the zoom's offset (truncating division).
int32_t divide_rounded(int32_t value, int16_t zoom_index) {
  const int32_t step = zoom_step(zoom_index);
  const int32_t offset = zoom_rounding_offset(zoom_index);
  // Negative values mirror positive ones, so the rounding is symmetric about zero: at step 2, -3
  // gives -2.
  return value >= 0 ? (value + offset) / step : (value - offset) / step;
}

// A value divided by the step, rounded away from zero.
int32_t divide_away_from_zero(int32_t value, int16_t zoom_index) {
  const int32_t step = zoom_step(zoom_index);
  // At step 3, 7 gives 3 and -7 gives -3.
  return value >= 0 ? (value + step - 1) / step : (value - step + 1) / step;
}

// Image-space offsets to window space and back, without rotation.
int32_t scale_to_window(int32_t value, int16_t zoom_index) {
  if (zoom_index > 0) return value * zoom_step(zoom_index);
  if (zoom_index < 0) return divide_rounded(value, zoom_index);
  return value;
}
// Undoes scale_to_window exactly when magnified: value * step divided by step with rounding
// returns value.
int32_t scale_to_image(int32_t value, int16_t zoom_index) {
  if (zoom_index > 0) return divide_rounded(value, zoom_index);
  if (zoom_index < 0) return value * zoom_step(zoom_index);
  return value;
}

// m is a 2×2 matrix with rows (m[0], m[1]) and (m[2], m[3]). FixMul by a 16.16 entry keeps the
// scale of u and v, so 24.8 inputs give 24.8 results.
void apply_matrix(const Fixed m[4], int32_t u, int32_t v, int32_t* x, int32_t* y) {
  *x = FixMul(u, m[0]) + FixMul(v, m[1]);
  *y = FixMul(u, m[2]) + FixMul(v, m[3]);
}

// Keeps the integer parts, floored by the arithmetic shift (-0.5 gives -1), and swaps the (x, y)
// pair into the Point's (v, h) order.
Point fixed_to_point(const Fixed* pair) { return Point{int16_t(pair[1] >> 16), int16_t(pair[0] >> 16)}; }
void point_to_fixed(const Point* point, Fixed* pair) {
  // Shifting through uint32_t avoids left-shifting a negative signed value.
  pair[0] = Fixed(uint32_t(int32_t(point->h)) << 16);
  pair[1] = Fixed(uint32_t(int32_t(point->v)) << 16);
}

// Top-left, top-right, bottom-left, bottom-right.
void rect_corner_points(const Rect& rect, Point points[4]) {
  points[0] = {rect.top, rect.left};
  points[1] = {rect.top, rect.right};
  points[2] = {rect.bottom, rect.left};
  points[3] = {rect.bottom, rect.right};
}

// The rectangle used when a rectangle argument is null.
Rect whole_image(const image_record* image) { return Rect{0, 0, image->height, image->width}; }

}  // namespace

int16_t zoom_step(int16_t zoom_index) { return steps[magnitude(zoom_index)]; }
int16_t zoom_rounding_offset(int16_t zoom_index) { return rounding_offsets[magnitude(zoom_index)]; }

Fixed zoom_factor(const image_record* image) {
  const int16_t step = zoom_step(image->zoom_index);
  // Magnified views give 1/step and reduced views give step: zoom 3 (step 4) gives 0.25, and zoom
  // -3 gives 4.0.
  if (image->zoom_index > 0) return FixRatio(1, step);
  if (image->zoom_index < 0) return Fixed(step) * 65536;
  return 65536;
}

Fixed reduction_factor(const image_record* image) {
  return image->zoom_index < 0 ? Fixed(zoom_step(image->zoom_index)) * 65536 : 65536;
}

void image_size_to_window(const image_record* image, int16_t* height, int16_t* width) {
  const int16_t zoom = image->zoom_index;
  if (zoom == 0) return;
  // Zoom 0 leaves the sizes as they were. Reduced sizes round up, so the window size covers every
  // image pixel: zoom -2 (step 3) turns a height of 100 into 34.
  const int32_t step = zoom_step(zoom);
  *height = int16_t(zoom > 0 ? *height * step : divide_away_from_zero(*height, zoom));
  *width = int16_t(zoom > 0 ? *width * step : divide_away_from_zero(*width, zoom));
}

void window_size_to_image(const image_record* image, int16_t* height, int16_t* width) {
  const int16_t zoom = image->zoom_index;
  if (zoom == 0) return;
  const int32_t step = zoom_step(zoom);
  *height = int16_t(zoom < 0 ? *height * step : divide_away_from_zero(*height, zoom));
  *width = int16_t(zoom < 0 ? *width * step : divide_away_from_zero(*width, zoom));
}

// Unlike window_size_to_image, a magnified length is rounded by divide_rounded, not away from
// zero.
void window_size_to_image_long(const image_record* image, int32_t* height, int32_t* width) {
  *height = window_length_to_image(image, *height);
  *width = window_length_to_image(image, *width);
}

int32_t image_length_to_window(const image_record* image, int32_t length) {
  return scale_to_window(length, image->zoom_index);
}

int32_t window_length_to_image(const image_record* image, int32_t length) {
  return scale_to_image(length, image->zoom_index);
}

void image_to_window_fixed(const image_record* image, const Fixed* from, Fixed* to) {
  // The offset from image_center is scaled or turned and then added to window_center, so
  // image_center always lands on window_center.
  const int32_t dx = from[0] - image->image_center[0];
  const int32_t dy = from[1] - image->image_center[1];
  int32_t x, y;
  // When turned, view_matrix carries both the zoom and the rotation; otherwise the offset is
  // scaled by the step in integers.
  if (image->view_rotated) {
    apply_matrix(image->view_matrix, dx, dy, &x, &y);
  } else {
    x = scale_to_window(dx, image->zoom_index);
    y = scale_to_window(dy, image->zoom_index);
  }
  to[0] = x + image->window_center[0];
  to[1] = y + image->window_center[1];
}

void image_point_to_window_fixed(const image_record* image, const Point* from, Fixed* to) {
  Fixed pair[2];
  point_to_fixed(from, pair);
  image_to_window_fixed(image, pair, to);
}

void image_to_window_point(const image_record* image, const Fixed* from, Point* to) {
  Fixed pair[2];
  image_to_window_fixed(image, from, pair);
  *to = fixed_to_point(pair);
}

void image_point_to_window_point(const image_record* image, const Point* from, Point* to) {
  Fixed pair[2];
  image_point_to_window_fixed(image, from, pair);
  *to = fixed_to_point(pair);
}

void window_to_image_fixed(const image_record* image, const Fixed* from, Fixed* to) {
  // The inverse of image_to_window_fixed: the offset from window_center goes through view_inverse
  // or scale_to_image and is added to image_center.
  const int32_t dx = from[0] - image->window_center[0];
  const int32_t dy = from[1] - image->window_center[1];
  int32_t x, y;
  if (image->view_rotated) {
    apply_matrix(image->view_inverse, dx, dy, &x, &y);
  } else {
    x = scale_to_image(dx, image->zoom_index);
    y = scale_to_image(dy, image->zoom_index);
  }
  to[0] = x + image->image_center[0];
  to[1] = y + image->image_center[1];
}

void window_fixed_to_image_point(const image_record* image, const Fixed* from, Point* to) {
  Fixed pair[2];
  window_to_image_fixed(image, from, pair);
  *to = fixed_to_point(pair);
}

void window_to_image_point(const image_record* image, const Point* from, Fixed* to) {
  Fixed pair[2];
  point_to_fixed(from, pair);
  window_to_image_fixed(image, pair, to);
}

void window_point_to_image_point(const image_record* image, const Point* from, Point* to) {
  Fixed pair[2];
  window_to_image_point(image, from, pair);
  *to = fixed_to_point(pair);
}

bool image_rect_to_window(const image_record* image, const Rect* rect, Rect* result) {
  // Unturned, the bottom-right corner is mapped on its own, so an exclusive edge stays exclusive.
  // The result is then clipped to view_rect in place.
  const Rect source = rect ? *rect : whole_image(image);
  if (image->view_rotated) {
    Fixed corners[4][2];
    image_rect_corners_to_window(image, source, corners);
    fixed_corners_bounds(corners, result);
  } else {
    const Point top_left = {source.top, source.left};
    const Point bottom_right = {source.bottom, source.right};
    Point a, b;
    image_point_to_window_point(image, &top_left, &a);
    image_point_to_window_point(image, &bottom_right, &b);
    *result = Rect{a.v, a.h, b.v, b.h};
  }
  return SectRect(result, &image->view_rect, result);
}

void image_rect_corners_to_window(const image_record* image, const Rect& rect, Fixed corners[4][2]) {
  Point points[4];
  rect_corner_points(rect, points);
  for (int i = 0; i < 4; ++i) image_point_to_window_fixed(image, &points[i], corners[i]);
}

void window_rect_corners_to_image(const image_record* image, const Rect& rect, Fixed corners[4][2]) {
  Point points[4];
  rect_corner_points(rect, points);
  for (int i = 0; i < 4; ++i) window_to_image_point(image, &points[i], corners[i]);
}

void fixed_corners_bounds(const Fixed corners[4][2], Rect* result) {
  // Minima are floored and maxima are floored plus one, so the pixel holding each extreme is
  // included: x spanning 2.5 to 10.0 gives left 2 and right 11.
  Fixed min_x = corners[0][0], max_x = corners[0][0], min_y = corners[0][1], max_y = corners[0][1];
  for (int i = 1; i < 4; ++i) {
    min_x = std::min(min_x, corners[i][0]);
    max_x = std::max(max_x, corners[i][0]);
    min_y = std::min(min_y, corners[i][1]);
    max_y = std::max(max_y, corners[i][1]);
  }
  *result = Rect{int16_t(min_y >> 16), int16_t(min_x >> 16), int16_t((max_y >> 16) + 1),
                 int16_t((max_x >> 16) + 1)};
}

namespace {

// The 24.8 scroll-space offset from the middle of the space of an image point.
void image_to_scroll_offset(const image_record* image, const Fixed* from, int32_t* u_out, int32_t* v_out) {
  // Shifting by 8 turns 16.16 into 24.8 before the half size is taken off. Integer halving puts
  // the middle of a 5-pixel-wide image at 2, not 2.5.
  const int32_t u = (from[0] >> 8) - (image->width / 2) * 256;
  const int32_t v = (from[1] >> 8) - (image->height / 2) * 256;
  if (image->view_rotated) {
    apply_matrix(image->view_matrix, u, v, u_out, v_out);
  } else {
    *u_out = scale_to_window(u, image->zoom_index);
    *v_out = scale_to_window(v, image->zoom_index);
  }
}

}  // namespace

void image_to_scroll_subpixel(const image_record* image, const Fixed* from, int32_t to[2]) {
  int32_t u, v;
  image_to_scroll_offset(image, from, &u, &v);
  // Adding half the scroll extent puts the image's middle at the middle of the scroll space.
  to[0] = u + (image->scroll_width / 2) * 256;
  to[1] = v + (image->scroll_height / 2) * 256;
}

// Rounds the 24.8 result by adding 128 before shifting by 8, with halves going upward: 1.5 (0x180)
// gives 2.
void image_to_scroll_point(const image_record* image, const Fixed* from, int32_t* vertical, int32_t* horizontal) {
  int32_t subpixel[2];
  image_to_scroll_subpixel(image, from, subpixel);
  *vertical = (subpixel[1] + 128) >> 8;
  *horizontal = (subpixel[0] + 128) >> 8;
}

void scroll_point_to_image(const image_record* image, int32_t vertical, int32_t horizontal, Fixed* to) {
  const int32_t sh = horizontal - image->scroll_width / 2;
  const int32_t sv = vertical - image->scroll_height / 2;
  const int32_t half_w = image->width / 2, half_h = image->height / 2;
  const int16_t zoom = image->zoom_index;
  // Turned: the offsets go to 24.8 through view_inverse and return to 16.16 by the final * 256.
  if (image->view_rotated) {
    int32_t x, y;
    apply_matrix(image->view_inverse, sh * 256, sv * 256, &x, &y);
    to[0] = (x + half_w * 256) * 256;
    to[1] = (y + half_h * 256) * 256;
  } else if (zoom > 0) {
    // Magnified: the double division keeps the fraction of a window pixel, and adding 0.5 before
    // truncation rounds positive values to the nearest 1/65536.
    const double step = zoom_step(zoom);
    to[0] = Fixed((double(sh) / step + half_w) * 65536.0 + 0.5);
    to[1] = Fixed((double(sv) / step + half_h) * 65536.0 + 0.5);
  } else {
    // Reduced or unzoomed: each scroll unit is a whole number of image pixels, so the result is
    // exact.
    const int32_t step = zoom_step(zoom);  // 1 at zoom 0
    to[0] = (sh * step + half_w) * 65536;
    to[1] = (sv * step + half_h) * 65536;
  }
}

void scroll_subpixel_to_image(const image_record* image, const int32_t from[2], Fixed* to) {
  // Unlike scroll_point_to_image, the unturned magnified case divides in integers, with
  // divide_rounded rounding in 1/256 units.
  const int32_t u = from[0] - (image->scroll_width / 2) * 256;
  const int32_t v = from[1] - (image->scroll_height / 2) * 256;
  int32_t x, y;
  if (image->view_rotated) {
    apply_matrix(image->view_inverse, u, v, &x, &y);
  } else {
    x = scale_to_image(u, image->zoom_index);
    y = scale_to_image(v, image->zoom_index);
  }
  to[0] = (x + (image->width / 2) * 256) * 256;
  to[1] = (y + (image->height / 2) * 256) * 256;
}

void image_rect_corners_to_scroll(const image_record* image, const Rect& rect, int32_t corners[4][2]) {
  Point points[4];
  rect_corner_points(rect, points);
  for (int i = 0; i < 4; ++i) {
    Fixed pair[2];
    point_to_fixed(&points[i], pair);
    // image_to_scroll_point writes the vertical value first, so each corner is stored as (x, y).
    image_to_scroll_point(image, pair, &corners[i][1], &corners[i][0]);
  }
}

void image_rect_to_scroll(const image_record* image, const Rect* rect, long_rect* result) {
  const Rect source = rect ? *rect : whole_image(image);
  if (image->view_rotated) {
    int32_t corners[4][2];
    image_rect_corners_to_scroll(image, source, corners);
    long_corners_bounds(corners, result);
    return;
  }
  // Unturned, two corners map the rectangle, and unlike image_rect_to_window the result isn't
  // clipped. min.first is the top and min.second is the left.
  Fixed top_left[2], bottom_right[2];
  const Point a = {source.top, source.left}, b = {source.bottom, source.right};
  point_to_fixed(&a, top_left);
  point_to_fixed(&b, bottom_right);
  image_to_scroll_point(image, top_left, &result->min.first, &result->min.second);
  image_to_scroll_point(image, bottom_right, &result->max.first, &result->max.second);
}

void long_corners_bounds(const int32_t corners[4][2], long_rect* result) {
  // The corners are (x, y) and are stored into the (top, left) and (bottom, right) pairs in
  // reversed order.
  result->min = {corners[0][1], corners[0][0]};
  result->max = result->min;
  for (int i = 1; i < 4; ++i) {
    result->min.first = std::min(result->min.first, corners[i][1]);
    result->min.second = std::min(result->min.second, corners[i][0]);
    result->max.first = std::max(result->max.first, corners[i][1]);
    result->max.second = std::max(result->max.second, corners[i][0]);
  }
}

void sort_corners_by_row(const int32_t source[4][2], int32_t sorted[4][2]) {
  // An insertion sort; strict comparisons keep equal pairs in input order. source and sorted must
  // be separate arrays, since the first shift overwrites sorted[i] before source[i] is copied.
  for (int i = 0; i < 4; ++i) {
    int j = i;
    while (j > 0 && (sorted[j - 1][1] > source[i][1] ||
                     (sorted[j - 1][1] == source[i][1] && sorted[j - 1][0] > source[i][0]))) {
      sorted[j][0] = sorted[j - 1][0];
      sorted[j][1] = sorted[j - 1][1];
      --j;
    }
    sorted[j][0] = source[i][0];
    sorted[j][1] = source[i][1];
  }
}
