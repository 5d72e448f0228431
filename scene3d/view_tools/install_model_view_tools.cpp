// The tools of a model window that work on its view, its objects and its lights, with their
// letters and cursors.
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/tool_registry.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/scene.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/view_tools/point_info_dialog.h"
#include "scene3d/windows/model_windows.h"
#include "shell/resource_ids.h"

namespace {

constexpr tool_entry model_tool_letters[] = {
    {model_tool_9, 'o', tool_window::model_in_front},
    {model_tool_12, 'i', tool_window::model_in_front},
};

bool zoom_click(EventRecord* event) {
  model_zoom_click(event);
  return false;
}

int16_t zoom_cursor(EventModifiers modifiers) {
  return (modifiers & optionKey) ? magnifier_out_cursor : magnifier_in_cursor;
}

bool pan_click(EventRecord* event) {
  pan_tool_drag(event);
  return false;
}

// A turn made with the trackball tool itself changes the model; one made with the space bar
// held only looks at it from elsewhere.
bool trackball_click(EventRecord* event) {
  trackball_rotate(event);
  if (scene_record* scene = current_scene(); scene && current_tool == rotation_tool) scene->scene_modified = 1;
  return false;
}

// Command alone also picks a colour; Command with Shift tells what the clicked pixel shows.
bool object_tool_click(EventRecord* event) {
  const bool command = event->modifiers & cmdKey, shift = event->modifiers & shiftKey;
  if (command && shift) {
    point_info_dialog(event->where);
    return false;
  }
  const bool picking = command && model_window_hooks.pick_color_on_model(event);
  object_select_click(event);
  return picking;
}

bool light_click(EventRecord* event) {
  add_light_at_view_point(event->where);
  return false;
}

}  // namespace

void install_model_view_tools() {
  register_tools(model_tool_letters);
  register_model_tool(magnifier_tool, {.click = zoom_click, .cursor = zoom_cursor});
  register_model_tool(grabber_tool, {.click = pan_click, .cursor = answers<int16_t{grabber_cursor}>});
  register_model_tool(rotation_tool, {.click = trackball_click, .cursor = answers<int16_t{rotation_cursor}>});
  register_model_tool(model_tool_9, {.click = object_tool_click});
  register_model_tool(model_tool_12, {.click = light_click, .cursor = answers<int16_t{light_cursor}>});
}
