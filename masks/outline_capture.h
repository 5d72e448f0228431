// The outline capture: the points of a freehand outline collected into the scratch frisket while
// the user drags, each drawn as an XOR dot in the document window.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// Starts a capture in the current document with the window point (16.16) and its value (the
// sample's pressure): the scratch frisket holds that one point.
void begin_outline_capture(frisket_point window_point, uint32_t value);
// Adds a point while a capture runs and holds fewer than scratch_frisket_points.
void add_capture_point(frisket_point window_point, uint32_t value);
// The points captured so far (the scratch frisket's last_point counts them).
int16_t captured_point_count();
// Invalidates the window area of a 16.16 document box, grown by a pixel: what erases the trail.
void invalidate_capture_area(image_record* image, const long_rect& box);
