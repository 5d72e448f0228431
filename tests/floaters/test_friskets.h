// Rectangle friskets for the floater tests, kept apart from the layer tree's headers (which
// name the frisket flags their own way).
#pragma once

#include <cstdint>

#include "shell/rects.h"
#include "shell/rings.h"

// The image record frees frisket rings through the friskets' own code.
void install_test_friskets();
// Appends a rectangle frisket (pixels) to the ring; active or not, with a feather in pixels.
ring_node* add_rect_frisket(ring_node* ring, double left, double top, double right, double bottom, bool active,
                            double feather = 0);
bool frisket_is_active_flag(ring_node* frisket);
bool frisket_is_selected_flag(ring_node* frisket);
long_rect frisket_bounds_of(ring_node* frisket);
