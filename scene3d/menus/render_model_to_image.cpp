/*
 * Renders the current scene into a new untitled image document in its own window, straight or
 * oversampled by a factor that depends on the result's size. It then gives the image 75 pixels per
 * inch in inch units and marks it changed.
 */
#include "scene3d/menus/render_model_to_image.h"

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/dialogs/render_size_dialog.h"
#include "scene3d/render/render_into_image.h"
#include "scene3d/scene.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"

namespace {

constexpr int32_t oversampled_side_limit = 8191;
constexpr float rendered_resolution = 75.0f;

}  // namespace

int16_t oversampling_factor(int16_t width, int16_t height) {
  // For 3000 x 2000, both 4 x 3000 and 3 x 3000 exceed 8191, so the factor is 2. For a width of
  // 5000 even 2 x 5000 does, so the factor is 1 and anti-aliasing is refused.
  int16_t factor = 4;
  while (factor > 0 && (int32_t(factor) * height > oversampled_side_limit || int32_t(factor) * width > oversampled_side_limit))
    --factor;
  return factor;
}

void render_model_to_image(int16_t width, int16_t height, uint8_t colour_option, uint8_t mask_option) {
  if (!current_scene()) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  // new_image takes the height first; the name comes from new_item_name on the default volume.
  image_record* image = new_image(height, width, &name);
  if (!image) {
    SetCursor(&arrow_cursor);
    report_error(no_memory_message);
    return;
  }
  bool rendered;
  if (!colour_option && !mask_option) {
    rendered = render_scene_into_image(image);
  } else {
    const int16_t factor = oversampling_factor(width, height);
    if (factor < 2) report_error(no_memory_message);
    rendered = factor >= 2 && render_scene_oversampled(image, factor, colour_option, mask_option);
  }
  SetCursor(&arrow_cursor);
  if (!rendered) {
    // A failed or cancelled render disposes the new image, so no empty document remains.
    dispose_image_record(image);
    return;
  }
  image->resolution = rendered_resolution;
  image->resolution_unit = resolution_per_inch;
  image->width_unit = image->height_unit = unit_inches;
  image->resolution_display_unit = resolution_per_inch;
  if (!open_image_window(image)) return;
  image->frisket_bytes[0] = image->frisket_bytes[1] = 0;
  image->paper_colour = 0xFFFFFF;
  image->changed = 1;
  adjust_program_menus();
}

void render_model_command() {
  if (current_scene() && render_size_dialog(&last_render_size))
    render_model_to_image(last_render_size.width, last_render_size.height, last_render_size.colour_option,
                          last_render_size.mask_option);
}
