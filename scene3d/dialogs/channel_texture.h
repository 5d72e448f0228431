// Giving one map channel of the selected object its texture, or taking it away: the free slot
// and the lowest free UV set for a channel without one, the new texture image by the chosen
// way, its document window and title, its placement, and the rebuilt view.
#pragma once

#include <cstdint>

#include "scene3d/dialogs/new_textures.h"
#include "scene3d/scene_record.h"

// Rebuilds the current scene's view at the size with the texel coordinates as the slots now
// give them, re-renders it and marks the texture bands of the current map channel again; false
// when the view could not be rebuilt (it is then unchanged).
bool rebuild_scene_view(int16_t width, int16_t height);

// The lowest UV set 0..4 that no channel of the object uses; -1 when all five are used.
int16_t lowest_free_uv_set(const object_record& object);
// The first slot of the scene with no image; -1 when all are taken.
int16_t first_free_texture_slot(const scene_record& scene);

// The document windows of textures, which are built above the scene: open makes the image's
// window (on failure the image is disposed of), close closes its document (false when the user
// kept it open).
struct texture_windows {
  bool (*open)(image_record* image);
  bool (*close)(image_record* image);
};

// Carries out the request for the channel of the current scene's selected object. An image file
// is asked for before the old texture is let go, so that cancelling it keeps the old texture;
// a copy of the channel's own texture changes nothing. True when the channel's texture was
// removed or set.
bool set_channel_texture(int16_t channel, const texture_request& request, const texture_windows& windows);
