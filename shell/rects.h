// Rectangle operations beside the toolbox's own, and the 32-bit rectangle long_rect.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// 16-bit rectangles (top, left, bottom, right; the bottom row and right column outside). The
// second or only rectangle is changed in place.

// True when they share an area: rectangles that only touch do not intersect.
bool rects_intersect(const Rect& a, const Rect& b);
// Each side of source that lies outside bound moves onto the bound, and the same side of
// destination moves by the same amount, so that a copy from source to destination stays aligned.
void clip_rect_pair(Rect* source, Rect* destination, const Rect& bound);
void offset_rect_by(Rect* r, int16_t dh, int16_t dv);
void inset_rect_by(Rect* r, int16_t dh, int16_t dv);
// b becomes the smallest rectangle holding a and b (an empty a still widens b).
void union_rect_into(const Rect& a, Rect* b);
// b becomes the common part of a and b, which may be empty and is not normalised.
void intersect_rect_into(const Rect& a, Rect* b);

// 32-bit rectangles: a minimum corner and a maximum corner, both inside the rectangle. The two
// coordinates of a point are in the order the user gives (the callers fix which is which).
struct long_point {
  int32_t first;
  int32_t second;
};
struct long_rect {
  long_point min;
  long_point max;
};

// The empty value: minimum 0x7FFFFFFF, 0x7FFFFFFF and maximum 0x80000001, 0x80000001, which the
// first union or added point replaces on every side.
void empty_long_rect(long_rect* r);
void union_long_rect(const long_rect& a, long_rect* b);
void intersect_long_rect(const long_rect& a, long_rect* b);
void long_rect_add_point(const long_point& p, long_rect* r);
bool long_rect_inside(const long_rect& a, const long_rect& b);  // a inside b, edges included
// True when one lies wholly beyond the other in either coordinate (a shared edge is not).
bool long_rects_disjoint(const long_rect& a, const long_rect& b);
bool long_rect_contains_point(const long_point& p, const long_rect& r);
