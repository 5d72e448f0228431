// Frisket selection: which friskets commands act on, their handle marks and window areas.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// Returns a frisket that takes over the visited one's selection, or none.
using selected_frisket_callback = frisket_shape* (*)(frisket_shape* f);

void select_frisket(frisket_shape* f);
// Selects every top-level frisket of the current document (a selected closed compound frisket
// stands for all its members).
void select_all_friskets();
// Every frisket of the current document, at any depth, loses selected.
void deselect_all_friskets();
// Calls back every plain frisket of the current document that counts as selected: its own flag,
// or membership of a selected closed compound frisket.
void for_each_selected_frisket(selected_frisket_callback callback);
// Draws (or, drawn twice, removes) the eight handle marks of every selected frisket.
void toggle_frisket_handles();

// The window area of a frisket; true when there is nothing to show.
bool frisket_window_rect(image_record* image, frisket_shape* f, Rect* out);
void invalidate_frisket(frisket_shape* f);
void invalidate_selected_friskets();
