// Deferred strokes: a brush that paints several offset copies of the whole stroke records its
// samples while the pen moves (showing them as dots) and paints the copies when it is lifted.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"
#include "toolbox/types.h"

constexpr int16_t recorded_stroke_capacity = 1200;

// Start-up: the recorded-stroke buffer, allocated once. Without it the program cannot go on:
// message 11, then it ends.
void init_stroke_buffer();
// The buffer and its samples, for the copies.
const stroke_sample* recorded_stroke_samples();

// Keeps the sample while there is room; later samples are dropped.
void record_stroke_sample(const stroke_sample* sample);
// Paints bristle_count copies of the recorded stroke, each with a random offset and colour,
// under one undo step.
void render_deferred_stroke();
// Paints one copy: every dab moved by offset (in dab sizes) and painted in colour.
void replay_recorded_stroke(const Fixed offset[2], uint32_t colour);

// A dot at the sample's place in the document window (paint-image coordinates), when it lies in
// the content clear of the scroll bars; the first dot starts the dot bounds.
void draw_deferred_dot(const stroke_sample* sample, bool first);
// Invalidates the dots' bounds, which erases them.
void erase_deferred_dots();
