// Giving one map channel of the selected object its texture, or taking it away: the free slot
// and the lowest free UV set for a channel without one, the new texture image by the chosen
// way, its document window and title, its placement, and the rebuilt view.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"

struct image_record;

enum channel_texture_choice : int16_t {
  remove_texture_choice = 0,
  copy_document_choice = 1,
  open_file_choice = 2,
  blank_image_choice = 3,
  pattern_image_choice = 4,
  paper_image_choice = 5,
};

constexpr int16_t texture_size_limit = 4096;  // sides run from 1 to 4095

// Rebuilds the current scene's view at the size with the texel coordinates as the slots now
// give them, re-renders it and marks the texture bands of the current map channel again; false
// when the view could not be rebuilt (it is then unchanged).
bool rebuild_scene_view(int16_t width, int16_t height);

// The lowest UV set 0..4 that no channel of the object uses; -1 when all five are used.
int16_t lowest_free_uv_set(const object_record& object);
// The first slot of the scene with no image; -1 when all are taken.
int16_t first_free_texture_slot(const scene_record& scene);

// An untitled opaque image of the size: black for the glow channel (4), white for the others.
// None when memory is short.
image_record* new_blank_texture(int16_t channel, int16_t height, int16_t width);

// The document windows of textures, which are built above the scene: open makes the image's
// window (on failure the image is disposed of), close closes its document (false when the user
// kept it open).
struct texture_windows {
  bool (*open)(image_record* image);
  bool (*close)(image_record* image);
};

// Carries out the choice for the channel of the current scene's selected object (blank images
// of height x width). An image file is asked for before the old texture is let go, so that
// cancelling it keeps the old texture. True when the channel's texture was removed or set.
bool set_channel_texture(int16_t channel, int16_t choice, int16_t height, int16_t width, const texture_windows& windows);
