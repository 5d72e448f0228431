// From a point of a model's view to the texture point it shows on the current map channel,
// through the view-pixel buffer. Each answers false, touching none of its outs, while no map
// channel is chosen. The view's pixels are 0..pixel_width - 1 by 0..pixel_height - 1, the model
// window's port rectangle.
#pragma once

#include "scene3d/scene_record.h"
#include "toolbox/types.h"

struct image_record;

// A 16.16 view point (x, y) to a 16.16 texture point (u, v), interpolated between the four view
// pixels around it and unwrapped across the texture's seams; unclamped, so it may lie outside
// the image. point and texture_point may be the same storage.
bool screen_to_texture_subpixel(const scene_record* scene, const int32_t point[2], int32_t texture_point[2],
                                image_record** image, int16_t* slot);
// An integer view point (clamped to the view) to the texel its pixel shows, rounded and clamped
// to the image. On the background or an object without a texture: false, no image, slot -1.
bool screen_to_texture(const scene_record* scene, Point point, Point* texel, image_record** image, int16_t* slot);
// An integer view point to its pixel's own 16.16 texture point, neither rounded nor clamped.
bool screen_to_texture_nearest(const scene_record* scene, Point point, int32_t texture_point[2], image_record** image,
                               int16_t* slot);
