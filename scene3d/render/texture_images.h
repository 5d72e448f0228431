// The renderer's view of an image record: its texel source.
#pragma once

#include "scene3d/render/texel_source.h"

// Fills source for image; false when there is no image.
bool texture_texels(image_record* image, texel_source& source);
