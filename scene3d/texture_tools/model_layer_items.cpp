// The layer-item tool on a model: the press picks the texture's topmost layer item under the
// pointer, a drag that leaves the dead zone round the press moves the selected items by the
// texels the pointer crosses on the same texture, and the release records the move for Undo.
// The items' own work (copying, moving, outlines, bounds) is the document adjuster's, on the
// texture document made current.
#include <cstdlib>

#include "floaters/float_selection.h"
#include "floaters/floater_adjuster.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_moves.h"
#include "floaters/marquee_drawing.h"
#include "floaters/marquee_tables.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/scene.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t double_click_slop = 4, dead_zone = 5;
constexpr int16_t duplicate_undo_name = 96, copy_undo_name = 31, move_undo_name = 32;

struct model_drag_state {
  uint32_t last_click_tick = 0;
  Point last_click = {0, 0};
  bool feedback_shown = false;
};
model_drag_state model_drag;

void set_cursor_resource(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

bool second_press_of_double_click(const EventRecord* event) {
  return model_drag.last_click_tick != 0 && event->when - model_drag.last_click_tick < GetDblTime() &&
         std::abs(event->where.h - model_drag.last_click.h) <= double_click_slop &&
         std::abs(event->where.v - model_drag.last_click.v) <= double_click_slop;
}

WindowPtr window_of(image_record* document) { return static_cast<WindowPtr>(document->window); }

// The texture point under the model pixel, rounded to its texel; false off the texture.
bool texel_under(const scene_record* scene, Point where, image_record** texture, Point* texel, long_point* exact) {
  int32_t point[2];
  int16_t slot = -1;
  if (!screen_to_texture_nearest(scene, where, point, texture, &slot) || *texture == nullptr) return false;
  *texel = {int16_t((point[1] + 32768) >> 16), int16_t((point[0] + 32768) >> 16)};
  *exact = {point[0], point[1]};
  return true;
}

void gather_unions() {
  adjuster.items_union_first = 1;
  for_each_selected_layer(unite_item_rects);
}

void toggle_feedback() {
  for_each_selected_layer(draw_drag_outline);
  model_drag.feedback_shown = !model_drag.feedback_shown;
}

void erase_feedback() {
  if (!model_drag.feedback_shown) return;
  adjuster.outline_erasing = 1;
  toggle_feedback();
  adjuster.outline_erasing = 0;
}

void draw_pending_updates() {
  EventRecord update;
  while (GetNextEvent(updateMask, &update)) repaint_window(reinterpret_cast<WindowPtr>(update.message));
}

// Option: the selected items leave copies behind under one undo step; false when memory ran out
// (the step is taken back).
bool copy_selected_items(image_record* texture) {
  erase_marquee(texture);
  set_cursor_resource(watch_cursor);
  adjuster.duplicate_failed = 0;
  if (!begin_document_undo(duplicate_undo_name)) return false;
  for_each_selected_layer(duplicate_selected_item);
  if (adjuster.duplicate_failed) {
    undo_last(true);
    return false;
  }
  texture->changed = 1;
  floater_hooks.scroll_object_list_to_current();
  return true;
}

// The press picks an item; false when the click ends there. Empty canvas inside the selection
// floats it (a copy with Option) and picks the new floater.
bool pick_item(const EventRecord* event, image_record* texture, Point texel, const long_point& exact,
               bool* floated_with_option) {
  const bool shift = event->modifiers & shiftKey, option = event->modifiers & optionKey;
  cruiser* item = topmost_item_at(texture, texel, exact);
  if (item == nullptr) {
    if (any_item_selected(&texture->header)) {
      if (shift) {
        update_floater_controls(1);
        return false;
      }
      clear_selection(texture);
    }
    uint8_t marquee = 0, floating = 0, used_rectangle = 0, in_floater = 0;
    Point window_point;
    image_point_to_window_point(texture, &texel, &window_point);
    if (!selection_state_of(texture, &marquee, &floating) ||
        !point_in_selection(texture, window_point, &used_rectangle, &in_floater) ||
        !float_selection(texture, marquee != 0, option)) {
      update_floater_controls(1);
      return false;
    }
    floating_of(texture) = 1;
    *floated_with_option = option;
    floater_hooks.scroll_object_list_to_current();
    item = topmost_item_at(texture, texel, exact);
    if (item == nullptr) return false;
  }
  item = outermost_closed_group(item);
  make_selection_current(texture, item, 1, shift);
  if (!item->selected) {
    invalidate_doc_rect(texture, item);
    return false;
  }
  return true;
}

// One step: the pointer's texel against the last one's, both on the texture and held inside it.
void drag_step(const scene_record* scene, image_record* texture, Point last, Point mouse) {
  Point from, to;
  image_record* from_image = nullptr;
  image_record* to_image = nullptr;
  int16_t slot = -1;
  if (!screen_to_texture(scene, last, &from, &from_image, &slot) || !screen_to_texture(scene, mouse, &to, &to_image, &slot) ||
      from_image != texture || to_image != texture)
    return;
  const int16_t margin = marquee_slop_for_zoom(texture->zoom_index);
  clamp_point_to_image(texture, &from, margin);
  clamp_point_to_image(texture, &to, margin);
  const int16_t dh = int16_t(to.h - from.h), dv = int16_t(to.v - from.v);
  if (dh == 0 && dv == 0) return;
  erase_feedback();
  move_selected_items_by(dh, dv);
  toggle_feedback();
}

void track_drag(const scene_record* scene, image_record* texture, Point click) {
  bool started = false;
  Point last = click;
  while (StillDown()) {
    SetPort(current_model_window);
    Point mouse;
    GetMouse(&mouse);
    if (texture->current_item == nullptr) continue;
    if (!started && std::abs(mouse.h - click.h) <= dead_zone && std::abs(mouse.v - click.v) <= dead_zone) continue;
    started = true;
    drag_step(scene, texture, last, mouse);
    last = mouse;
  }
}

}  // namespace

void model_adjuster_click(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !current_model_window || !scene->view_pixels) return;
  set_cursor_resource(adjuster_cursor);
  SetPort(current_model_window);
  if (second_press_of_double_click(event)) {
    update_floater_controls(1);
    return;
  }
  model_drag.last_click_tick = event->when;
  model_drag.last_click = event->where;
  image_record* texture = nullptr;
  Point texel;
  long_point exact;
  if (!texel_under(scene, event->where, &texture, &texel, &exact) || !make_texture_current(texture)) return;
  bool floated_with_option = false;
  if (!pick_item(event, texture, texel, exact, &floated_with_option)) return;
  const bool copied = (event->modifiers & optionKey) && !floated_with_option;
  if (copied && !copy_selected_items(texture)) return;
  set_cursor_resource(adjuster_cursor);
  gather_unions();
  const Rect before_window = adjuster.items_window_rect;
  if (!StillDown()) {
    floating_of(texture) = 1;
    SetPort(window_of(texture));
    InvalRect(&before_window);
    invalidate_doc_rect(texture, texture->current_item);
    adjust_menus_now();
    update_floater_controls(1);
    if (copied && begin_undo(texture, undo_float, copy_undo_name)) {
      undo_record* record = newest_undo_record(texture);
      record->other_item = texture->current_item;
      record->kept_item = nullptr;
    }
    return;
  }
  update_floater_controls(1);
  draw_pending_updates();
  adjuster.total_dh = adjuster.total_dv = 0;
  model_drag.feedback_shown = false;
  track_drag(scene, texture, event->where);
  if (texture->current_item == nullptr) return;
  const bool moved = adjuster.total_dh != 0 || adjuster.total_dv != 0;
  // A move along one axis only is a move too: it is recorded as one.
  if (!copied && moved && begin_document_undo(move_undo_name)) for_each_selected_layer(note_item_moved);
  erase_feedback();
  floating_of(texture) = 1;
  SetPort(window_of(texture));
  InvalRect(&before_window);
  gather_unions();
  for_each_selected_layer(refresh_holder_bounds);
  SetPort(window_of(texture));
  InvalRect(&adjuster.items_window_rect);
  update_floater_controls(1);
  if (moved) texture->changed = 1;
  adjust_menus_now();
  SetPort(current_model_window);
}
