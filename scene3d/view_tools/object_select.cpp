// The object selection click on a model: the object under the click becomes the selection, or
// with Shift joins it or leaves it; a click on the background without Shift selects nothing.
#include "scene3d/render/render_view.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "shell/main_loop/event_loop.h"

void object_select_click(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  const Point where = event->where;
  const bool inside = where.h >= 0 && where.h < scene->pixel_width && where.v >= 0 && where.v < scene->pixel_height;
  const uint8_t clicked = inside ? scene->view_pixels[int32_t(where.v) * scene->pixel_width + where.h].object : 0;
  const bool shift = event->modifiers & shiftKey;
  if (!shift)
    for (int16_t o = 0; o <= scene->object_count && o < scene_object_capacity; ++o) scene->objects[o].selected = 0;
  if (clicked != 0) scene->objects[clicked].selected = shift ? uint8_t(!scene->objects[clicked].selected) : 1;
  redraw_selection_outline();
  scene_hooks.update_3d_view_controls();
  adjust_program_menus();
}
