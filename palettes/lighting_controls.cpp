/*
 * Connects the lighting page's controls to the current scene. register_lighting_controls enters
 * the sliders, check boxes, preview object and buttons in the palette control tables, and installs
 * hooks so the scene and renderer can call back. Slider values live in one array where each second
 * intensity or highlight-size slider shares its partner's slot. Every lighting change sets
 * scene->lighting_changed. refresh_lighting_preview renders the sphere only while that flag is
 * set, clears it, then repaints. Clicks on the sphere pick and drag a light's marker or add a
 * light, and update_lighting_controls reloads every control from the scene, or zeroes them when
 * there is none.
 */
#include "palettes/lighting_controls.h"

#include <cmath>

#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/object_looks.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/lighting_palette.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/scene_hooks.h"
#include "shell/pixel_maps.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t preview_object = 7;
constexpr int16_t unlit_box = 22, markers_box = 23;
constexpr int16_t lighting_sliders[] = {intensity_slider,      second_intensity_slider, highlight_size_slider,
                                        second_highlight_size_slider, lighting_scale_slider, ambient_slider,
                                        preview_brightness_slider};
// A click becomes a drag once the mouse moves 2 or more pixels along either axis; smaller wobbles
// leave it a plain pick.
constexpr int16_t drag_threshold = 2;
constexpr int16_t sets_button = 57, save_set_button = 58, delete_light_button = 59, light_colour_button = 60;

// The sliders' values, by number; the two intensity sliders share one, as do the two
// highlight-size sliders, so that either shows what the other set.
Fixed slider_values[slider_group_slots];
// Maps a slider to its storage slot, e.g. second_intensity_slider reads and writes the
// intensity_slider slot.
int16_t value_slot(int16_t slider) {
  if (slider == second_intensity_slider) return intensity_slider;
  if (slider == second_highlight_size_slider) return highlight_size_slider;
  return slider;
}
Fixed& slider_value(int16_t slider) { return slider_values[value_slot(slider)]; }

// The markers are hidden while a slider or a marker is dragged, and come back on release.
struct hidden_markers {
  bool hidden;
  uint8_t saved_option;
};
// The hidden flag makes hiding happen once per drag: repeated live calls would otherwise save the
// already zeroed option and the markers would not come back on release.
hidden_markers drag_markers;

void hide_markers_for_drag(scene_record* scene) {
  if (drag_markers.hidden) return;
  drag_markers = {true, scene->lighting_option};
  scene->lighting_option = 0;
}
void restore_markers(scene_record* scene) {
  if (!drag_markers.hidden) return;
  scene->lighting_option = drag_markers.saved_option;
  drag_markers.hidden = false;
}

palette_object* preview() { return table_entry(palette_tables.masked_objects, preview_object); }

// The sphere's place and picture; false when the picture cannot be had.
bool preview_of(palette_object* object, preview_place& place, Handle& pic) {
  pic = object ? object->masked_24_bit.first.pic : nullptr;
  if (!pic || !picture_present(pic)) return false;
  Rect bounds;
  get_pic_rect(pic, &bounds);
  place = {object->hit_rect, bounds.right, bounds.bottom};
  // A picture 1 pixel wide or high counts as unusable.
  return place.width > 1 && place.height > 1;
}

void invalidate_model_view(scene_record* scene) { render_hooks.invalidate_window(scene); }

void sync_light_sliders(const scene_record* scene) {
  // Only the intensity and highlight-size values come from the scene, but all four sliders are
  // synced because the second ones show the shared slots.
  for (int16_t n : {intensity_slider, highlight_size_slider}) slider_value(n) = lighting_slider_value(scene, n);
  for (int16_t n : {intensity_slider, second_intensity_slider, highlight_size_slider, second_highlight_size_slider})
    sync_slider(n, false);
}

// A lighting slider moved (released: let go). The preview brightness changes only the preview;
// the others relight the model too.
void lighting_slider_moved(int16_t n, bool released) {
  scene_record* scene = current_scene();
  // When the scene refuses the value, nothing is redrawn or flagged.
  if (!scene || !set_lighting_from_slider(scene, n, slider_value(n))) return;
  const bool relights = n != preview_brightness_slider;
  const bool intensity = value_slot(n) == intensity_slider;
  if (relights) rebuild_shading();
  // Intensity redraws the model on every move; the other relighting sliders rebuild shading live
  // but redraw the model only on release.
  if (relights && (intensity || released)) invalidate_model_view(scene);
  scene->lighting_changed = 1;
  if (released) restore_markers(scene);
  else hide_markers_for_drag(scene);
  refresh_lighting_preview();
  // Moving either slider of a pair resyncs both, so the partner on the other page moves with it.
  if (value_slot(n) == intensity_slider || value_slot(n) == highlight_size_slider) {
    sync_slider(value_slot(n), false);
    sync_slider(value_slot(n) == intensity_slider ? second_intensity_slider : second_highlight_size_slider, false);
  }
  // Preview brightness never marks the scene modified, and the others do so only on release.
  if (released && relights) scene->scene_modified = 1;
}
// Each slider number gets its own capture-free function, so the tables can hold plain function
// pointers.
template <int16_t n>
void lighting_slider_live() {
  lighting_slider_moved(n, false);
}
template <int16_t n>
void lighting_slider_released() {
  lighting_slider_moved(n, true);
}
template <int16_t n>
void register_lighting_slider() {
  control_tables& t = palette_tables;
  // n is a template argument, so the lambda captures nothing and converts to a function pointer;
  // both sliders of a pair bind to the same slot.
  t.slider_bind_procs[n] = [](dialog_slider* slider) { slider->value = &slider_value(n); };
  t.slider_format_procs[n] = format_slider_percent;
  t.slider_live_procs[n] = lighting_slider_live<n>;
  t.slider_changed_procs[n] = lighting_slider_released<n>;
}

// Unlit rendering redraws the model without rebuilding shading or marking the scene modified.
void unlit_changed(int16_t, uint8_t state) {
  scene_record* scene = current_scene();
  if (!scene) return;
  scene->unlit_option = state;
  invalidate_model_view(scene);
  scene->lighting_changed = 1;
  refresh_lighting_preview();
}

// The markers only affect the preview, so the model view is left alone.
void markers_changed(int16_t, uint8_t state) {
  scene_record* scene = current_scene();
  if (!scene) return;
  scene->lighting_option = state;
  refresh_lighting_preview();
}

// What ends a drag on the preview or the adding of a light.
void lights_edited(scene_record* scene, const preview_place& place) {
  // Shading is rebuilt before the model is invalidated and the markers are re-placed, so both show
  // the new light directions; the sliders then show the current light, which may be the one just
  // added.
  rebuild_shading();
  invalidate_model_view(scene);
  scene->lighting_changed = 1;
  place_light_markers(scene, place);
  sync_light_sliders(scene);
  refresh_lighting_preview();
  scene->scene_modified = 1;
}

// Turns the picked light to the direction its marker's centre stands for.
void aim_light(scene_record* scene, int16_t light, const preview_place& place, Point centre) {
  float px = 0, py = 0;
  preview_point(place, centre, &px, &py);
  scene->lights[light].direction = direction_from_preview_point(scene, px, py);
}

// Drags the picked light's marker until the button is let go; false when the mouse never
// moved 2 pixels (the click only picked the light).
bool drag_marker(scene_record* scene, int16_t light, Point click, const preview_place& place) {
  // The marker array is whatever place_light_markers last left in the cache; the caller places the
  // markers before dragging.
  auto* markers = reinterpret_cast<light_marker*>(scene->lighting_preview_cache);
  // grip is the offset from click to marker centre, kept through the drag: centre (40,50) clicked
  // at (42,47) gives grip (-2,3), so the mouse at (60,70) puts the centre at (58,73).
  const Point grip{int16_t(markers[light].v - click.v), int16_t(markers[light].h - click.h)};
  const Rect start = markers[light].rect;
  bool dragging = false;
  Point centre{markers[light].v, markers[light].h};
  while (StillDown()) {
    Point at;
    GetMouse(&at);
    if (!dragging && std::abs(at.h - click.h) < drag_threshold && std::abs(at.v - click.v) < drag_threshold) continue;
    dragging = true;
    const Point moved{int16_t(at.v + grip.v), int16_t(at.h + grip.h)};
    // An unchanged centre skips re-aiming and re-rendering.
    if (moved.h == centre.h && moved.v == centre.v) continue;
    centre = moved;
    // Markers stay off while the light turns and the preview re-renders.
    scene->lighting_option = 0;
    aim_light(scene, light, place, centre);
    rebuild_shading();
    scene->lighting_changed = 1;
    refresh_lighting_preview();
  }
  // Picking needs the markers shown, so setting 1 puts them back as they were.
  scene->lighting_option = 1;
  const int16_t left = int16_t(centre.h - 5), top = int16_t(centre.v - 5);
  // The marker rect's corner is centre minus 5; a top one pixel below the start still counts as
  // unmoved. Example: start (30,45), final centre (36,50) gives (31,45), not moved.
  const bool moved = left != start.left || (top != start.top && top != start.top + 1);
  if (moved) aim_light(scene, light, place, centre);
  return moved;
}

void draw_markers(scene_record* scene, palette_object* object) {
  preview_place place;
  Handle pic;
  if (!preview_of(object, place, pic)) return;
  // Null markers mean placement failed, so nothing is drawn.
  const light_marker* markers = place_light_markers(scene, place);
  if (!markers || !object->palette->window) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(object->palette->window);
  for (int16_t i = 0; i < scene->light_count; ++i) {
    set_fore_rgb(markers[i].color);
    PaintRect(&markers[i].rect);
    ForeColor(blackColor);
    // The current light's marker gets a 2-pixel frame, the others 1 pixel.
    const int16_t pen = i == scene->current_light ? 2 : 1;
    PenSize(pen, pen);
    FrameRect(&markers[i].rect);
  }
  PenSize(1, 1);
  SetPort(saved);
}

void lighting_changed_elsewhere(scene_record* scene) {
  // Changes to scenes other than the current one leave the palette alone.
  if (scene == current_scene()) update_lighting_controls();
}

}  // namespace

void refresh_lighting_preview() {
  scene_record* scene = current_scene();
  palette_object* object = preview();
  preview_place place;
  Handle pic;
  if (!scene || !preview_of(object, place, pic) || !scene->shading_table) return;
  if (!place_light_markers(scene, place)) return;
  if (scene->lighting_changed) {
    // Renders straight into the picture's pixels, with a row stride of place.width.
    render_preview_sphere(scene, pic_pixels(pic), place.width, place.height, place.width);
    scene->lighting_changed = 0;
  }
  repaint_lighting_preview();
}

void repaint_lighting_preview() {
  palette_object* object = preview();
  // Repaints only when the preview's page is the one the palette shows, and covers 6 pixels beyond
  // the hit rect on each side.
  if (!object || !object->palette || object->state_number != object->palette->current_state) return;
  Rect around = object->hit_rect;
  InsetRect(&around, -6, -6);
  repaint_palette_rect(object->palette, &around);
}

void update_lighting_controls() {
  scene_record* scene = current_scene();
  if (!scene) {
    set_check_box(markers_box, 0, false);
    set_check_box(unlit_box, 0, false);
    for (int16_t n : lighting_sliders) {
      slider_value(n) = 0;
      sync_slider(n, false);
    }
    repaint_lighting_preview();
    return;
  }
  // A set loaded with fewer lights may leave the current one behind: the last one takes over.
  if (scene->light_count > 0 && (scene->current_light < 0 || scene->current_light >= scene->light_count))
    scene->current_light = int16_t(scene->light_count - 1);
  set_check_box(markers_box, scene->lighting_option, false);
  set_check_box(unlit_box, scene->unlit_option, false);
  for (int16_t n : lighting_sliders) {
    slider_value(n) = lighting_slider_value(scene, n);
    sync_slider(n, false);
  }
  // The loaded scene may have different lights, so shading is rebuilt and the next refresh is
  // forced to render.
  rebuild_shading();
  scene->lighting_changed = 1;
  refresh_lighting_preview();
}

bool lighting_preview_click(palette_object* object, EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || palette_click_in_modal() || !PtInRect(event->where, &object->hit_rect)) return false;
  preview_place place;
  Handle pic;
  if (!preview_of(object, place, pic) || !on_preview_sphere(place, event->where) || !scene->shading_table) return false;
  SetPort(object->palette->window);
  if (!place_light_markers(scene, place)) return false;
  // With markers hidden no light can be picked, so every click on the sphere adds a light.
  const int16_t picked = scene->lighting_option && scene->light_count > 0 ? light_marker_at(scene, event->where) : -1;
  if (picked >= 0) {
    scene->current_light = picked;
    // A click without a drag only selects: the sliders show the picked light and no shading is
    // rebuilt.
    if (!drag_marker(scene, picked, event->where, place)) {
      sync_light_sliders(scene);
      scene->lighting_changed = 1;
      refresh_lighting_preview();
      scene->scene_modified = 1;
      return true;
    }
  } else {
    float px = 0, py = 0;
    preview_point(place, event->where, &px, &py);
    // A light that cannot be added still consumes the click, with no change made.
    if (!add_light_at_preview_point(scene, px, py)) return true;
  }
  // Reached after a real drag or a successful add.
  lights_edited(scene, place);
  return true;
}

void draw_light_markers(palette_object* object) {
  scene_record* scene = current_scene();
  if (!scene || !scene->shading_table || scene->light_count < 1 || !scene->lighting_option) return;
  draw_markers(scene, object);
}

void register_lighting_controls() {
  control_tables& t = palette_tables;
  register_lighting_slider<preview_brightness_slider>();
  register_lighting_slider<intensity_slider>();
  register_lighting_slider<second_intensity_slider>();
  register_lighting_slider<highlight_size_slider>();
  register_lighting_slider<second_highlight_size_slider>();
  register_lighting_slider<lighting_scale_slider>();
  register_lighting_slider<ambient_slider>();
  t.check_box_changed_procs[unlit_box] = unlit_changed;
  t.check_box_changed_procs[markers_box] = markers_changed;
  t.masked_click_procs[preview_object] = lighting_preview_click;
  // The preview object needs no syncing; the empty procedure fills its table entry.
  t.masked_sync_procs[preview_object] = [](palette_object*) {};
  t.masked_draw_procs[preview_object] = draw_light_markers;
  t.push_button_action_procs[sets_button] = lighting_set_command;
  t.push_button_action_procs[save_set_button] = save_lighting_set_command;
  t.push_button_action_procs[delete_light_button] = delete_current_light;
  t.push_button_action_procs[light_colour_button] = pick_light_color;
  scene_hooks.update_lighting_controls = update_lighting_controls;
  render_hooks.lighting_controls_changed = lighting_changed_elsewhere;
}
