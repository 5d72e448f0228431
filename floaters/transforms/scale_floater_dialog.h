// Effects > Transform > Scale: the selection floated, then the selected image floater (or the
// selected shapes) scaled by two percentages typed into dialog 96 or set by dragging the handles
// of a frame over the document; a current group with at most one selected item is scaled by one
// percentage instead (dialog 162).
#pragma once

#include <cstdint>

#include "floaters/transforms/scale_frame.h"
#include "toolbox/events/events.h"

struct image_record;

// The two check boxes, on at the start of the program: the frame keeps its proportions, and
// drags move the opposite sides too.
extern bool scale_constrained;
extern bool scale_from_centre;

void scale_floater_command();
void scale_floater_dialog();

// The frame's eight handles and outline in the document's window, drawn by inversion (drawing
// twice erases); redraw_scale_frame draws the running dialog's frame over the current document.
void draw_scale_frame(image_record* document, const scale_frame& frame);
void redraw_scale_frame(EventRecord* event);
// Whether the window point lies on the 5 x 5 handle of the frame point.
bool frame_handle_hit(image_record* document, double_point point, Point window_point);
