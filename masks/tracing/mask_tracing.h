// Mask tracing: the mask byte of an image followed at the level 128 and turned back into
// friskets, and the bookkeeping every command that changes a mask goes through.
//
// A trace makes one compound frisket whose members are the closed contours, born pending and
// active: they show as outlines but are not rendered until something accepts them, and the next
// trace removes whatever is still pending. A contour inside another is that one's hole, so the
// traced friskets give back the mask they came from.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Traces the mask of the image inside r (clipped to the image) into a new compound frisket at
// the end of its ring. 1 on completion; 0, with nothing changed, when the row buffers or the
// compound record cannot be had. Message 296 when contours were lost for want of memory.
uint8_t trace_mask(image_record* image, const Rect& r);
// Frees every pending plain frisket of the ring (members included), then every compound
// frisket left without members.
void remove_stale_traced_friskets(image_record* image);
// Records that the mask changed inside the rectangle and traces it again when the outlines
// are on show.
void mask_changed(image_record* image, const Rect& changed);

constexpr int16_t message_tracing_mask = 295;
constexpr int16_t message_tracing_ran_out = 296;
