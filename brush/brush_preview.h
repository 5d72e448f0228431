// The brush palette's preview of the current brush (rect program 9) and its angle dial (masked
// object 4): what the preview shows at a document's zoom, and where the dial's angle and marker
// lie.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Whether the preview shows the real dab (set) or the outline of the brush's sizes (clear). A
// click in the preview flips it; capturing a dab sets it.
extern uint8_t preview_shows_dab;

// Window pixels per image pixel at a zoom index (-8 to 8); index 0 gives 1.0.
Fixed preview_scale_of_zoom(int16_t zoom_index);
// The scale of the current document's zoom, 1.0 with no document.
Fixed current_preview_scale();

// Draws the current brush into a block of 32-bit pixels (rows row_bytes apart), each a grey
// 0x00gggggg on white: a one-pixel dab as its centre pixel; with preview_shows_dab the dab itself
// at the mean size; else the outline of the minimum and maximum sizes, black inside the minimum,
// mid-grey up to the maximum, with a one-pixel ramp at each edge.
void draw_brush_preview(uint32_t* pixels, int height, int width, int row_bytes, Fixed scale);

// The dial's angle of a point: counter-clockwise from the right about the dial's centre, 0 to a
// full turn.
Fixed angle_dial_angle(const Rect& dial, Point where);
// Where the marker's centre goes for the current angle: 11 pixels inside the dial's edge.
Point angle_marker_centre(const Rect& dial, Fixed angle);
