#include "scene3d/windows/model_backgrounds.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/painting/wrapped_image_rows.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// String list 600: the open dialog's prompts.
enum : int16_t { reflection_prompt = 56, background_prompt = 57 };

// The image file the user picks, read as an image record without a window and linked into the
// documents ring; none when cancelled or unreadable (the reader has said why).
image_record* choose_image(int16_t prompt_item) {
  Str255 prompt;
  GetIndString(prompt, model_strings, prompt_item);
  file_spec_record chosen{};
  if (!scene_hooks.choose_image_file(prompt, &chosen)) return nullptr;
  image_record* image = scene_hooks.open_image_file(chosen, false, false);
  // Held by the scene without a window, but a document all the same (its tiles are the store's).
  if (image && std::find(document_ring.begin(), document_ring.end(), image) == document_ring.end())
    document_ring.push_back(image);
  return image;
}

// A view-sized buffer for scene; none when memory is short.
uint32_t* new_background_buffer(const scene_record* scene) {
  const Size bytes = Size(scene->pixel_width) * scene->pixel_height * 4;
  scene_ensure_memory(bytes);
  return reinterpret_cast<uint32_t*>(NewPtr(bytes));
}

void fill_background_buffer(scene_record* scene) {
  for (int16_t y = 0; y < scene->pixel_height; ++y)
    read_wrapped_image_row(scene->background_image, y, 0, scene->pixel_width,
                           scene->background_buffer + int32_t(y) * scene->pixel_width);
}

void invalidate_view(scene_record* scene) {
  render_hooks.invalidate_window(scene);
}

}  // namespace

void dispose_scene_image(image_record*& image) {
  if (!image) return;
  document_ring.erase(std::remove(document_ring.begin(), document_ring.end(), image), document_ring.end());
  dispose_image_record(image);
  image = nullptr;
}

void load_background_image() {
  scene_record* scene = current_scene();
  if (!scene) return;
  image_record* image = choose_image(background_prompt);
  if (!image) return;
  image->wrap_on = 1;
  image->wrap_kind = 1;
  image->wrap_offset = image->wrap_extra[0] = image->wrap_extra[1] = 0;
  if (!scene->background_buffer) {
    scene->background_buffer = new_background_buffer(scene);
    if (!scene->background_buffer) {
      // The scene keeps its background image, if it had one.
      report_error(background_no_memory_message);
      dispose_scene_image(image);
      return;
    }
  }
  dispose_scene_image(scene->background_image);
  scene->background_image = image;
  fill_background_buffer(scene);
  scene->background_shown = 1;
  scene->background_values[0] = 2;
  scene->background_values[1] = scene->background_values[2] = 0;
  invalidate_view(scene);
}

void load_reflection_image() {
  scene_record* scene = current_scene();
  if (!scene) return;
  image_record* image = choose_image(reflection_prompt);
  if (!image) return;
  dispose_scene_image(scene->reflection_image);
  scene->reflection_image = image;
  invalidate_view(scene);
}

void show_model_background(bool shown) {
  scene_record* scene = current_scene();
  if (!scene || !scene->background_buffer || (scene->background_shown != 0) == shown) return;
  scene->background_shown = shown;
  invalidate_view(scene);
  adjust_program_menus();
}

void rebuild_background_buffer(scene_record* scene) {
  if (scene->background_buffer) DisposePtr(reinterpret_cast<Ptr>(scene->background_buffer));
  scene->background_buffer = new_background_buffer(scene);
  if (!scene->background_buffer) {
    dispose_scene_image(scene->background_image);
    return;
  }
  fill_background_buffer(scene);
}
