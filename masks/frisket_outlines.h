// Frisket outlines over the document view: the moving dashed outlines of the active friskets,
// and the XOR outlines and rectangle that follow a dragged floater.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// The marquee animation flips it between steps: set, the outline colour is the foreground.
extern bool frisket_marquee_phase;
// A pass that takes this many ticks marks the record's outlines as slow.
constexpr uint32_t slow_outline_ticks = 16;
// An interruptible pass looks for waiting input after this many points.
constexpr int16_t outline_points_between_checks = 25;

// One step of the moving outlines of every active frisket of the record, displaced by (dx, dy)
// whole pixels, in the current document's window with the pen pattern already set.
void draw_frisket_marquee(image_record* image, int16_t dx, int16_t dy, uint8_t interruptible);
// The XOR outlines of the ring's active plain friskets displaced by (dx, dy) 16.16; drawn twice
// they are gone.
void xor_frisket_outlines(ring_node* ring, Fixed dx, Fixed dy);
// The XOR outline of the image rectangle moved by (dx, dy), each rounded to whole pixels.
void xor_moved_rect(const Rect* r, Fixed dx, Fixed dy);
