/*
 * Drives File > New Model through the three dialogs, each seeded from and writing back to the kept
 * last_* answers. Because of this, a cancel at a later step still keeps what the earlier steps
 * confirmed. kept_sizes picks the chosen kind's size array, and build_primitive hands it to that
 * kind's builder with the view size and detail. After a build, the scene is rendered and the view
 * and lighting controls are refreshed before it is marked modified.
 */
#include "scene3d/dialogs/new_model_command.h"

#include "scene3d/camera.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/scene_record.h"
#include "scene3d/scene_hooks.h"

namespace {

// An unknown kind gives null, which ends the command before any size dialog.
Fixed* kept_sizes(int16_t kind) {
  switch (kind) {
    case box_kind: return last_box_size;
    case sphere_kind: return last_sphere_size;
    case cylinder_kind: return last_cylinder_size;
    case cone_kind: return last_cone_size;
    case frustum_kind: return last_frustum_size;
    default: return nullptr;
  }
}

// s holds three sizes for a box or frustum, two for a cylinder or cone and one for a sphere; the
// box builder takes no detail.
bool build_primitive(int16_t kind, const Fixed* s, int16_t width, int16_t height, int16_t detail) {
  switch (kind) {
    case box_kind: return new_box_model(s[0], s[1], s[2], width, height);
    case sphere_kind: return new_sphere_model(s[0], width, height, detail);
    case cylinder_kind: return new_cylinder_model(s[0], s[1], width, height, detail);
    case cone_kind: return new_cone_model(s[0], s[1], width, height, detail);
    case frustum_kind: return new_frustum_model(s[0], s[1], s[2], width, height, detail);
    default: return false;
  }
}

}  // namespace

bool new_model_command() {
  if (!primitive_kind_dialog(&last_model_kind)) return false;
  Fixed* sizes = kept_sizes(last_model_kind);
  if (!sizes || !primitive_size_dialog(last_model_kind, sizes, &last_mesh_detail)) return false;
  if (!view_size_dialog(&last_view_size[0], &last_view_size[1])) return false;
  if (!build_primitive(last_model_kind, sizes, last_view_size[0], last_view_size[1], last_mesh_detail)) return false;
  render_scene_view(0);
  scene_hooks.update_3d_view_controls();
  scene_hooks.update_lighting_controls();
  if (scene_record* scene = current_scene()) scene->scene_modified = 1;
  return true;
}
