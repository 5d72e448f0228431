// Capture: a new paper from the grey of a rectangle of a document, cross-faded at its right and
// bottom edges into its left and top ones so that it tiles without a seam.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// The grain paper of rect (document pixels, inside the image) with a cross-fade `fade` pixels
// wide, lowered to half the width or height where it would not fit. The paper is fade pixels
// narrower and shorter than the rectangle. None when memory is short or the rectangle empty.
Handle capture_paper(image_record* document, const Rect& rect, int16_t fade);
