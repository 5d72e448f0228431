// Making, bringing forward, making current and closing model windows, and what becomes current
// after a window opened or went away.
#include "scene3d/windows/model_windows.h"

#include <algorithm>

#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_view.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_backgrounds.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/rings.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/text.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// The model window made current last. dispose_model_window clears it when that window goes, and
// update_tool_palette_for_window compares active_content_window with it to choose the model
// buttons.
WindowPtr current_model_window = nullptr;
model_window_neighbours model_window_hooks = {};

namespace {

// The text font and size that open_model_window sets in each new window's port.
constexpr int16_t window_font = 4, window_font_size = 9;

void rebuild_window_menu() {
  model_window_hooks.rebuild_window_menu();
}

// Null for a window with no object or with an object of another class, so callers such as
// bring_model_window_to_front ignore document windows.
model_window* object_of(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, model_window_class) ? static_cast<model_window*>(object) : nullptr;
}

// The frame's client origin in global coordinates: the desktop port's (0, 0).
Point client_origin() {
  // LocalToGlobal works in the current port, so the window manager port is set for the conversion
  // and the caller's port is restored afterwards.
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWMgrPort());
  Point origin{0, 0};
  LocalToGlobal(&origin);
  SetPort(saved);
  return origin;
}

Rect content_rect(WindowPtr window) { return (**reinterpret_cast<WindowPeek>(window)->contRgn).rgnBBox; }

// Whether the window's structure lies wholly on the desktop.
bool wholly_on_desktop(WindowPtr window) {
  // If no region can be had, the window counts as on the desktop and stays where it was asked to
  // go.
  RgnHandle inside = NewRgn();
  if (!inside) return true;
  const RgnHandle structure = reinterpret_cast<WindowPeek>(window)->strucRgn;
  // The intersection equals the structure only when no part lies off the desktop. A window hanging
  // over the right edge gives a smaller intersection, and open_model_window then moves it to the
  // default corner.
  SectRgn(structure, GetGrayRgn(), inside);
  const bool whole = EqualRgn(inside, structure);
  DisposeRgn(inside);
  return whole;
}

// except keeps the window that bring_model_window_to_front is about to hilite. open_model_window
// passes null because its window is not yet current.
void unhilite_current_windows(WindowPtr except) {
  if (current_document_window && current_document_window != except) {
    HiliteWindow(current_document_window, false);
    draw_window_mode_buttons(current_document_window);
  }
  if (current_model_window && current_model_window != except) HiliteWindow(current_model_window, false);
}

void set_title(scene_record* scene) {
  if (scene->window) SetWTitle(reinterpret_cast<WindowPtr>(scene->window), scene->file_spec.name);
}

// Gives (top, left) relative to the client origin, which is the inverse of open_model_window's
// placement. With the origin at (20, 0) and the content at (60, 250), this returns (40, 250), and
// passing that back as top and left rebuilds the same corner.
Point window_content_origin(scene_record* scene) {
  const Rect content = content_rect(reinterpret_cast<WindowPtr>(scene->window));
  const Point origin = client_origin();
  return Point{int16_t(content.top - origin.v), int16_t(content.left - origin.h)};
}

void select_scene_model(scene_record* scene) {
  if (scene && scene->window) select_model(reinterpret_cast<WindowPtr>(scene->window));
}

GrafPtr window_port(scene_record* scene) { return reinterpret_cast<GrafPtr>(scene->window); }

// InvalRect acts on the current port, and portRect is in that port's local coordinates, so the
// window's port is set for the call and the saved port is restored.
void invalidate_window(scene_record* scene) {
  if (!scene->window) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window_port(scene));
  InvalRect(&window_port(scene)->portRect);
  SetPort(saved);
}

// The view was drawn whole: the update that a covering window left is no longer wanted.
void window_redrawn(scene_record* scene) {
  // ValidRect takes the whole content out of the pending update area, so no update event redraws
  // what was just drawn.
  if (!scene->window) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window_port(scene));
  ValidRect(&window_port(scene)->portRect);
  SetPort(saved);
}

}  // namespace

void install_model_windows() {
  set_model_window_handlers(&model_window_slots());
  scene_hooks.open_model_window = open_model_window;
  scene_hooks.close_model_window = dispose_model_window;
  scene_hooks.window_content_origin = window_content_origin;
  scene_hooks.set_model_window_title = set_title;
  scene_hooks.select_front_window = select_front_window;
  scene_hooks.select_model = select_scene_model;
  document_hooks.select_model = select_model;
  // The lambda reads scene_hooks.update_3d_view_controls when it is called, not at install, so an
  // entry set later is still the one that runs.
  document_hooks.update_3d_view_controls = [] { scene_hooks.update_3d_view_controls(); };
  scene_hooks.rebuild_background_buffer = rebuild_background_buffer;
  // Null for a scene without a window, so the renderer's copy into the window is skipped.
  render_hooks.model_window_port = [](scene_record* scene) { return scene->window ? window_port(scene) : nullptr; };
  render_hooks.window_redrawn = window_redrawn;
  render_hooks.invalidate_window = invalidate_window;
  // Window numbers at or above window_order_capacity give null.
  scene_hooks.document_with_window = [](int16_t n) { return n < window_order_capacity ? window_order_list[n] : nullptr; };
  install_texture_documents();
}

bool open_model_window(scene_record* scene, uint8_t position_given, int16_t top, int16_t left) {
  // The object is taken first. Failing here reports the message; failing to make the window later
  // frees the object and returns false without a message.
  auto* object = reinterpret_cast<model_window*>(NewPtrClear(sizeof(model_window)));
  if (!object) {
    report_error(model_window_no_memory_message);
    return false;
  }
  init_class(object, model_window_class);
  const Point origin = client_origin();
  const Point fallback{int16_t(origin.v + model_window_default_top), int16_t(origin.h + model_window_default_left)};
  // position_given nonzero places the corner at origin plus (top, left). For example, origin (20,
  // 0) with top 10 and left 30 gives the corner (30, 30).
  const Point corner = position_given ? Point{int16_t(origin.v + top), int16_t(origin.h + left)} : fallback;

  unhilite_current_windows(nullptr);
  Str255 title;
  GetIndString(title, 1, model_window_title_text);
  // The content rectangle has the scene's pixel size, so the rendered view fills the window one to
  // one.
  const Rect bounds{corner.v, corner.h, int16_t(corner.v + scene->pixel_height), int16_t(corner.h + scene->pixel_width)};
  WindowPtr behind = lowest_floating_window();
  // The window is made invisible and goes behind the lowest floating window, so palettes stay
  // above it. It is only shown after the desktop check, so a misplaced position is never seen on
  // screen.
  WindowPtr window = NewCWindow(nullptr, &bounds, title, false, noGrowDocProc, behind ? behind : in_front_of_all, true, 0);
  if (!window) {
    DisposePtr(reinterpret_cast<Ptr>(object));
    return false;
  }
  MoveWindow(window, corner.h, corner.v, false);
  SizeWindow(window, scene->pixel_width, scene->pixel_height, false);
  if (!wholly_on_desktop(window)) MoveWindow(window, fallback.h, fallback.v, false);
  ShowWindow(window);
  // The scene and the window are linked both ways. dispose_model_window relies on scene->window
  // and scene->window_object to find what to free.
  current_model_window = window;
  active_content_window = window;
  object->attach(object, window);
  object->scene = scene;
  scene->window = reinterpret_cast<WindowRecord*>(window);
  scene->window_object = object;

  // The new window stays the current port, and TextFont and TextSize act on that port.
  SetPort(window);
  TextFont(window_font);
  TextSize(window_font_size);
  set_title(scene);
  HiliteWindow(window, true);
  update_tool_palette_for_window();
  rebuild_window_menu();
  adjust_program_menus();
  return true;
}

void dispose_model_window(scene_record* scene) {
  WindowPtr window = reinterpret_cast<WindowPtr>(scene->window);
  // A second call finds scene->window null and returns without doing anything.
  if (!window) return;
  if (window_object* object = scene->window_object) {
    object->detach(object);
    DisposePtr(reinterpret_cast<Ptr>(object));
  }
  // This compares only the pointer value kept from before the free, so that mouse_up_object no
  // longer names the freed object.
  if (mouse_up_object == scene->window_object) mouse_up_object = nullptr;
  DisposeWindow(window);
  if (current_model_window == window) current_model_window = nullptr;
  if (active_content_window == window) active_content_window = nullptr;
  scene->window = nullptr;
  scene->window_object = nullptr;
}

// Does nothing for a window that is not a model window. active_content_window is set before
// update_tool_palette_for_window, which reads it.
void bring_model_window_to_front(WindowPtr window) {
  model_window* object = object_of(window);
  if (!object) return;
  // Behind the floating windows, and its object before the first document or model object.
  select_document_window(window);
  unhilite_current_windows(window);
  HiliteWindow(window, true);
  set_current_scene(object->scene);
  current_model_window = window;
  active_content_window = window;
  update_tool_palette_for_window();
  adjust_program_menus();
  rebuild_window_menu();
}

void select_model(WindowPtr window) {
  bring_model_window_to_front(window);
  scene_hooks.update_lighting_controls();
  scene_hooks.update_3d_view_controls();
  scene_hooks.update_camera_angle_sliders();
}

bool close_model_window() {
  if (!current_model_window) return false;
  model_window* object = object_of(current_model_window);
  if (!object) return false;
  // The plug-in is told while the scene is still whole. The scene's texture documents close before
  // the scene is freed.
  scene_record* scene = object->scene;
  scene_hooks.notify_file_close(scene);
  for (texture_slot& slot : scene->texture_slots)
    if (slot.image && slot.image->window) close_image_document(slot.image);
  set_current_scene(scene);
  dispose_model_window(scene);
  dispose_scene_image(scene->background_image);
  dispose_scene_image(scene->reflection_image);
  dispose_scene_record(scene);
  // After disposal no freed record stays current. dispose_model_window cleared
  // active_content_window, so select_front_window falls back to the front visible document or
  // model window.
  set_current_scene(nullptr);
  select_front_window();
  return true;
}

WindowPtr front_document_or_model_window() {
  // Walks the window list front to back through nextWindow. Invisible windows and windows of other
  // kinds are skipped, and the result is null when none is found.
  for (WindowPtr at = FrontWindow(); at; at = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowPeek>(at)->nextWindow))
    if (reinterpret_cast<WindowPeek>(at)->visible && is_document_or_model_window(at)) return at;
  return nullptr;
}

void select_front_window() {
  // A document window is selected and made current directly; a model window goes through
  // select_model. Windows of any other kind select nothing here.
  WindowPtr front = active_content_window ? active_content_window : front_document_or_model_window();
  if (front) {
    if (image_record* image = document_of_window(front)) {
      select_document_window(front);
      SetPort(front);
      HiliteWindow(front, true);
      active_content_window = front;
      set_current_document(image, front);
    } else if (object_of(front)) {
      select_model(front);
    }
  }
  // scene_list is the ring's head, so the ring is empty when next points back to it. Otherwise the
  // scene at prev, the last in the ring, becomes current.
  if (!current_scene() && scene_list.next != &scene_list) {
    auto* last = reinterpret_cast<scene_record*>(scene_list.prev);
    set_current_scene(last);
    if (last->window) select_model(reinterpret_cast<WindowPtr>(last->window));
  }
  update_tool_palette_for_window();
  rebuild_window_menu();
  adjust_program_menus();
}

void update_tool_palette_for_window() {
  WindowPtr front = active_content_window;
  // Buttons left false are dimmed. With no active window all twelve are dimmed.
  bool enabled[12] = {};
  if (front && front == current_model_window) {
    // A model window enables every item except 5 and 10. A document window enables every item
    // except 8 and 11.
    for (int item : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11}) enabled[item] = true;
  } else if (front && front == current_document_window) {
    for (int item : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) enabled[item] = true;
  } else if (front) {
    // A front window of another kind leaves the buttons as they were.
    return;
  }
  model_window_hooks.set_tool_buttons(enabled);
}

bool model_color_pick_active() {
  return model_window_hooks.model_color_pick_active();
}
