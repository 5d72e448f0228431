// The brush controls that work without the palettes: the size drag in a document window, the
// digit keys' opacity, and the build of a changed brush.
#pragma once

#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

constexpr double max_dragged_size = 750.0;  // image pixels

// Command-Option drag with the painting tool: an XOR circle follows the mouse from the click;
// at release its radius in image pixels (at most 750) becomes the geometric mean of the
// smallest and largest dab sizes. A click without movement changes nothing.
void track_brush_size_drag(EventRecord* event, image_record* image);
// The size display's centre set from a dab radius in image pixels: the smallest and largest
// sizes follow with their ratio kept.
void set_brush_size_center(double radius);
// A digit key with the painting tool: the opacity (0.1 to 1.0).
void set_opacity_from_key(Fixed value);
// Builds the dab table for the current settings (push button 1, menu 23 item 1, and the
// answer to the painting check's alert 3).
void build_brush_command();
