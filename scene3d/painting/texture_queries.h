// What the rest of the program asks about images and open models: whether an image is a
// texture, on which map channel, whether a scene holds it at all; and the texel extents and
// offsets of one texture slot's visible pixels that the texture dialogs work with.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

struct image_record;

// The first texture slot of scene holding image; -1 when none does.
int16_t texture_slot_of_image(const scene_record* scene, const image_record* image);
// Some texture slot of some open scene holds the image.
bool image_used_as_texture(const image_record* image);
// The map channel (0..4) through which the first scene holding the image uses it; -1 when no
// scene is current or no object uses it.
int16_t texture_channel_of_image(const image_record* image);
// Some open scene holds the image as a texture, a background or a reflection image; false with
// no image or no current scene.
bool image_belongs_to_scene(const image_record* image);

// Over the current scene's view pixels that show slot through channel: the 16.16 extent
// {min u, min v, max u, max v} of their texel points, left as the caller set it when no pixel
// shows the slot. reproject_slot_extent first projects the texel
// points of a projected (not mesh) slot again from the pixels' surface points.
void reproject_slot_extent(int16_t channel, int16_t slot, int32_t extent[4]);
void visible_texel_extent(int16_t channel, int16_t slot, int32_t extent[4]);
// Moves the texel points of those pixels by -(du, dv) (16.16); the band tables become stale.
void shift_slot_uvs(int16_t channel, int16_t slot, int32_t du, int32_t dv);
