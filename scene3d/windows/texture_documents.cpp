// A document that is a model's texture, closed by the Close command: stop alert 600 asks, then
// every slot that holds the image is emptied (and the objects' channels that named such a slot
// let go of it) before the image is freed, and the models that showed it are drawn again.
#include "imagestore/windows/document_window_neighbours.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_windows.h"
#include "shell/messages.h"

namespace {

constexpr int16_t texture_close_alert = 600;
constexpr int16_t keep_texture = 2;

// Empties the scene's slots that hold the image; true when there was one.
bool empty_slots_of(scene_record* scene, const image_record* image) {
  bool emptied = false;
  for (int16_t s = 0; s < scene_texture_slots; ++s) {
    if (scene->texture_slots[s].image != image) continue;
    scene->texture_slots[s].image = nullptr;
    for (int16_t o = 0; o <= scene->object_count && o < scene_object_capacity; ++o)
      for (int16_t& slot : scene->objects[o].channel_slot)
        if (slot == s) slot = -1;
    emptied = true;
  }
  return emptied;
}

bool release_texture_document(image_record* image) {
  if (!image_used_as_texture(image)) return true;
  if (show_stop_alert(texture_close_alert) == keep_texture) return false;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    scene_record* scene = reinterpret_cast<scene_record*>(node);
    if (!empty_slots_of(scene, image)) continue;
    scene->band_slot = -1;
    scene->scene_modified = 1;
    render_hooks.invalidate_window(scene);
  }
  scene_hooks.update_3d_view_controls();
  return true;
}

}  // namespace

void install_texture_documents() { document_hooks.release_texture = release_texture_document; }
