// Frisket mask upkeep: the mask byte of an image holds the rendering of its active friskets,
// and every change of friskets ends here to keep the two in step.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// Message of the mask fill's progress report.
constexpr int16_t message_clearing_mask = 80;

// Sets the mask byte to 255 over *r, clipped in place to the image first. False when the row
// buffer cannot be had (nothing is filled); an empty rectangle is filled trivially.
bool fill_mask_rect(image_record* image, Rect* r, uint8_t with_progress);
// Gives the rendered friskets (or an edited mask) of the current document back to 255. False,
// with the flags left set, when the fill fails.
bool clear_frisket_mask();
// Re-renders the current document's active friskets into its mask and sets both frisket modes
// to 2. When the old rendering cannot be cleared the out-of-memory message is shown and the
// friskets are not marked rendered; false then.
bool update_frisket_mask();
// Every frisket of the record loses active; a floater's active friskets become selected.
void deactivate_friskets(image_record* image);
// Every selected plain frisket, at any depth, becomes active and unselected.
void activate_selected_friskets(image_record* image);
// A floater without friskets and without a mask in use gets one active frisket covering it.
void add_floater_rect_frisket(image_record* image, image_record* floater);
// True when every plain frisket of the ring, at any depth, is pending (so for an empty ring).
bool all_friskets_pending(ring_node* ring);
// The union of the bounds of the active plain friskets at any depth; empty when none.
void active_friskets_bounds(ring_node* ring, long_rect* out);

// The stem of new frisket names and their counter, shared with the selection code.
constexpr int16_t frisket_name_stem = 289;
extern int16_t frisket_name_counter;
// The name: the stem followed by the counter, which is incremented.
void next_frisket_name(Str63 name);
