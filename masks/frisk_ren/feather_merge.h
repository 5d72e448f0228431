// The merge of a feathered frisket: its blurred mask, drawn alone on a scratch grid, combined
// into the image's mask.
#pragma once

#include "masks/frisk_ren/mask_runs.h"
#include "masks/frisket_records.h"

// The mask byte m after the scratch mask byte s (255 - s is the blurred coverage).
uint8_t merged_mask(uint8_t m, uint8_t s, bool inverted);
// Merges the scratch mask into the image's over r (inside both); false, with nothing merged,
// when its row buffers cannot be had.
bool merge_feathered_mask(const mask_rows& scratch, const mask_rows& image, const Rect& r, const frisket_shape* f);
