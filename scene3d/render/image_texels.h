// Textures read from image records: an image's size, wrap setting and display flags, its tile
// grids read through the pixel rows, its visible layer items (image floaters, and shapes from
// their cached fill and stroke images) composited over the texels and wet paint blended, as
// the document window shows them.
#pragma once

#include "scene3d/render/texel_source.h"

// The texel source of an image record; false for none.
bool image_texel_source(image_record* image, texel_source& source);
