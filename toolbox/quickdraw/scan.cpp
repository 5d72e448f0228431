/*
 * Turns shapes into pixman regions row by row: each builder collects one-pixel-high boxes and
 * hands them to boxes_to_region, which replaces whatever out held. Round rectangles and ovals
 * inset each row by the ellipse's half-width at the row's centre. Wedges keep the pixels of an
 * already scanned oval whose angle lies within the arc. Closed outlines use even-odd crossings at
 * row centres, and lines stamp the pen box at each Bresenham step. Insetting works one axis at a
 * time: it grows boxes for negative distances and grows the outside for positive ones.
 */
#include "toolbox/quickdraw/scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

qd_region::qd_region(const Rect& rect) {
  // Pixman takes x, y, width and height; a rectangle with no area gives an empty region.
  if (rect.bottom <= rect.top || rect.right <= rect.left)
    pixman_region32_init(&r);
  else
    pixman_region32_init_rect(&r, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

namespace {
void boxes_to_region(std::vector<pixman_box32_t>& boxes, pixman_region32_t* out) {
  // out must already be initialised: its old boxes are freed, then the boxes, overlapping or not,
  // are merged into a new region.
  pixman_region32_fini(out);
  pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

// How far row k (0 to height - 1) of an oval height high and width wide is inset at each side.
int oval_row_inset(int k, int width, int height) {
  // Measured at the row's centre: for a 10 x 10 oval, row 0 has dy = -0.9, a half-width of 5 x
  // 0.436 = 2.18, and an inset of 5 - 2.18 rounded to 3.
  double a = width / 2.0;
  double b = height / 2.0;
  double dy = (k + 0.5 - b) / b;
  double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
  return int(std::lround(a - half));
}
}  // namespace

void scan_round_rect(const Rect& r, int oval_width, int oval_height, pixman_region32_t* out) {
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  std::vector<pixman_box32_t> boxes;
  if (width > 0 && height > 0) {
    int ow = std::clamp(oval_width, 0, width);
    int oh = std::clamp(oval_height, 0, height);
    for (int y = r.top; y < r.bottom; ++y) {
      int inset = 0;
      if (ow > 0 && oh > 0) {
        // Rows in the top half of the corner oval use their own index, and rows in the bottom half
        // use the mirrored one, so the last row of a 10-high oval takes row 0's inset; rows
        // between get no inset.
        if (y - r.top < oh / 2)
          inset = oval_row_inset(y - r.top, ow, oh);
        else if (r.bottom - y <= oh / 2)
          inset = oval_row_inset(oh - (r.bottom - y), ow, oh);
      }
      if (r.left + inset < r.right - inset) boxes.push_back({r.left + inset, y, r.right - inset, y + 1});
    }
  }
  boxes_to_region(boxes, out);
}

void scan_wedge(const Rect& r, int start_angle, int arc_angle, const pixman_region32_t* oval,
                pixman_region32_t* out) {
  // A whole turn or more keeps the whole oval; a negative arc becomes the same span measured
  // forward from its other end.
  if (arc_angle >= 360 || arc_angle <= -360) {
    pixman_region32_copy(out, oval);
    return;
  }
  if (arc_angle < 0) {
    start_angle += arc_angle;
    arc_angle = -arc_angle;
  }
  double start = std::fmod(std::fmod(start_angle, 360.0) + 360.0, 360.0);
  double width = std::max(1, r.right - r.left);
  double height = std::max(1, r.bottom - r.top);
  double cx = (r.left + r.right) / 2.0;
  double cy = (r.top + r.bottom) / 2.0;
  std::vector<pixman_box32_t> boxes;
  int count = 0;
  const pixman_box32_t* spans = pixman_region32_rectangles(oval, &count);
  for (int i = 0; i < count; ++i) {
    for (int y = spans[i].y1; y < spans[i].y2; ++y) {
      int run = -1;
      // x runs one past the span so that a run reaching the span's end is closed.
      for (int x = spans[i].x1; x <= spans[i].x2; ++x) {
        bool inside = false;
        if (x < spans[i].x2) {
          double dx = (x + 0.5 - cx) / width;
          double dy = (y + 0.5 - cy) / height;
          // Scaling by width and height makes the angles follow the rectangle; atan2(dx, -dy) is 0
          // at the top, 90 to the right and 180 below.
          double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
          double from_start = std::fmod(angle - start + 720.0, 360.0);
          inside = from_start < arc_angle;
        }
        if (inside && run < 0) run = x;
        if (!inside && run >= 0) {
          boxes.push_back({run, y, x, y + 1});
          run = -1;
        }
      }
    }
  }
  boxes_to_region(boxes, out);
}

void scan_edges(const std::vector<qd_edge>& edges, pixman_region32_t* out) {
  std::vector<pixman_box32_t> boxes;
  if (!edges.empty()) {
    int top = edges[0].from.v, bottom = top;
    for (const qd_edge& e : edges) {
      top = std::min({top, int(e.from.v), int(e.to.v)});
      bottom = std::max({bottom, int(e.from.v), int(e.to.v)});
    }
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
      double yc = y + 0.5;
      crossings.clear();
      for (const qd_edge& e : edges) {
        double y0 = e.from.v, y1 = e.to.v;
        // An edge counts only when its ends lie on opposite sides of the row centre, so horizontal
        // edges are skipped, a shared vertex counts once and y1 - y0 is never zero.
        if ((y0 <= yc) == (y1 <= yc)) continue;
        crossings.push_back(e.from.h + (yc - y0) * (e.to.h - e.from.h) / (y1 - y0));
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // A pixel is covered when its centre lies in [c0, c1): crossings at 2.0 and 5.0 cover
        // pixels 2 to 4.
        int x0 = int(std::ceil(crossings[i] - 0.5));
        int x1 = int(std::ceil(crossings[i + 1] - 0.5));
        if (x0 < x1) boxes.push_back({x0, y, x1, y + 1});
      }
    }
  }
  boxes_to_region(boxes, out);
}

void scan_line(Point a, Point b, Point pen_size, pixman_region32_t* out) {
  std::vector<pixman_box32_t> boxes;
  if (pen_size.h > 0 && pen_size.v > 0) {
    int x = a.h, y = a.v;
    int dx = std::abs(b.h - a.h), dy = -std::abs(b.v - a.v);
    int sx = a.h < b.h ? 1 : -1, sy = a.v < b.v ? 1 : -1;
    int err = dx + dy;
    // From (0,0) to (3,1) the steps stamp the pen box at (0,0), (1,0), (2,1) and (3,1).
    for (;;) {
      boxes.push_back({x, y, x + pen_size.h, y + pen_size.v});
      if (x == b.h && y == b.v) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  boxes_to_region(boxes, out);
}

void scan_frame(const pixman_region32_t* shape, const pixman_region32_t* inner, pixman_region32_t* out) {
  pixman_region32_subtract(out, const_cast<pixman_region32_t*>(shape), const_cast<pixman_region32_t*>(inner));
}

namespace {
// Minkowski sum with a box d wide on each side along one axis: every box grows.
void dilate(pixman_region32_t* rgn, int d, bool horizontal) {
  int count = 0;
  const pixman_box32_t* src = pixman_region32_rectangles(rgn, &count);
  std::vector<pixman_box32_t> boxes(src, src + count);
  for (pixman_box32_t& box : boxes) {
    if (horizontal) {
      box.x1 -= d;
      box.x2 += d;
    } else {
      box.y1 -= d;
      box.y2 += d;
    }
  }
  boxes_to_region(boxes, rgn);
}

// Shrinking is growing the outside.
void erode(pixman_region32_t* rgn, int d, bool horizontal) {
  if (!pixman_region32_not_empty(rgn)) return;
  pixman_box32_t frame = *pixman_region32_extents(rgn);
  // The frame reaches d + 1 beyond the shape, so the outside band is wide enough to eat d pixels
  // from every outer edge; holes belong to the outside too. Eroding a box spanning x 0 to 10 by 2
  // leaves 2 to 8.
  frame = {frame.x1 - d - 1, frame.y1 - d - 1, frame.x2 + d + 1, frame.y2 + d + 1};
  qd_region outside;
  pixman_region32_inverse(&outside, rgn, &frame);
  dilate(&outside, d, horizontal);
  pixman_region32_subtract(rgn, rgn, &outside);
}

void inset_axis(pixman_region32_t* rgn, int d, bool horizontal) {
  if (d > 0) erode(rgn, d, horizontal);
  if (d < 0) dilate(rgn, -d, horizontal);
}
}  // namespace

void scan_inset(pixman_region32_t* rgn, int dh, int dv) {
  // Horizontal first, then vertical; a zero distance leaves that axis alone.
  inset_axis(rgn, dh, true);
  inset_axis(rgn, dv, false);
}
