#include "floaters/transforms/scale_frame.h"

namespace {

// The corner above or below each corner (sharing its x), the one beside it (sharing its y).
constexpr int16_t x_partner[4] = {3, 2, 1, 0};
constexpr int16_t y_partner[4] = {1, 0, 3, 2};
// The midpoint of each edge handle.
constexpr int16_t edge_midpoint[4] = {0, 2, 1, 3};
// The two corners of each edge handle (top, bottom, right, left).
constexpr int16_t edge_corners[4][2] = {{0, 1}, {2, 3}, {1, 2}, {3, 0}};

double_point centre_of(const scale_frame& frame) {
  double_point sum = {0, 0};
  for (const double_point& c : frame.corners) {
    sum.x += c.x;
    sum.y += c.y;
  }
  return {sum.x / 4, sum.y / 4};
}

void move_corner(scale_frame* frame, int16_t corner, double dx, double dy) {
  frame->corners[corner].x += dx;
  frame->corners[corner].y += dy;
}

// A corner's drag: the dragged corner by (dx, dy), its partners along, and from the centre the
// opposite sides the other way. Constrained, the movement keeps the aspect: taken from the
// total movement along the frame's longer side, the difference from what was given before.
void corner_step(frame_drag* drag, scale_frame* frame, double_point mouse) {
  const int16_t corner = drag->handle;
  double dx = mouse.x - drag->last.x, dy = mouse.y - drag->last.y;
  if (drag->constrain) {
    // Corners 1 and 3 grow the frame when they move along the other diagonal.
    const bool falling = corner == 0 || corner == 2;
    double tx = mouse.x - drag->start.x, ty = mouse.y - drag->start.y;
    if (!falling) ty = -ty;
    if (drag->aspect > 1.0)
      ty = tx / drag->aspect;
    else
      tx = drag->aspect * ty;
    if (!falling) ty = -ty;
    dx = tx - drag->followed.x;
    dy = ty - drag->followed.y;
    drag->followed = {tx, ty};
  }
  move_corner(frame, corner, dx, dy);
  frame->corners[x_partner[corner]].x += dx;
  frame->corners[y_partner[corner]].y += dy;
  if (drag->from_centre) {
    move_corner(frame, int16_t((corner + 2) & 3), -dx, -dy);
    frame->corners[y_partner[corner]].x -= dx;
    frame->corners[x_partner[corner]].y -= dy;
  }
}

// An edge's drag: its two corners across the edge, from the centre the opposite edge the other
// way; constrained, the other dimension changes in proportion, half on each of its sides.
void edge_step(frame_drag* drag, scale_frame* frame, double_point mouse) {
  const int16_t edge = int16_t(drag->handle - frame_top_edge);
  const bool vertical = drag->handle == frame_top_edge || drag->handle == frame_bottom_edge;
  const bool grows_forward = drag->handle == frame_bottom_edge || drag->handle == frame_right_edge;
  const double d = vertical ? mouse.y - drag->last.y : mouse.x - drag->last.x;
  const int16_t opposite = int16_t(edge ^ 1);  // top and bottom, right and left
  for (int16_t corner : edge_corners[edge]) (vertical ? frame->corners[corner].y : frame->corners[corner].x) += d;
  if (drag->from_centre)
    for (int16_t corner : edge_corners[opposite]) (vertical ? frame->corners[corner].y : frame->corners[corner].x) -= d;
  if (!drag->constrain) return;
  const double total = vertical ? mouse.y - drag->start.y : mouse.x - drag->start.x;
  const double dragged_change = (grows_forward ? total : -total) * (drag->from_centre ? 2 : 1);
  const double other_change = vertical ? drag->aspect * dragged_change : dragged_change / drag->aspect;
  const double half = (other_change - drag->followed.x) / 2;
  drag->followed.x = other_change;
  if (vertical) {
    frame->corners[0].x -= half;
    frame->corners[3].x -= half;
    frame->corners[1].x += half;
    frame->corners[2].x += half;
  } else {
    frame->corners[0].y -= half;
    frame->corners[1].y -= half;
    frame->corners[2].y += half;
    frame->corners[3].y += half;
  }
}

}  // namespace

double_point frame_handle_point(const scale_frame& frame, int16_t handle) {
  if (handle < frame_top_edge) return frame.corners[handle];
  return frame.midpoints[edge_midpoint[handle - frame_top_edge]];
}

void frame_from_rect(const Rect& rect, scale_frame* frame) {
  const double left = rect.left, top = rect.top, right = rect.right - 1, bottom = rect.bottom - 1;
  frame->corners[0] = {left, top};
  frame->corners[1] = {right, top};
  frame->corners[2] = {right, bottom};
  frame->corners[3] = {left, bottom};
  frame_midpoints(frame);
}

void frame_midpoints(scale_frame* frame) {
  for (int i = 0; i < 4; ++i) {
    const double_point& a = frame->corners[i];
    const double_point& b = frame->corners[(i + 1) & 3];
    frame->midpoints[i] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
}

double frame_width(const scale_frame& frame) { return frame.corners[1].x - frame.corners[0].x; }
double frame_height(const scale_frame& frame) { return frame.corners[3].y - frame.corners[0].y; }

double frame_aspect(const scale_frame& frame) {
  const double width = frame_width(frame), height = frame_height(frame);
  return width > 0 && height > 0 ? width / height : 1.0;
}

void scale_frame_about_centre(scale_frame* frame, double x_factor, double y_factor) {
  const double_point centre = centre_of(*frame);
  for (double_point& c : frame->corners)
    c = {centre.x + (c.x - centre.x) * x_factor, centre.y + (c.y - centre.y) * y_factor};
  frame_midpoints(frame);
}

frame_drag begin_frame_drag(int16_t handle, double_point start, double aspect, bool constrain, bool from_centre) {
  return {handle, aspect, constrain, from_centre, start, start, {0, 0}};
}

void frame_drag_step(frame_drag* drag, scale_frame* frame, double_point mouse) {
  if (drag->handle < frame_top_edge)
    corner_step(drag, frame, mouse);
  else
    edge_step(drag, frame, mouse);
  drag->last = mouse;
  frame_midpoints(frame);
}

bool correct_edge_percentage(double* percentage) {
  if (*percentage < 0.1) {
    *percentage = 5.0;
    return true;
  }
  if (*percentage > 1000) {
    *percentage = 1000.0;
    return true;
  }
  return false;
}
