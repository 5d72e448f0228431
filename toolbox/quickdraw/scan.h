// Scan conversion shared by every shape: each turns into a pixman region of the pixels it
// covers (a pixel is covered when its centre is inside), in the port's local coordinates.
#pragma once

#include <pixman.h>

#include <vector>

#include "toolbox/quickdraw/records.h"

// A pixman region owned by the scope that made it.
struct qd_region {
  pixman_region32_t r;
  qd_region() { pixman_region32_init(&r); }
  explicit qd_region(const Rect& rect);
  ~qd_region() { pixman_region32_fini(&r); }
  qd_region(const qd_region&) = delete;
  qd_region& operator=(const qd_region&) = delete;
  pixman_region32_t* operator&() { return &r; }
};

struct qd_edge {
  Point from;
  Point to;
};

// Rectangle with corner ovals oval_width x oval_height; the full size gives the oval.
void scan_round_rect(const Rect& r, int oval_width, int oval_height, pixman_region32_t* out);
// The wedge of the oval in r from start_angle through arc_angle degrees (clockwise from the top,
// scaled to the rectangle as PtToAngle measures).
void scan_wedge(const Rect& r, int start_angle, int arc_angle, const pixman_region32_t* oval,
                pixman_region32_t* out);
// The inside of closed outlines by the even-odd rule.
void scan_edges(const std::vector<qd_edge>& edges, pixman_region32_t* out);
// What a pen of pen_size covers going from a to b (both ends included), hanging below and to
// the right of each point of the line.
void scan_line(Point a, Point b, Point pen_size, pixman_region32_t* out);
// The frame of a shape: the shape minus the same shape inset by the pen.
void scan_frame(const pixman_region32_t* shape, const pixman_region32_t* inner, pixman_region32_t* out);
// Grows (negative) or shrinks a region by dh horizontally and dv vertically.
void scan_inset(pixman_region32_t* rgn, int dh, int dv);
