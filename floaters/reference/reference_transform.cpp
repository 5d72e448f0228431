// The reference transform: maps, inverse, bounds and the decomposition of the numeric dialog.
#include "floaters/reference/reference_transform.h"

#include <algorithm>
#include <cstdint>

#include "floaters/floater_neighbours.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/image/image_record.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"

namespace {

// The same values as the reference kinds of image_record::reference_kind; other kinds, including
// the plain one, have no source size here.
enum : uint8_t { reference_to_image = 1, reference_to_pyramid = 2 };

// The largest 16-bit coordinate; whole_pixel_box refuses any edge that reaches it in either
// direction, and any side longer than it.
constexpr int32_t largest_side = 32767;

// A whole number of pixels as 16.16, by shifting: 3 becomes 196608. Only 16-bit sizes are passed
// here, so the result fits.
Fixed whole(int32_t value) { return Fixed(value << 16); }

// A sum of 16.16 values held at the ends of the range, as the products before it are.
Fixed saturated_sum(int64_t a, int64_t b, int64_t c) {
  // The three terms are added in 64 bits and clamped to 32, so an overflowing sum sticks at the
  // end of the range instead of wrapping: 0x7FFF0000 plus 0x20000 gives INT32_MAX.
  return Fixed(std::clamp<int64_t>(a + b + c, INT32_MIN, INT32_MAX));
}

// Differences held at the ends too.
Fixed saturated_difference(Fixed a, Fixed b) { return saturated_sum(a, -int64_t(b), 0); }

// Twice quarter_turn (2 × 102944); decompose_reference_matrix keeps the skew within one of these
// either way.
constexpr Fixed half_turn = 205888;

}  // namespace

// Forward map: the offset from the source anchor goes through the 2×2 forward words, then the
// document anchor is added. With the identity and dest (10, 20), the source point (3, 4) lands at
// (13, 24).
void map_reference_point(const Fixed* t, fixed_point* p) {
  const Fixed dx = saturated_difference(p->x, t[origin_x]), dy = saturated_difference(p->y, t[origin_y]);
  p->x = saturated_sum(FixMul(t[xx], dx), FixMul(t[xy], dy), t[dest_x]);
  p->y = saturated_sum(FixMul(t[yx], dx), FixMul(t[yy], dy), t[dest_y]);
}

// The reverse of map_reference_point, undoing it only while the inverse words match the forward
// ones, which recompute_reference_inverse or identity_reference keep so.
void unmap_reference_point(const Fixed* t, fixed_point* p) {
  const Fixed dx = saturated_difference(p->x, t[dest_x]), dy = saturated_difference(p->y, t[dest_y]);
  p->x = saturated_sum(FixMul(t[inv_xx], dx), FixMul(t[inv_xy], dy), t[origin_x]);
  p->y = saturated_sum(FixMul(t[inv_yx], dx), FixMul(t[inv_yy], dy), t[origin_y]);
}

// An affine map sends the source rectangle to a parallelogram, whose extremes lie at its corners,
// so the four mapped corners are enough. The first corner seeds the box and the rest widen it.
void reference_bounds(int16_t height, int16_t width, const Fixed* transform, fixed_box* box) {
  const Fixed w = whole(width), h = whole(height);
  const fixed_point corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  for (int i = 0; i < 4; ++i) {
    fixed_point p = corners[i];
    map_reference_point(transform, &p);
    if (i == 0) {
      *box = {p.x, p.y, p.x, p.y};
      continue;
    }
    box->left = std::min(box->left, p.x);
    box->top = std::min(box->top, p.y);
    box->right = std::max(box->right, p.x);
    box->bottom = std::max(box->bottom, p.y);
  }
}

// Arithmetic shifts on 64-bit values floor top and left, and adding 65535 before the shift ceils
// bottom and right. A left of -1.5 (-98304) gives -2; a right of 2.25 (147456) gives 212991 >> 16
// = 3.
bool whole_pixel_box(const fixed_box& box, Rect* out) {
  const int64_t top = int64_t(box.top) >> 16, left = int64_t(box.left) >> 16;
  const int64_t bottom = (int64_t(box.bottom) + 65535) >> 16, right = (int64_t(box.right) + 65535) >> 16;
  // A saturated corner (a product beyond 32,767) cannot be told from a real one: refused.
  if (top <= -largest_side || left <= -largest_side || bottom >= largest_side || right >= largest_side) return false;
  if (bottom - top > largest_side || right - left > largest_side) return false;
  *out = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  return true;
}

// Both the forward and the inverse words are set here, so no recompute is needed; the zeroed
// origin words put the anchor at source (0, 0).
void identity_reference(Fixed* t, Fixed dx, Fixed dy) {
  std::fill(t, t + reference_words, 0);
  t[xx] = t[yy] = t[inv_xx] = t[inv_yy] = fixed_unit;
  t[dest_x] = dx;
  t[dest_y] = dy;
}

bool recompute_reference_inverse(Fixed* t) {
  // The inverse of [[xx, xy], [yx, yy]] is [[yy, -xy], [-yx, xx]] divided by the determinant. A
  // scale of 2 on both axes gives det 4.0 and inv_xx = 2 / 4 = 0.5.
  const Fixed det = FixMul(t[xx], t[yy]) - FixMul(t[xy], t[yx]);
  if (det == 0) return false;
  t[inv_xx] = FixDiv(t[yy], det);
  t[inv_xy] = FixDiv(-t[xy], det);
  t[inv_yx] = FixDiv(-t[yx], det);
  t[inv_yy] = FixDiv(t[xx], det);
  return true;
}

bool reference_source_size(image_record* floater, int16_t* height, int16_t* width) {
  if (floater->reference_kind == reference_to_image) {
    if (floater->reference_source == nullptr) return false;
    *height = floater->reference_source->height;
    *width = floater->reference_source->width;
    return true;
  }
  if (floater->reference_kind == reference_to_pyramid && floater->reference_pyramid != nullptr)
    return pyramid_level_size(floater->reference_pyramid, 0, height, width);
  return false;
}

// The mapped source x axis (xx, yx) gives the rotation and x_scale. The rotation is negated
// because y grows downward, so counter-clockwise on the screen is positive. y_scale is the second
// column projected across the first. A zero x_scale keeps cos 1 and sin 0 and so avoids dividing
// by 0.
void decompose_reference_matrix(const Fixed* t, reference_decomposition* out) {
  const Fixed a = FixATan2(t[xx], t[yx]);
  out->rotation = -a;
  out->x_scale = fract_hypot(t[xx], t[yx]);
  Fract cos_a = fract_unit, sin_a = 0;
  if (out->x_scale != 0) {
    cos_a = FracDiv(t[xx], out->x_scale);
    sin_a = FracDiv(t[yx], out->x_scale);
  }
  out->y_scale = FracMul(t[yy], cos_a) - FracMul(t[xy], sin_a);
  // The angle between the axes, less a quarter turn, within a half turn either way.
  Fixed skew = FixATan2(t[xy], t[yy]) - (a + quarter_turn);
  while (skew <= -half_turn) skew += 2 * half_turn;
  while (skew > half_turn) skew -= 2 * half_turn;
  out->skew = skew;
}

// The reverse of the decomposition. The x column is x_scale along angle a. The y column points
// along a plus the skew plus a quarter turn, with length y_scale over the skew's cosine. With skew
// 0, rotation 0 and both scales 1, this gives xx = yy = 1 and yx = 0. A singular result keeps the
// old inverse words.
bool compose_reference_matrix(const reference_decomposition& v, Fixed* t) {
  const Fract skew_cos = FracCos(v.skew);
  if (skew_cos == 0) return false;
  const Fixed a = -v.rotation;
  t[xx] = FracMul(v.x_scale, FracCos(a));
  t[yx] = FracMul(v.x_scale, FracSin(a));
  const Fixed b = a + v.skew + quarter_turn;
  t[xy] = FracDiv(FracMul(v.y_scale, FracCos(b)), skew_cos);
  t[yy] = FracDiv(FracMul(v.y_scale, FracSin(b)), skew_cos);
  recompute_reference_inverse(t);
  return true;
}
