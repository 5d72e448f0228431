// The clone source: the image a cloning brush reads, the point of it chosen as the source, the
// offset from a painted point to the point read, and the cross that marks the source on screen
// while a stroke runs. The source lives across strokes and documents until a new one is chosen.
#pragma once

#include <cstdint>

#include "shell/resource_ids.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

extern image_record* clone_source_image;  // none until a source is chosen
extern Point clone_source_point;          // (v, h) in the source image
extern Point clone_offset;                // (v, h), added to the painted point
extern Point clone_offset_base;           // clone_offset without the scatter
extern uint8_t clone_offset_pending;      // the next dab computes the offset from the source point
extern uint8_t clone_offset_zero;         // the source is cloned in place (a pattern)
extern uint32_t last_scatter_tick;        // 0: never drawn
extern Rect clone_rect;                   // the dab rectangle whose source pixels the scratch block holds
extern uint8_t clone_cursor_shown;
extern Point clone_cursor_point;  // window point of the cross


// The Shift-click of the painting tool in a document window (event point local to the current
// document window): the current document becomes the source at that point.
void set_clone_source_point(EventRecord* event);
// The image becomes the source at its point (v, h); the next dab takes its offset from there.
void set_clone_source(image_record* image, Point point);
// The source is image, cloned in place (offset (0, 0)) from the next dab on.
void use_clone_source_in_place(image_record* image);
// A document that is closed stops being the clone source: there is none until one is chosen.
void forget_clone_source(image_record* image);

// Whether the current brush reads the clone source: a cloning method or the clone colour.
bool brush_paints_from_clone_source();

// Computes the offset from the source point on the first dab after a new source. A source
// cloned in place gets the base offset (0, 0); reset_offset also sets clone_offset to it.
void take_pending_clone_offset(Point position, bool reset_offset);
// Draws a new scattered offset, base + (-scatter / 2 .. scatter - 1 - scatter / 2) on each axis,
// when the scatter is on and clone_scatter_ticks have passed since the last draw.
void scatter_clone_offset();

// The source cross (XOR) at an image point of the source image, the previous one erased.
void draw_clone_cursor(int16_t h, int16_t v);
void forget_clone_cursor();
void erase_clone_cursor();
// Whether the display preferences ask for the source cross while painting.
bool clone_cursor_wanted();
