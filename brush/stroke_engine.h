// The stroke engine: turns the samples of one brush stroke into dabs. The caller gives the first
// sample to start_stroke, each following one to stroke_to_point and lifts the pen with
// end_stroke; between samples the engine walks the segment in steps that follow the brush's
// spacing and the dab's extent along the motion, interpolating pressure, tilt, bearing and speed.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"
#include "toolbox/types.h"

struct image_record;

constexpr int16_t stroke_menu_name = 1;  // "Undo Brush Stroke"
constexpr int16_t out_of_memory_message = 11;
// The shortest step between dabs: a brush whose spacing works out at 0 still advances.
constexpr Fixed min_dab_step = 0x1000;  // 1/16 pixel

// Begins a stroke at the first sample, in document coordinates (moved in place into the paint
// image's). From a document window: on_model false, texture none, slot 0; from a model window:
// on_model true with the texture image hit and its slot.
void start_stroke(stroke_sample* sample, bool on_model, image_record* texture, int16_t slot);
// The next sample, in document coordinates (moved in place like the first).
void stroke_to_point(stroke_sample* sample);
// The pen was lifted: deferred copies painted, the last damage drawn, wet paint diffused, the
// mask bookkeeping done.
void end_stroke();

// A stroke built from points rather than from the pen (an outline stroked as a whole): the
// caller sets stroke_state.synthetic_stroke and opens the undo step (begin_stroke_undo) after
// prepare_synthetic_stroke and before the first point; each stroke's points, in document
// coordinates, go to synthetic_stroke_point (first starts a stroke), then
// flush_stroke_damage_if_pending. False from prepare when there is nothing to paint into; a
// cloning brush without a source paints nothing.
bool prepare_synthetic_stroke();
void synthetic_stroke_point(stroke_sample* sample, bool first);

// The stepping itself, in paint-image coordinates: the first dab on the first point, then each
// segment to the next sample.
void stroke_begin(stroke_sample* sample);
void stroke_continue(stroke_sample* sample);

// The length of the dab along the unit motion (ux, uy), in spacings: spacing x |T u| with T the
// stroke's dab transform. A step between dabs is this times the dab's size.
Fixed dab_extent(Fixed ux, Fixed uy);

// Opens the stroke's undo record (into the floater's when the paint image is the document's
// floating selection); the result is also dab_values.undo_on.
bool begin_stroke_undo(int16_t menu_name_id);
// Opens the undo step of a stroke about to paint. False, with message 11 shown and the stroke
// refused, when no step could be had for a document that keeps undo; a document with undo off
// paints without one.
bool open_stroke_undo();

// The current document's floating selection, when its current layer item is one.
image_record* document_floater(image_record* document);
