// The zoom tool on a model: a click zooms in by two about the clicked point (Option out), a drag
// of at least marquee_threshold pixels frames a marquee that then fills the view.
#include <algorithm>
#include <cstdlib>

#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/windows/model_windows.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr float zoom_factor = 2;

struct marquee_state {
  Point anchor;
  Rect frame;
  bool started;  // the mouse went marquee_threshold pixels away once
  bool shown;
};

Rect spanned(Point a, Point b) {
  return Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

bool same_rect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// XOR frame in grey: drawn twice it is gone.
void toggle_frame(marquee_state& state) {
  PenNormal();
  PenPat(&qd.gray);
  PenMode(patXor);
  FrameRect(&state.frame);
  PenNormal();
  state.shown = !state.shown;
}

void track_marquee(marquee_state& state) {
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    if (!state.started && std::abs(now.h - state.anchor.h) < marquee_threshold &&
        std::abs(now.v - state.anchor.v) < marquee_threshold)
      continue;
    state.started = true;
    const Rect frame = spanned(state.anchor, now);
    if (state.shown && same_rect(frame, state.frame)) continue;
    if (state.shown) toggle_frame(state);
    state.frame = frame;
    toggle_frame(state);
  }
  if (state.shown) toggle_frame(state);
}

void set_view_width(scene_record* scene, float width) {
  scene->view_width = width;
  scene->view_height = width * float(scene->pixel_height) / float(scene->pixel_width);
}

}  // namespace

vec3 view_pixel_world_point(const scene_record* scene, float h, float v) {
  const camera_record& camera = scene->camera;
  return camera.pixel_origin + h * camera.column_step + v * camera.row_step;
}

void zoom_model_camera_at(scene_record* scene, Point where, bool out) {
  const vec3 p = view_pixel_world_point(scene, where.h, where.v);
  vec3& eye = scene->camera.eye;
  if (out) {
    eye = 2.0f * eye - p;
    set_view_width(scene, scene->view_width * zoom_factor);
  } else {
    eye = 0.5f * (eye + p);
    set_view_width(scene, scene->view_width / zoom_factor);
  }
}

void zoom_model_camera_to(scene_record* scene, const Rect& marquee) {
  const vec3 a = view_pixel_world_point(scene, marquee.left, marquee.top);
  const vec3 b = view_pixel_world_point(scene, marquee.right, marquee.bottom);
  scene->camera.eye = 0.5f * (a + b);
  const float fw = float(marquee.right - marquee.left) / float(scene->pixel_width);
  const float fh = float(marquee.bottom - marquee.top) / float(scene->pixel_height);
  set_view_width(scene, scene->view_width * std::max(fw, fh));
}

void redraw_model_view(scene_record* scene) {
  // The view keeps its size and axes: only the steps follow the new eye and width.
  update_view_steps(scene);
  clear_and_rasterize_scene();
  render_scene_view(1);
}

void model_zoom_click(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  marquee_state state{event->where, {}, false, false};
  const bool out = event->modifiers & optionKey;
  if (!out) track_marquee(state);
  // A marquee dragged back onto its corner has no size to zoom to: it counts as a click.
  if (state.started && (state.frame.right > state.frame.left || state.frame.bottom > state.frame.top))
    zoom_model_camera_to(scene, state.frame);
  else
    zoom_model_camera_at(scene, event->where, out);
  redraw_model_view(scene);
}
