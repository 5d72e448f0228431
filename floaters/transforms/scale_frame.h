// The frame of the Scale dialog: the rectangle round the selected items that the typed
// percentages and the handle drags stretch. Its geometry is kept apart from the drawing so that
// every drag can be followed step by step.
#pragma once

#include <cstdint>

#include "floaters/transforms/transform_geometry.h"
#include "toolbox/types.h"

// Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, in document pixels; the
// midpoints of the top (corners 0 and 1), right (1, 2), bottom (2, 3) and left (3, 0) edges.
struct scale_frame {
  double_point corners[4];
  double_point midpoints[4];
};

// The handles in the order a press is tested: the corners, then the top, bottom, right and
// left edges (their midpoints 0, 2, 1 and 3).
enum : int16_t {
  frame_corner_0,
  frame_corner_1,
  frame_corner_2,
  frame_corner_3,
  frame_top_edge,
  frame_bottom_edge,
  frame_right_edge,
  frame_left_edge,
  frame_handle_count,
};
// The frame point of a handle.
double_point frame_handle_point(const scale_frame& frame, int16_t handle);

// Corners (left, top), (right - 1, top), (right - 1, bottom - 1), (left, bottom - 1), and the
// midpoints.
void frame_from_rect(const Rect& rect, scale_frame* frame);
void frame_midpoints(scale_frame* frame);
// Corner 1 x less corner 0 x, and corner 3 y less corner 0 y.
double frame_width(const scale_frame& frame);
double frame_height(const scale_frame& frame);
// Width over height, taken once as the dialog opens; 1 for a frame without width or height.
double frame_aspect(const scale_frame& frame);
// Every corner moved to centre + (corner - centre) x factor, x and y apart, about the mean of
// the corners; the midpoints follow.
void scale_frame_about_centre(scale_frame* frame, double x_factor, double y_factor);

// One drag of a handle: where it started, and how much of the constrained movement has been
// given to the frame so far.
struct frame_drag {
  int16_t handle;
  double aspect;
  bool constrain;
  bool from_centre;
  double_point start;     // the press, in document pixels
  double_point last;      // the mouse at the previous step
  double_point followed;  // constrained: the total movement, or the other dimension's change, so far
};
frame_drag begin_frame_drag(int16_t handle, double_point start, double aspect, bool constrain, bool from_centre);
// One step of the drag to the mouse (document pixels): the corners move, the midpoints follow.
void frame_drag_step(frame_drag* drag, scale_frame* frame, double_point mouse);

// A percentage brought back into the range after an edge drag: below 0.1 it becomes 5.0, above
// 1000 it becomes 1000.0. True when it was changed.
bool correct_edge_percentage(double* percentage);
