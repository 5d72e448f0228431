// The slots of class 16: the view shown on update, the click routed to the tool that acts on the
// model, the cursor and mouse region it asks for, the close box and the drag.
#include <algorithm>

#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_windows.h"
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

scene_record* scene_of(window_object* self) { return static_cast<model_window*>(self)->scene; }

bool command_alone(EventModifiers modifiers) { return (modifiers & cmdKey) && !(modifiers & shiftKey); }

void pick_color(window_object* self, EventRecord* event) {
  self->wants_idle = model_window_hooks.pick_color_on_model(event);
}

void mark_modified(scene_record* scene) { scene->scene_modified = 1; }

// The tool's action on a click in the current model window.
void tool_click(window_object* self, EventRecord* event, int16_t tool) {
  const model_window_neighbours& hooks = model_window_hooks;
  const bool command = command_alone(event->modifiers);
  switch (tool) {
    case magnifier_tool: hooks.zoom_view_tool(event); break;
    case grabber_tool: hooks.pan_view_tool(event); break;
    case rotation_tool:
      if (!still_default(hooks, &model_window_neighbours::trackball_rotate)) {
        hooks.trackball_rotate(event);
        mark_modified(scene_of(self));
      }
      break;
    case painting_tool:
      if (command) {
        pick_color(self, event);
      } else if ((event->modifiers & shiftKey) && !(event->modifiers & cmdKey)) {
        hooks.set_clone_source_on_model(event);
      } else if (!still_default(hooks, &model_window_neighbours::paint_on_model)) {
        hooks.paint_on_model(event);
        mark_modified(scene_of(self));
      }
      break;
    case dropper_tool: pick_color(self, event); break;
    case selection_tool:
      if (command) pick_color(self, event);
      break;
    case adjuster_tool:
      if (command) pick_color(self, event);
      else hooks.adjust_on_model(event);
      break;
    case bucket_tool:
      if (command) pick_color(self, event);
      else hooks.fill_on_model(event);
      break;
    case model_tool_9:
      if (command) {
        pick_color(self, event);
        hooks.select_object_at_point(event);
      } else if ((event->modifiers & cmdKey) && (event->modifiers & shiftKey)) {
        hooks.object_info_dialog(event->where);
      } else {
        hooks.select_object_at_point(event);
      }
      break;
    case text_tool: hooks.text_on_model(event); break;
    case model_tool_12: hooks.light_direction_tool(event); break;
    default: break;
  }
}

void model_window_click(window_object* self, EventRecord* event) {
  scene_record* scene = scene_of(self);
  if (scene != current_scene() || self->window != active_content_window) {
    select_model(self->window);
    return;
  }
  SetPort(self->window);
  if (current_tool != text_tool && space_bar_down()) {
    const model_window_neighbours& hooks = model_window_hooks;
    if (event->modifiers & cmdKey) hooks.zoom_view_tool(event);
    else if (event->modifiers & optionKey) hooks.trackball_rotate(event);
    else hooks.pan_view_tool(event);
    return;
  }
  tool_click(self, event, current_tool);
}

int16_t space_bar_cursor(EventModifiers modifiers) {
  const bool command = modifiers & cmdKey, option = modifiers & optionKey;
  if (command) return option ? magnifier_out_cursor : magnifier_in_cursor;
  return option ? rotation_cursor : grabber_cursor;
}

// The cursor of the current model window's tool; -1 leaves the cursor to the tool's own code.
int16_t tool_cursor(EventModifiers modifiers) {
  const bool command = command_alone(modifiers), option = modifiers & optionKey;
  switch (current_tool) {
    case magnifier_tool: return option ? magnifier_out_cursor : magnifier_in_cursor;
    case grabber_tool: return grabber_cursor;
    case rotation_tool: return rotation_cursor;
    case painting_tool:
      if (command) return option ? cross_cursor : dropper_cursor;
      if ((modifiers & shiftKey) && !(modifiers & cmdKey)) return cross_cursor;
      return -1;
    case dropper_tool: return dropper_cursor;
    case selection_tool: return command ? dropper_cursor : cross_cursor;
    case adjuster_tool: return command ? dropper_cursor : adjuster_cursor;
    case bucket_tool: return command ? dropper_cursor : bucket_colour_cursor;
    case frisket_tool: return cross_cursor;
    case model_tool_12: return light_cursor;
    default: return -1;  // tool 9 keeps its cursor; the text tool sets its own
  }
}

void set_cursor(int16_t id) {
  if (id == arrow) {
    SetCursor(&arrow_cursor);
  } else if (CursHandle cursor = GetCursor(id)) {
    SetCursor(*cursor);
  }
}

bool inside_port(window_object* self, Point where) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(self->window);
  GlobalToLocal(&where);
  SetPort(saved);
  return PtInRect(where, &self->window->portRect);
}

void model_window_adjust_cursor(window_object* self, EventRecord* event) {
  const bool inside = inside_port(self, event->where);
  if (self->window != current_model_window || self->window != active_content_window) {
    const bool command = command_alone(event->modifiers);
    const bool picks = inside && (current_tool == dropper_tool ||
                                  (command && (current_tool == painting_tool || current_tool == selection_tool ||
                                               current_tool == bucket_tool)));
    set_cursor(picks ? dropper_cursor : arrow);
    return;
  }
  if (!inside) {
    set_cursor(arrow);
    return;
  }
  if (current_tool != text_tool && space_bar_down()) {
    set_cursor(space_bar_cursor(event->modifiers));
    return;
  }
  const int16_t id = tool_cursor(event->modifiers);
  if (id >= 0) set_cursor(id);
  else if (current_tool != painting_tool) return;
  else model_window_hooks.set_tool_cursor();
}

int16_t model_window_mouse_region(window_object* self, Point where, bool inside_test, RgnHandle region) {
  if (self->window != current_model_window) return no_mouse_region;
  const Rect& port = self->window->portRect;
  RectRgn(region, &port);
  const int16_t answer = inside_test && PtInRect(where, &port) ? int16_t(mouse_inside_region) : int16_t(mouse_outside_region);
  SectRgn(region, self->window->visRgn, region);
  return EmptyRgn(region) ? int16_t(no_mouse_region) : answer;
}

int16_t model_window_idle(window_object*, EventRecord*) {
  if (model_color_pick_active()) model_window_hooks.track_color_pick_on_model();
  return 0;
}

void model_window_mouse_up(window_object* self, EventRecord*) {
  if (model_color_pick_active()) model_window_hooks.end_color_pick_on_model();
  self->wants_idle = 0;
}

// Shades and shows the bounding box of what the update exposed.
void model_window_update(window_object* self, EventRecord*) {
  scene_record* scene = scene_of(self);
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
  if (self->window == current_model_window) close_model_window();
}

void model_window_drag(window_object* self, EventRecord* event) {
  drag_window_outline(self->window, event->where);
  if (self->window != active_content_window) select_model(self->window);
  adjust_program_menus();
}

// The window's size is the view's size: no growing, no zooming.
void model_window_grow(window_object*, EventRecord*) {}
void model_window_zoom(window_object*, bool) {}

const window_handlers slots = {
    model_window_idle,          model_window_update,         model_window_activate, model_window_click,
    model_window_mouse_up,      model_window_adjust_cursor,  model_window_mouse_region,
    model_window_close,         model_window_drag,           model_window_grow,     model_window_zoom,
};

}  // namespace

const window_handlers& model_window_slots() { return slots; }
