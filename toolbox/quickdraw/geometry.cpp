/*
 * Point and rectangle arithmetic on 16-bit coordinates, where sums wrap through int16_t casts, and
 * the mapping of points, rectangles and polygons from one rectangle onto another, all built on
 * MapPt. Points are stored {v, h} and rectangles {top, left, bottom, right}, whatever order the
 * arguments come in. Rectangles are half-open: the bottom row and right column lie outside, which
 * EmptyRect, PtInRect and SectRect all rely on.
 */
#include "toolbox/quickdraw/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void SetPt(Point* pt, int16_t h, int16_t v) { *pt = {v, h}; }
void AddPt(Point src, Point* dst) { *dst = {int16_t(dst->v + src.v), int16_t(dst->h + src.h)}; }
void SubPt(Point src, Point* dst) { *dst = {int16_t(dst->v - src.v), int16_t(dst->h - src.h)}; }
Boolean EqualPt(Point a, Point b) { return a == b; }

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) { *r = {top, left, bottom, right}; }

void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  *r = {int16_t(r->top + dv), int16_t(r->left + dh), int16_t(r->bottom + dv), int16_t(r->right + dh)};
}

void InsetRect(Rect* r, int16_t dh, int16_t dv) {
  *r = {int16_t(r->top + dv), int16_t(r->left + dh), int16_t(r->bottom - dv), int16_t(r->right - dh)};
  // A rectangle inset past its middle becomes (0, 0, 0, 0): one 10 wide inset by 6 would get left
  // 6 and right 4.
  if (EmptyRect(r)) *r = {0, 0, 0, 0};
}

Boolean EmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }

Boolean SectRect(const Rect* a, const Rect* b, Rect* dst) {
  Rect s = {std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
            std::min(a->right, b->right)};
  if (EmptyRect(&s)) s = {0, 0, 0, 0};
  *dst = s;
  return !EmptyRect(&s);
}

void UnionRect(const Rect* a, const Rect* b, Rect* dst) {
  // An empty rectangle contributes nothing, so the other is copied as it stands, even when it is
  // empty too.
  if (EmptyRect(a)) {
    *dst = *b;
    return;
  }
  if (EmptyRect(b)) {
    *dst = *a;
    return;
  }
  *dst = {std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
          std::max(a->right, b->right)};
}

Boolean EqualRect(const Rect* a, const Rect* b) { return *a == *b; }

Boolean PtInRect(Point pt, const Rect* r) {
  return pt.v >= r->top && pt.v < r->bottom && pt.h >= r->left && pt.h < r->right;
}

void Pt2Rect(Point a, Point b, Rect* dst) {
  *dst = {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void PtToAngle(const Rect* r, Point pt, int16_t* angle) {
  double width = std::max(1, r->right - r->left);
  double height = std::max(1, r->bottom - r->top);
  double dx = (pt.h - (r->left + r->right) / 2.0) / width;
  double dy = (pt.v - (r->top + r->bottom) / 2.0) / height;
  if (dx == 0 && dy == 0) {
    *angle = 0;
    return;
  }
  // Dividing each offset by its extent, held at least 1, turns the rectangle into a square, so the
  // corners fall on the diagonals. atan2(dx, -dy) counts clockwise from straight up because v
  // grows downwards. In a 200 x 100 rectangle at the origin, the top-right corner gives dx = 0.5,
  // dy = -0.5 and so 45. A point left of centre gives -90, which is folded to 270.
  double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
  int whole = int(std::lround(degrees));
  *angle = int16_t(((whole % 360) + 360) % 360);
}

namespace {
// Scales a distance from one extent to another, rounding down as the toolbox does.
double scale(int value, int from, int to) {
  // floor rounds down, so scale(5, 10, 3) is 1 and scale(-5, 10, 3) is -2. A zero source extent
  // leaves the value as it is.
  if (from == 0) return value;
  return std::floor(double(value) * to / from);
}

// A coordinate beyond 16 bits (a small extent mapped onto a large one) is held at its ends.
int16_t coordinate(double value) { return int16_t(std::clamp(value, -32768.0, 32767.0)); }
}  // namespace

void ScalePt(Point* pt, const Rect* src, const Rect* dst) {
  int16_t h = coordinate(scale(pt->h, src->right - src->left, dst->right - dst->left));
  int16_t v = coordinate(scale(pt->v, src->bottom - src->top, dst->bottom - dst->top));
  // For example, h = 1 scaled from 100 wide to 10 wide gives floor(0.1) = 0, which is kept as 1.
  if (pt->h != 0 && h == 0) h = 1;
  if (pt->v != 0 && v == 0) v = 1;
  *pt = {v, h};
}

void MapPt(Point* pt, const Rect* src, const Rect* dst) {
  *pt = {coordinate(dst->top + scale(pt->v - src->top, src->bottom - src->top, dst->bottom - dst->top)),
         coordinate(dst->left + scale(pt->h - src->left, src->right - src->left, dst->right - dst->left))};
}

void MapRect(Rect* r, const Rect* src, const Rect* dst) {
  Point top_left = {r->top, r->left};
  Point bottom_right = {r->bottom, r->right};
  MapPt(&top_left, src, dst);
  MapPt(&bottom_right, src, dst);
  *r = {top_left.v, top_left.h, bottom_right.v, bottom_right.h};
}

void MapPoly(PolyHandle poly, const Rect* src, const Rect* dst) {
  if (!poly || !*poly) return;
  MacPolygon& p = **poly;
  // polySize counts the 10 bytes of size and bounding box before the 4-byte points, so a size of
  // 18 holds 2 points. The box is mapped as stored, not recomputed from the points.
  int count = (p.polySize - 10) / 4;
  for (int i = 0; i < count; ++i) MapPt(&p.polyPoints[i], src, dst);
  MapRect(&p.polyBBox, src, dst);
}
