// The question whether a record has a selection, apart from selection_state, whose name the
// menus' record of the selection shares.
#pragma once

#include <cstdint>

struct image_record;

// Whether the record has a selection, without changing it: false for none, for a record that is
// not an image, and when nothing is selected and the friskets do not select; marquee and
// floating say which kind (see selection_state.h).
bool selection_state_of(image_record* record, uint8_t* marquee, uint8_t* floating);
