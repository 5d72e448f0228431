/*
 * Redraws the model view during a camera drag by the drag draw mode, read once when the drag
 * starts. Modes 1 to 4 draw a wireframe preview at each step, and other modes rasterize, shade and
 * show the view pixels. The constructor starts the preview or switches to the quick render
 * procedure, and step draws each frame. finish must follow the last step: it ends the preview,
 * brings back the outlined procedure, redraws in full and marks the texture bands again.
 */
#include "scene3d/view_tools/drag_display.h"

#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_view.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"
#include "scene3d/wireframe/wireframe_preview.h"

namespace {

enum : int16_t { full_render_mode = 5, quick_render_mode = 6 };

// A mode outside 1..6 is neither preview nor quick: it redraws in full at each step and again in
// finish.
bool is_preview_mode(int16_t mode) { return mode >= 1 && mode <= 4; }

// The wireframe style of preview modes 1 to 4, and whether the mode fades with depth.
constexpr uint8_t preview_styles[4] = {wireframe_thin, wireframe_thin_depth, wireframe_thick, wireframe_thick_depth};
bool is_depth_cued(int16_t mode) { return mode == 2 || mode == 4; }

// The view pixels drawn again for the camera, shaded and shown.
void redraw_view_pixels(scene_record* scene) {
  clear_and_rasterize_scene();
  rebuild_shading();
  render_view();
}

}  // namespace

// The mode is kept in mode_, so finish undoes what this constructor set up even if the preference
// changes mid-drag.
drag_display::drag_display(scene_record* scene) : scene_(scene), mode_(model_preferences.drag_draw_mode) {
  if (mode_ == quick_render_mode) set_view_render_proc(scene_, render_quick);
  if (is_preview_mode(mode_)) {
    // Modes without depth cueing pass a 0..0 range.
    float lowest = 0, highest = 0;
    if (is_depth_cued(mode_)) preview_depth_range(&lowest, &highest);
    begin_wireframe_preview(lowest, highest);
  }
}

void drag_display::step() {
  if (is_preview_mode(mode_))
    draw_wireframe_preview(preview_styles[mode_ - 1]);
  else
    redraw_view_pixels(scene_);
}

void drag_display::finish() {
  // In full render mode each step already rendered the final camera, so no further redraw is made.
  if (mode_ != full_render_mode) {
    if (is_preview_mode(mode_)) end_wireframe_preview();
    if (mode_ == quick_render_mode) set_view_render_proc(scene_, render_outlined);
    redraw_view_pixels(scene_);
  }
  // The band slot is reset, and visible bands are marked again only when a map channel is chosen
  // and the selected object has a texture slot in it.
  scene_->band_slot = -1;
  int16_t object;
  if (current_map_channel != -1 && selected_object(&object)) {
    const int16_t slot = scene_->objects[object].channel_slot[current_map_channel];
    if (slot != -1) mark_visible_texture_bands(slot);
  }
}
