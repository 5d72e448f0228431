// The slots of class 16: the view shown on update, the click routed to the tool that acts on the
// model, the cursor and mouse region it asks for, the close box and the drag.
#include <algorithm>

#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "scene3d/render/render_view.h"
#include "scene3d/windows/model_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/windows.h"

namespace {

// The arrow, which is no cursor resource.
constexpr int16_t arrow = 0;

// self must be a model_window: the static_cast does not check it.
scene_record* scene_of(window_object* self) { return static_cast<model_window*>(self)->scene; }


void model_window_click(window_object* self, EventRecord* event) {
  scene_record* scene = scene_of(self);
  // A click on a model that is not both current and active only selects it, and no tool acts.
  if (scene != current_scene() || self->window != active_content_window) {
    select_model(self->window);
    return;
  }
  SetPort(self->window);
  // The tool chosen by the modifiers handles the click. Its result becomes wants_idle, so a click
  // that starts a colour pick keeps idle calls coming until mouse up clears it.
  self->wants_idle = model_tool_of(acting_tool(event->modifiers)).click(event);
}

bool picks_from_behind(EventModifiers modifiers) {
  switch (model_tool_of(current_tool).picks) {
    case picks_behind::always: return true;
    case picks_behind::with_command: return command_alone(modifiers);
    case picks_behind::never: return false;
  }
  // This is reached only if picks holds a value outside the three cases.
  return false;
}

void set_cursor(int16_t id) {
  if (id == arrow) {
    SetCursor(&arrow_cursor);
  } else if (CursHandle cursor = GetCursor(id)) {
    SetCursor(*cursor);
  }
}

bool inside_port(window_object* self, Point where) {
  // GlobalToLocal works in the current port, so the caller's port is saved and restored around it.
  GrafPtr saved;
  GetPort(&saved);
  SetPort(self->window);
  GlobalToLocal(&where);
  SetPort(saved);
  return PtInRect(where, &self->window->portRect);
}

void model_window_adjust_cursor(window_object* self, EventRecord* event) {
  const bool inside = inside_port(self, event->where);
  // Over a model that is not current and active, the dropper shows only when the current tool
  // picks colours from behind with these modifiers.
  if (self->window != current_model_window || self->window != active_content_window) {
    set_cursor(inside && picks_from_behind(event->modifiers) ? int16_t{dropper_cursor} : arrow);
    return;
  }
  if (!inside) {
    set_cursor(arrow);
    return;
  }
  const int16_t id = model_tool_of(acting_tool(event->modifiers)).cursor(event->modifiers);
  // A tool answering tool_sets_own_cursor is left to set the cursor itself.
  if (id != tool_sets_own_cursor) set_cursor(id);
}

int16_t model_window_mouse_region(window_object* self, Point where, bool inside_test, RgnHandle region) {
  // The region is the port clipped to visRgn; an empty result means nothing of the window shows.
  if (self->window != current_model_window) return no_mouse_region;
  const Rect& port = self->window->portRect;
  RectRgn(region, &port);
  // Inside or outside is decided against the whole port, before clipping; clipping only decides
  // whether any region is returned.
  const int16_t answer = inside_test && PtInRect(where, &port) ? int16_t(mouse_inside_region) : int16_t(mouse_outside_region);
  SectRgn(region, self->window->visRgn, region);
  return EmptyRgn(region) ? int16_t(no_mouse_region) : answer;
}

int16_t model_window_idle(window_object*, EventRecord*) {
  // Idle calls come while wants_idle is set by a click, and track a colour pick in progress.
  if (model_color_pick_active()) model_window_hooks.track_color_pick_on_model();
  return 0;
}

void model_window_mouse_up(window_object* self, EventRecord*) {
  if (model_color_pick_active()) model_window_hooks.end_color_pick_on_model();
  // Clearing wants_idle on mouse up stops the idle calls.
  self->wants_idle = 0;
}

// Shades and shows the bounding box of what the update exposed.
void model_window_update(window_object* self, EventRecord*) {
  scene_record* scene = scene_of(self);
  // visRgn's box is clamped to the port. A box of top −5, left 0, bottom 300, right 200 in a
  // 240×320 port gives 0, 0, 240, 200.
  Rect exposed = (**self->window->visRgn).rgnBBox;
  const Rect& port = self->window->portRect;
  exposed.top = std::max(exposed.top, port.top);
  exposed.left = std::max(exposed.left, port.left);
  exposed.bottom = std::min(exposed.bottom, port.bottom);
  exposed.right = std::min(exposed.right, port.right);
  if (exposed.top < exposed.bottom && exposed.left < exposed.right) render_view_rect(scene, exposed);
}

void model_window_activate(window_object* self, EventRecord* event) { handle_window_activate(self, event); }

void model_window_close(window_object* self) {
  // The close box acts only for the current model window.
  if (self->window == current_model_window) close_model_window();
}

void model_window_drag(window_object* self, EventRecord* event) {
  drag_window_outline(self->window, event->where);
  // Dragging an inactive window also selects its model.
  if (self->window != active_content_window) select_model(self->window);
  adjust_program_menus();
}

// The window's size is the view's size: no growing, no zooming.
void model_window_grow(window_object*, EventRecord*) {}
void model_window_zoom(window_object*, bool) {}

// The entries are positional, so their order must match the fields of window_handlers.
const window_handlers slots = {
    model_window_idle,          model_window_update,         model_window_activate, model_window_click,
    model_window_mouse_up,      model_window_adjust_cursor,  model_window_mouse_region,
    model_window_close,         model_window_drag,           model_window_grow,     model_window_zoom,
};

}  // namespace

const window_handlers& model_window_slots() { return slots; }
