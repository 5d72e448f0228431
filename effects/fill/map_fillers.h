// The fillers over the flood fill's map: each run of marked pixels of the filled bounds gets the
// fill source, and the fill outside a selection rectangle. Each saves for undo first (menu-name
// id 117) and answers false when its rows cannot be had (nothing saved) or the save was
// cancelled (progress.cancelled then stays set).
#pragma once

#include "toolbox/types.h"

constexpr int16_t bucket_undo_name = 117;

// The colour bytes of the marked pixels become the source's; mask bytes stay.
bool fill_marked_pixels();
// The mask bytes of the marked pixels become the luminance of the source.
bool fill_marked_mask();
// The marked pixels get the source colour scaled by their mask byte.
bool fill_marked_by_mask();
// Every pixel of the fill image outside the rectangle gets the source's colour.
bool fill_outside_rect(const Rect& rect);
