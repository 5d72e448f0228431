/*
 * Carries out the lighting menu's commands on the current scene and adds a light from a click on
 * the model view. Each command gets its scene from command_scene, which gives none while a palette
 * is clicked inside a modal dialog. Every change to the lights ends in lighting_changed, which
 * rebuilds the shading, asks for a redraw, tells the lighting palette and marks the scene
 * modified.
 */
#include "scene3d/render/lighting_commands.h"

#include <cmath>

#include "scene3d/render/lighting_sets.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "toolbox/resources.h"

namespace {

// The scene for a lighting command: the current one, unless a palette is being clicked from
// inside a modal dialog.
scene_record* command_scene() {
  if (render_hooks.palette_click_in_modal()) return nullptr;
  return current_scene();
}

// What follows every change of the lights.
void lighting_changed(scene_record* scene) {
  rebuild_shading();
  render_hooks.invalidate_window(scene);
  scene->lighting_changed = 1;
  render_hooks.lighting_controls_changed(scene);
  scene->scene_modified = 1;
}

}  // namespace

void lighting_set_command() {
  scene_record* scene = command_scene();
  // A dialog hook still at its default means no lighting-set dialog is installed, so the command
  // does nothing and reports no change.
  if (!scene || still_default(render_hooks, &render_hooks_table::run_lighting_set_dialog)) return;
  render_hooks.run_lighting_set_dialog();
  lighting_changed(scene);
}

void save_lighting_set_command() {
  if (command_scene()) save_lighting_set();
}

void delete_current_light() {
  scene_record* scene = command_scene();
  // At least two lights are required, so the last remaining light is never deleted.
  if (!scene || !scene->shading_table || scene->light_count < 2) return;
  const int16_t current = scene->current_light;
  if (current < 0 || current >= scene->light_count) return;
  // Later lights shift down one slot. With 3 lights and current 2, the loop does not run, the
  // count drops to 2 and the current index is clamped to 1.
  for (int16_t i = current; i + 1 < scene->light_count; ++i) scene->lights[i] = scene->lights[i + 1];
  --scene->light_count;
  if (scene->current_light >= scene->light_count) scene->current_light = int16_t(scene->light_count - 1);
  lighting_changed(scene);
}

void pick_light_color() {
  scene_record* scene = command_scene();
  if (!scene || !scene->shading_table || scene->light_count < 1) return;
  if (scene->current_light < 0 || scene->current_light >= scene->light_count) return;
  light_record& light = scene->lights[scene->current_light];
  Str255 prompt;
  GetIndString(prompt, 1, 86);
  // Components run 0..1 and are scaled to the picker's 0..65535 and truncated, so 0.5 becomes
  // 32767.
  const RGBColor preset{uint16_t(light.light_color[0] * 65535), uint16_t(light.light_color[1] * 65535),
                        uint16_t(light.light_color[2] * 65535)};
  RGBColor chosen;
  if (!render_hooks.pick_color(prompt, preset, chosen)) return;
  light.light_color[0] = float(chosen.red / 65535.0);
  light.light_color[1] = float(chosen.green / 65535.0);
  light.light_color[2] = float(chosen.blue / 65535.0);
  lighting_changed(scene);
}

bool do_lighting_menu_command(int16_t item) {
  switch (item) {
    case lighting_item_sets: lighting_set_command(); return true;
    case lighting_item_save_set: save_lighting_set_command(); return true;
    case lighting_item_delete_light: delete_current_light(); return true;
    case lighting_item_light_color: pick_light_color(); return true;
    default: return false;
  }
}

vec3 direction_from_preview_point(const scene_record* scene, float px, float py) {
  // The sphere's normal at (px, py) lies at angle a from the view axis, and the light goes at 2a,
  // turned by phi. At the centre the result is view_dir. At r2 = 0.5, a is 45 degrees and the
  // result is camera.right. Points on or past the rim are pulled in to r2 = 0.999.
  float r2 = px * px + py * py;
  if (r2 >= 1) r2 = 0.999f;
  const float a = std::fabs(std::acos(std::sqrt(1 - r2)));
  const float phi = std::atan2(py, px);
  const float s = std::sin(2 * a);
  const camera_record& camera = scene->camera;
  return std::cos(phi) * s * camera.right + std::sin(phi) * s * camera.true_up + std::cos(2 * a) * camera.view_dir;
}

void add_light_at_view_point(Point where) {
  scene_record* scene = current_scene();
  if (!scene || !scene->shading_table || !scene->view_pixels || scene->light_count >= scene->light_limit ||
      scene->light_count >= scene_light_capacity)
    return;
  if (where.v < 0 || where.v >= scene->pixel_height || where.h < 0 || where.h >= scene->pixel_width) return;
  const view_pixel_record& pixel = scene->view_pixels[where.v * scene->pixel_width + where.h];
  if (pixel.object == 0) return;
  // The new light copies the current one; with no light there is nothing to copy.
  if (scene->light_count == 0) return;
  if (scene->current_light < 0 || scene->current_light >= scene->light_count)
    scene->current_light = int16_t(scene->light_count - 1);
  light_record light = scene->lights[scene->current_light];
  light.flags = 0;
  // Dividing by 4096 turns the pixel's stored normal x and y into a point of the unit disc.
  light.direction = direction_from_preview_point(scene, pixel.normal_x / 4096.0f, pixel.normal_y / 4096.0f);
  scene->current_light = scene->light_count;
  scene->lights[scene->light_count++] = light;
  lighting_changed(scene);
}
