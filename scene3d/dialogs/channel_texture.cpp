#include "scene3d/dialogs/channel_texture.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "scene3d/camera.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/dialogs/texture_placement.h"
#include "scene3d/dialogs/texture_placement_dialog.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "toolbox/windows.h"

namespace {

// With linked placements: the placement of another textured channel of the object (the last
// one found); false when there is none.
bool copy_linked_placement(scene_record* scene, const object_record& object, int16_t channel, texture_slot& slot) {
  bool copied = false;
  for (int16_t other = 0; other < map_channels; ++other) {
    const int16_t source = object.channel_slot[other];
    if (other == channel || source < 0 || !scene->texture_slots[source].image) continue;
    copy_placement(slot, scene->texture_slots[source]);
    copied = true;
  }
  return copied;
}

// The placement the dialog offers first, laid before it is shown so that the texture covers
// the object once even when the dialog cannot be made; then the dialog, which cannot be
// cancelled here.
void place_new_texture(int16_t channel, int16_t object) {
  if (place_texture_by_default(channel, object)) texture_placement_dialog(channel, 0);
}

// The image of a choice that makes one: an image file (asked for here), a copy of a document,
// or a blank, pattern or paper image; none when there is none.
image_record* make_texture(int16_t channel, const texture_request& request) {
  switch (request.choice) {
    case open_file_choice: {
      file_spec_record spec = {};
      if (!scene_hooks.choose_image_file(reinterpret_cast<const unsigned char*>(""), &spec)) return nullptr;
      return scene_hooks.open_image_file(spec, false, false);
    }
    case copy_document_choice: return request.document ? copy_document_texture(request.document) : nullptr;
    case blank_image_choice:
    case pattern_image_choice:
    case paper_image_choice: return new_filled_texture(channel, request);
    default: return nullptr;
  }
}

}  // namespace

bool rebuild_scene_view(int16_t width, int16_t height) {
  if (!resize_scene_view(width, height)) return false;
  render_scene_view(1);
  scene_record* scene = current_scene();
  scene->band_slot = -1;
  int16_t object = 0;
  if (current_map_channel >= 0 && selected_object(&object)) {
    const int16_t slot = scene->objects[object].channel_slot[current_map_channel];
    if (slot >= 0) scene_hooks.mark_visible_texture_bands(slot);
  }
  return true;
}

int16_t lowest_free_uv_set(const object_record& object) {
  for (int16_t set = 0; set < map_channels; ++set)
    if (std::find(std::begin(object.channel_uv_set), std::end(object.channel_uv_set), set) ==
        std::end(object.channel_uv_set))
      return set;
  return -1;
}

int16_t first_free_texture_slot(const scene_record& scene) {
  for (int16_t slot = 0; slot < scene_texture_slots; ++slot)
    if (!scene.texture_slots[slot].image) return slot;
  return -1;
}

bool set_channel_texture(int16_t channel, const texture_request& request, const texture_windows& windows) {
  scene_record* scene = current_scene();
  int16_t object = 0;
  const int16_t choice = request.choice;
  if (!scene || channel < 0 || channel >= map_channels || !selected_object(&object)) return false;
  object_record& chosen = scene->objects[object];
  int16_t slot = chosen.channel_slot[channel];
  image_record* old_image = slot >= 0 ? scene->texture_slots[slot].image : nullptr;
  if (choice == copy_document_choice && request.document == old_image) return false;
  // A channel without a slot needs a free slot and a free UV set.
  const int16_t uv_set = slot < 0 ? lowest_free_uv_set(chosen) : chosen.channel_uv_set[channel];
  if (slot < 0 && ((slot = first_free_texture_slot(*scene)) < 0 || uv_set < 0)) return false;

  // The new image next: a file not chosen or not read, or too little memory, leaves the
  // channel with the texture it had.
  image_record* image = nullptr;
  if (choice != remove_texture_choice && !(image = make_texture(channel, request))) return false;
  const bool old_had_window = old_image && old_image->window;
  if (old_had_window && !windows.close(old_image)) {
    if (image) dispose_image_record(image);
    return false;
  }
  if (chosen.channel_slot[channel] < 0) {
    chosen.channel_slot[channel] = slot;
    chosen.channel_uv_set[channel] = uv_set;
    scene->texture_slots[slot].projection = uint16_t(scene->default_projection);
  }
  texture_slot& texture = scene->texture_slots[slot];

  if (choice == remove_texture_choice) {
    texture.image = nullptr;
    chosen.channel_slot[channel] = -1;
    chosen.channel_uv_set[channel] = -1;
    scene->scene_modified = 1;
    scene_hooks.update_3d_view_controls();
    if (auto* window = reinterpret_cast<WindowPtr>(scene->window)) {
      SetPort(window);
      InvalRect(&window->portRect);
    }
    return true;
  }

  // A window that cannot be opened takes the image with it.
  if ((old_had_window || !old_image) && !image->window && !windows.open(image)) image = nullptr;
  if (!image) {
    texture.image = nullptr;
    chosen.channel_slot[channel] = -1;
    chosen.channel_uv_set[channel] = -1;
    return false;
  }
  if (!image->wrap_on) {
    image->wrap_on = 1;
    image->wrap_kind = 1;
    image->wrap_offset = 0;
    image->changed = 1;
  }
  texture.image = image;
  scene_hooks.set_texture_window_title(image);
  if (!(model_preferences.linked_placements && copy_linked_placement(scene, chosen, channel, texture)))
    place_new_texture(channel, object);
  scene->scene_modified = 1;
  rebuild_scene_view(scene->pixel_width, scene->pixel_height);
  scene_hooks.update_3d_view_controls();
  return true;
}
