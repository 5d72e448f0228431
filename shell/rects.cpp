/*
 * Helpers for 16-bit Rect values and for the 32-bit long_rect with inclusive corners. The 16-bit
 * helpers wrap their sums into int16_t, and long rectangles grow from the empty value through
 * unions and added points.
 */
#include "shell/rects.h"

#include <algorithm>

bool rects_intersect(const Rect& a, const Rect& b) {
  // The comparisons are strict, so rectangles that share only an edge do not intersect.
  return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
}

void clip_rect_pair(Rect* source, Rect* destination, const Rect& bound) {
  if (source->top < bound.top) {
    // Example: source top 5, bound top 10 and destination top 100 give destination top 105 and
    // source top 10.
    destination->top = int16_t(destination->top + bound.top - source->top);
    source->top = bound.top;
  }
  if (source->left < bound.left) {
    destination->left = int16_t(destination->left + bound.left - source->left);
    source->left = bound.left;
  }
  if (source->bottom > bound.bottom) {
    // The bottom and right sides of destination move inward by the same overshoot that source is
    // clipped by.
    destination->bottom = int16_t(destination->bottom - (source->bottom - bound.bottom));
    source->bottom = bound.bottom;
  }
  if (source->right > bound.right) {
    destination->right = int16_t(destination->right - (source->right - bound.right));
    source->right = bound.right;
  }
}

void offset_rect_by(Rect* r, int16_t dh, int16_t dv) {
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
}

void inset_rect_by(Rect* r, int16_t dh, int16_t dv) {
  // Positive amounts shrink the rectangle from both sides; negative amounts grow it.
  r->top = int16_t(r->top + dv);
  r->left = int16_t(r->left + dh);
  r->bottom = int16_t(r->bottom - dv);
  r->right = int16_t(r->right - dh);
}

void union_rect_into(const Rect& a, Rect* b) {
  b->top = std::min(a.top, b->top);
  b->left = std::min(a.left, b->left);
  b->bottom = std::max(a.bottom, b->bottom);
  b->right = std::max(a.right, b->right);
}

void intersect_rect_into(const Rect& a, Rect* b) {
  b->top = std::max(a.top, b->top);
  b->left = std::max(a.left, b->left);
  b->bottom = std::min(a.bottom, b->bottom);
  b->right = std::min(a.right, b->right);
}

void empty_long_rect(long_rect* r) {
  r->min = {INT32_MAX, INT32_MAX};
  r->max = {INT32_MIN + 1, INT32_MIN + 1};
}

void union_long_rect(const long_rect& a, long_rect* b) {
  b->min.first = std::min(a.min.first, b->min.first);
  b->min.second = std::min(a.min.second, b->min.second);
  b->max.first = std::max(a.max.first, b->max.first);
  b->max.second = std::max(a.max.second, b->max.second);
}

void intersect_long_rect(const long_rect& a, long_rect* b) {
  b->min.first = std::max(a.min.first, b->min.first);
  b->min.second = std::max(a.min.second, b->min.second);
  b->max.first = std::min(a.max.first, b->max.first);
  b->max.second = std::min(a.max.second, b->max.second);
}

// A point is treated as a rectangle whose two corners are both that point.
void long_rect_add_point(const long_point& p, long_rect* r) { union_long_rect(long_rect{p, p}, r); }

bool long_rect_inside(const long_rect& a, const long_rect& b) {
  // Testing both corners is enough, because b is an axis-aligned box.
  return long_rect_contains_point(a.min, b) && long_rect_contains_point(a.max, b);
}

bool long_rects_disjoint(const long_rect& a, const long_rect& b) {
  // A shared edge has max equal to min, so it does not count as disjoint.
  return a.max.first < b.min.first || a.max.second < b.min.second || b.max.first < a.min.first ||
         b.max.second < a.min.second;
}

bool long_rect_contains_point(const long_point& p, const long_rect& r) {
  // The test includes all four sides, because the corners lie inside the rectangle.
  return r.min.first <= p.first && p.first <= r.max.first && r.min.second <= p.second && p.second <= r.max.second;
}
