// The paint bucket: a click in the current document fills the region it chooses by the
// selection and the bucket's mode; a flood first follows a drag that limits it to a rectangle
// centred on the click (or, with Control, widens the colour range), and fills on release.
#pragma once

#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"

constexpr int16_t message_mask_not_shown = 311;
// A dragged rectangle smaller than this on either side leaves the flood unlimited.
constexpr int16_t bucket_least_limit = 16;

// The click (the event point local to the document's window); true when the drag and release
// that follow belong to the bucket.
bool bucket_fill(EventRecord* event, image_record* image);
// The bucket's target in the document (the fill state's document and fill image, fill_target and
// the limits): false, after message 311 for a mask fill with no mask shown, when there is nothing
// to fill (a group, a shape that renders nothing, a reference floater that stays one).
bool choose_fill_target(image_record* document);
// The colour range widened by the fill image's pixel (with_centre) and by each of its four
// neighbours inside the image.
void widen_fill_range_around(Point p, bool with_centre);
bool bucket_tracking();
void bucket_tool_drag();
void bucket_tool_up();

// The bucket's tool letter and its work in document windows.
void install_bucket_tool();

// The rectangle a drag from the click to the pointer shows: centred on the click, reaching the
// pointer (fill-image coordinates, bottom and right exclusive).
Rect dragged_limit_rect(Point click, Point pointer);
// The flood's limits from the last dragged rectangle: the whole image when it is narrower or
// lower than 16 pixels, else the rectangle clamped to the image.
Rect flood_limits(const Rect& dragged, const image_record* image);
