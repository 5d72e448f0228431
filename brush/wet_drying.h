// Drying the wet layer: its paint is composited into the canvas through the density tables,
// in the strength the wet-paint curve gives each pixel's top byte, and the layer is emptied.
#pragma once

#include <cstdint>

struct image_record;

enum wet_dry_mode : int16_t {
  wet_dry_plain = 0,       // no undo: the wet paint is gone
  wet_dry_own_undo = 1,    // opens its own undo step (the Dry command)
  wet_dry_caller_undo = 2  // inside the undo step the caller has just opened
};

// Nothing when the image has no wet layer or it holds no paint. With an undo step the canvas
// tiles are saved into it and it keeps the wet paint, so that undo brings both back. False
// when the undo step could not be opened (nothing dried).
bool dry_wet_layer(image_record* image, wet_dry_mode mode);
