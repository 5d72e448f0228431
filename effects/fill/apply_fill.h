// Applying a fill at a point of the fill image: the region chosen by the fill target, filled
// from the fill source. The paint bucket sets the fill state from a click and calls it; a model
// window's fill sets the same state from a click on a texture.
#pragma once

#include <cstdint>

// What a fill covers.
enum : int16_t {
  fill_whole_image = 0,    // the fill image whole (a floater)
  fill_through_mask = 1,   // the side of the mask that was clicked
  fill_flood = 2,          // the connected pixels of the clicked colour (or mask byte)
  fill_flood_by_mask = 3,  // the connected pixels whose mask byte is above 0
  fill_selection_rect = 4, // the selection rectangle, or everything outside it
};
extern int16_t fill_target;

// Fills at the fill-image point (x, y), clamped into the image, by fill_target and the fill source,
// with undo, and redraws what changed. False when nothing was filled: no clone source for a
// clone fill (stop alert 52), no memory (message 11), or a cancelled undo save (no message).
// A flood that overflowed its work stack fills what it found and beeps.
bool apply_fill(int16_t x, int16_t y);
