// The selection tool (tool 6): the rectangular marquee dragged out, resized by a corner or handed
// to the floater adjuster when pressed inside; the oval sub-mode; the visible area selected.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"

struct image_record;

// The press of tool 6 in the current document's window (the event point local to it): the
// result of the adjuster when the press is handed to it, else 0.
int16_t rect_marquee_click(EventRecord* event);
// The press of tool 6 in its oval sub-mode: the oval rubber band; 0.
int16_t oval_marquee_click(EventRecord* event);
// The selection becomes the part of the image that the window shows (the whole image in a
// turned view).
void select_view_area(image_record* document);
// The cursor of tool 6 over the current document's window with these modifiers.
int16_t selection_tool_cursor(EventModifiers modifiers);
