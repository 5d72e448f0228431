// The adjuster's press: the hit test, the selection of the item hit, the copies of an
// Option-drag, the drag with its XOR outlines, and the release with its undo step.
#include "floaters/floater_adjuster.h"

#include <cstdlib>

#include "floaters/band_selection.h"
#include "floaters/duplicate_layer_item.h"
#include "floaters/float_selection.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_moves.h"
#include "floaters/layer_removal.h"
#include "floaters/marquee_drawing.h"
#include "floaters/marquee_tables.h"
#include "floaters/portfolio_drop.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_outlines.h"
#include "masks/shape_items.h"
#include "shell/main_loop/event_loop.h"
#include "shell/progress.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/windows.h"

// Drag state shared between the press and the callbacks for_each_selected_layer runs for it.
adjuster_drag_state adjuster = {};

namespace {

constexpr int16_t adjuster_cursor = 224, watch_cursor = 4;
constexpr int16_t double_click_slop = 4, dead_zone = 5;
constexpr int16_t move_undo_name = 32, duplicate_undo_name = 96, clear_undo_name = 49;
constexpr uint8_t fully_outside = 255;

void set_cursor_resource(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

GrafPtr port_of(image_record* document) { return static_cast<GrafPtr>(document->window); }

Point to_image(const image_record* document, Point window) {
  Point image;
  window_point_to_image_point(document, &window, &image);
  return image;
}

// The canvas under the point through the item's visibility pair: hit unless fully outside.
bool canvas_shows_item(image_record* document, image_record* item, Point at) {
  // The canvas mask byte at the point is used as is when the visibility variant is set, else
  // inverted; the item is hit unless the result is 255.
  const uint8_t m = uint8_t(layer_neighbours.get_pixel_wrapped(document, at.h, at.v) >> 24);
  return (visibility_variant_of(item) ? m : uint8_t(255 - m)) != fully_outside;
}

bool shape_hit(cruiser* item, const long_point& at) {
  // A text shape is hit anywhere in its bounds, which the caller has already checked.
  if (is_text_shape(item)) return true;
  const shape_item* shape = shape_of(item);
  if ((item->flags & shape_filled) && shape->fill_opacity != 0 && layer_neighbours.point_in_shape(at, item)) return true;
  return (item->flags & shape_stroked) && shape->stroke_opacity != 0 && layer_neighbours.point_in_shape_stroke(at, item);
}

bool image_hit(image_record* document, image_record* item, Point at) {
  // Opacity 0 is never hit; a floater in mask editing is hit anywhere in its bounds.
  if (item->opacity == 0) return false;
  if (item->mask_editing) return true;
  // Without a mask or friskets the whole rectangle counts, and only the visibility pair can
  // exclude the point.
  if (!mask_on_of(item) && ring_is_empty(&item->frisket_ring))
    return !visibility_on_of(item) || canvas_shows_item(document, item, at);
  uint32_t pixel = 0;
  const Rect& place = item->header.bounds;
  // One pixel at the point relative to the floater's corner; the caller has checked that the point
  // lies in its bounds.
  read_pixel_row(&item->image_grid, int16_t(at.v - place.top), int16_t(at.h - place.left), 1, &pixel);
  uint8_t m = uint8_t(pixel >> 24);
  if (mask_inverted_of(item)) m = uint8_t(255 - m);
  if (m == fully_outside) return false;
  return !visibility_on_of(item) || canvas_shows_item(document, item, at);
}

// The item hit, replaced by the outermost closed group around it (asked while the walk stands
// at it).
cruiser* pick_item(const EventRecord* event, image_record* document) {
  cruiser* item = hit_test_layer_items(event, document);
  return item == nullptr ? nullptr : outermost_closed_group(item);
}

bool is_double_click_press(const EventRecord* event) {
  // A tick of 0 means no earlier click. A double click needs the double-click time and no more
  // than 4 pixels' distance on each axis.
  if (adjuster.last_click_tick == 0 || event->when - adjuster.last_click_tick >= GetDblTime()) return false;
  return std::abs(event->where.h - adjuster.last_click_point.h) <= double_click_slop &&
         std::abs(event->where.v - adjuster.last_click_point.v) <= double_click_slop;
}

// Every window waiting for its update is drawn, so that the XOR feedback starts on a clean screen.
void draw_pending_updates() {
  EventRecord update;
  while (GetNextEvent(updateMask, &update)) repaint_window(reinterpret_cast<WindowPtr>(update.message));
}

void gather_unions() {
  // The flag makes unite_item_rects start the union from the first selected item instead of stale
  // rectangles.
  adjuster.items_union_first = 1;
  for_each_selected_layer(unite_item_rects);
}

void erase_outlines() {
  // The flag lets draw_drag_outline time its drawing only on the erasing pass.
  adjuster.outline_erasing = 1;
  for_each_selected_layer(draw_drag_outline);
  adjuster.outline_erasing = 0;
}

// Whatever the drag shows in XOR goes.
void erase_feedback() {
  // Drawing in XOR a second time erases; marquee.drawn records which feedback is on screen.
  if (marquee.drawn == marquee_outline_drawn) erase_outlines();
  else if (marquee.drawn == portfolio_highlight_drawn) portfolio_drop_highlight(adjuster.highlight_point, adjuster.highlight_port);
  marquee.drawn = marquee_nothing_drawn;
}

bool pointer_over_portfolio(Point local, Point* drawer_point, GrafPtr* drawer_port) {
  Point global = local;
  // The hook takes global coordinates.
  LocalToGlobal(&global);
  return floater_hooks.portfolio_drop_area(global, drawer_point, drawer_port);
}

// Option-drag: every selected item leaves a copy behind (the copies are what moves), under one
// undo step. False when the user cancelled: the copies are gone again.
bool copy_selected_items(image_record* document, bool* copied) {
  erase_marquee(document);
  set_cursor_resource(watch_cursor);
  adjuster.duplicate_failed = 0;
  // When no undo step can begin, the press goes on without copies; copied stays false, so the move
  // can still get its own step.
  if (!begin_document_undo(duplicate_undo_name)) return true;
  for_each_selected_layer(duplicate_selected_item);
  // Cancelling undoes the step, removing the copies made so far.
  if (user_cancelled()) {
    undo_last(true);
    return false;
  }
  *copied = true;
  document->changed = 1;
  floater_hooks.scroll_object_list_to_current();
  return true;
}

// One step of the drag: the selected items follow the pointer by whole image pixels.
void drag_step(image_record* document, Point pointer) {
  // Both points are clamped into the image with a margin that depends on the zoom before they are
  // subtracted, so the items move no further than the clamped points allow.
  const int16_t margin = marquee_slop_for_zoom(document->zoom_index);
  Point to = to_image(document, pointer), from = to_image(document, marquee.last_point);
  clamp_point_to_image(document, &to, margin);
  clamp_point_to_image(document, &from, margin);
  const int16_t dh = int16_t(to.h - from.h), dv = int16_t(to.v - from.v);
  // Moves under one image pixel change nothing and keep last_point, so small motions add up until
  // a whole pixel is crossed.
  if (dh == 0 && dv == 0) return;
  erase_feedback();
  move_selected_items_by(dh, dv);
  for_each_selected_layer(draw_drag_outline);
  marquee.drawn = marquee_outline_drawn;
  marquee.last_point = pointer;
}

void track_drag(image_record* document) {
  const Rect& selection = document->selection_window_rect;
  // The press's offset from the selection's window corner, which snapping keeps.
  const int16_t press_dh = int16_t(marquee.last_point.h - selection.left);
  const int16_t press_dv = int16_t(marquee.last_point.v - selection.top);
  draw_pending_updates();
  SetPort(port_of(document));
  adjuster.total_dh = adjuster.total_dv = 0;
  while (StillDown()) {
    Point pointer;
    GetMouse(&pointer);
    // Without a current item the loop only waits for the release.
    if (document->current_item == nullptr) continue;
    Point drawer_point;
    GrafPtr drawer_port = nullptr;
    // Over the portfolio, the highlight replaces the outlines and the items do not move.
    if (pointer_over_portfolio(pointer, &drawer_point, &drawer_port)) {
      erase_feedback();
      marquee.drawn = portfolio_highlight_drawn;
      adjuster.highlight_point = drawer_point;
      adjuster.highlight_port = drawer_port;
      portfolio_drop_highlight(drawer_point, drawer_port);
      marquee.last_point = pointer;
      continue;
    }
    if (floater_hooks.guides_snap(document))
      floater_hooks.snap_rect_to_guides(&pointer, document->selection_window_rect, press_dh, press_dv);
    if (marquee.drawn == portfolio_highlight_drawn) {
      erase_feedback();
      const Rect& r = document->selection_window_rect;
      // Leaving the portfolio restarts the drag from the centre of the selection's window
      // rectangle; Point is {v, h}.
      marquee.last_point = {int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    }
    // Until the first move, the pointer must go 5 pixels or more on some axis; a move of 4 and 4
    // is ignored.
    if (!adjuster.moved && std::abs(pointer.h - marquee.last_point.h) < dead_zone &&
        std::abs(pointer.v - marquee.last_point.v) < dead_zone)
      continue;
    adjuster.moved = 1;
    drag_step(document, pointer);
  }
}

// The release in the document: the feedback goes and the moved items are drawn where they are.
void finish_drag(image_record* document) {
  erase_feedback();
  floating_of(document) = 1;
  SetPort(port_of(document));
  // The old and new areas are invalidated in the window and refreshed in the scene.
  InvalRect(&marquee.old_window_rect_exact);
  view_hooks.refresh_scene_rect(document, &marquee.old_selection_rect);
  gather_unions();
  view_hooks.refresh_scene_rect(document, &adjuster.items_bounds);
  // Groups holding moved items have their bounds recomputed.
  for_each_selected_layer(refresh_holder_bounds);
  SetPort(port_of(document));
  InvalRect(&adjuster.items_window_rect);
  update_floater_controls(1);
  if (is_text_shape(document->current_item)) floater_hooks.activate_text_shape(document->current_item);
  // The document is marked changed only for a net movement.
  if (adjuster.total_dh != 0 || adjuster.total_dv != 0) document->changed = 1;
  adjust_menus_now();
}

}  // namespace

cruiser* hit_test_layer_items(const EventRecord* event, image_record* document) {
  Fixed fixed_point[2];
  // Images are tested at the whole-pixel point, shapes at the exact 16.16 point.
  window_to_image_point(document, &event->where, fixed_point);
  return topmost_item_at(document, to_image(document, event->where), {fixed_point[0], fixed_point[1]});
}

cruiser* topmost_item_at(image_record* document, Point at, const long_point& exact) {
  // The walk runs from the top of the ring down, so the first hit is the topmost. Hidden items and
  // points outside an item's bounds are skipped, and groups themselves are never hit.
  layer_iter_begin_reverse(&document->header.children, false);
  for (cruiser* item = layer_iter_prev(); item != nullptr; item = layer_iter_prev()) {
    if ((item->flags & item_hidden) || !PtInRect(at, &item->bounds)) continue;
    const bool hit = item->kind == cruiser_image ? image_hit(document, image_of(item), at)
                     : item->kind == cruiser_shape ? shape_hit(item, exact)
                                                   : false;
    if (hit) return item;
  }
  return nullptr;
}

int16_t floater_adjuster_click(EventRecord* event) {
  int16_t handled = 0;
  // The reference handle hook can take the click first.
  if (floater_hooks.reference_handle_click(event, &handled)) return handled;
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return 0;
  SetPort(port_of(document));
  set_cursor_resource(adjuster_cursor);
  // A double click only brings up the floater controls.
  if (is_double_click_press(event)) {
    update_floater_controls(1);
    return 0;
  }
  adjuster.last_click_tick = event->when;
  adjuster.last_click_point = event->where;
  const bool shift = (event->modifiers & shiftKey) != 0, option = (event->modifiers & optionKey) != 0;
  bool floated_copy = false, began_undo = false;
  marquee.drawn = marquee_nothing_drawn;
  cruiser* item = pick_item(event, document);
  // With no item hit, Shift with a selection extends it by rubber band; otherwise the selection is
  // cleared. A press inside the marquee or friskets then floats the selection (a copy with Option)
  // and picks the new floater.
  if (item == nullptr) {
    if (any_item_selected(&document->header)) {
      if (shift) {
        update_floater_controls(1);
        rubber_band_select(event, true);
        return 0;
      }
      clear_selection(document);
    }
    uint8_t is_marquee = 0, floating = 0, used_rectangle = 0, in_floater = 0;
    const bool selection = selection_state_of(document, &is_marquee, &floating);
    if (!selection || !point_in_selection(document, event->where, &used_rectangle, &in_floater)) {
      update_floater_controls(1);
      rubber_band_select(event, shift);
      return 0;
    }
    if (!float_selection(document, is_marquee != 0, option)) {
      update_floater_controls(1);
      return 0;
    }
    floating_of(document) = 1;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    // An Option float already left the canvas intact, so no extra copies are made.
    floated_copy = option;
    began_undo = true;
    floater_hooks.scroll_object_list_to_current();
    item = pick_item(event, document);
    if (item == nullptr) return 0;
  }
  make_selection_current(document, item, floater_hooks.current_tool() == floater_adjuster_tool, shift);
  // An item left unselected is only redrawn, with no drag.
  if (!item->selected) {
    invalidate_doc_rect(document, item);
    return 0;
  }
  bool copied = false;
  if (option && !floated_copy && !copy_selected_items(document, &copied)) return 0;
  began_undo = began_undo || copied;
  set_cursor_resource(adjuster_cursor);
  gather_unions();
  marquee.old_selection_rect = adjuster.items_bounds;
  marquee.old_window_rect_exact = adjuster.items_window_rect;
  // A release before tracking ends the press without a drag.
  if (!StillDown()) {
    floating_of(document) = 1;
    SetPort(port_of(document));
    InvalRect(&marquee.old_window_rect_exact);
    invalidate_doc_rect(document, document->current_item);
    adjust_menus_now();
    update_floater_controls(1);
    return 0;
  }
  marquee.last_point = event->where;
  adjuster.moved = 0;
  update_floater_controls(1);
  track_drag(document);
  if (document->current_item == nullptr) return 0;
  const bool moved = adjuster.total_dh != 0 || adjuster.total_dv != 0;
  // A move step is begun only when no duplicate step exists and the items moved.
  if (!copied && moved && begin_document_undo(move_undo_name)) {
    for_each_selected_layer(note_item_moved);
    began_undo = true;
  }
  Point drawer_point;
  GrafPtr drawer_port = nullptr;
  Point release;
  GetMouse(&release);
  // A release over the portfolio sends the items there instead of finishing the drag.
  if (pointer_over_portfolio(release, &drawer_point, &drawer_port)) {
    erase_feedback();
    drop_into_portfolio(document, option, began_undo);
    return 0;
  }
  finish_drag(document);
  return 0;
}

void unite_item_rects(cruiser* item) {
  image_record* document = current_document;
  Rect window;
  doc_rect_to_window(document, item, &window);
  if (adjuster.items_union_first) {
    adjuster.items_bounds = item->bounds;
    adjuster.items_window_rect = window;
    adjuster.items_union_first = 0;
    return;
  }
  UnionRect(&adjuster.items_bounds, &item->bounds, &adjuster.items_bounds);
  UnionRect(&adjuster.items_window_rect, &window, &adjuster.items_window_rect);
}

void draw_drag_outline(cruiser* item) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  SetPort(port_of(document));
  ClipRect(&document->view_rect);
  image_record* floater = is_image_item(item) ? image_of(item) : nullptr;
  const Fixed left = Fixed(int32_t(item->bounds.left) << 16), top = Fixed(int32_t(item->bounds.top) << 16);
  if (!is_image_item(item)) {
    xor_moved_rect(&item->bounds, 0, 0);
  } else if (!ring_is_empty(&floater->frisket_ring) && mask_on_of(floater)) {
    // A floater marked slow shows its mask bounds as a rectangle instead of its outlines.
    if (floater->slow_outlines) {
      xor_moved_rect(&mask_bounds_of(floater), left, top);
    } else {
      const uint32_t start = TickCount();
      xor_frisket_outlines(&floater->frisket_ring, left, top);
      // The timing happens on the erasing pass, so a full outline is erased in full. Once it takes
      // slow_outline_ticks or more, the floater is marked slow and its outline bounds, relative to
      // the floater, go into the mask bounds for later passes.
      if (adjuster.outline_erasing && TickCount() - start >= slow_outline_ticks) {
        floater->slow_outlines = 1;
        Rect bounds;
        layer_item_bounds(item, &bounds);
        mask_bounds_of(floater) = {int16_t(bounds.top - item->bounds.top), int16_t(bounds.left - item->bounds.left),
                                   int16_t(bounds.bottom - item->bounds.top),
                                   int16_t(bounds.right - item->bounds.left)};
      }
    }
  } else {
    // Other floaters show an XOR frame of their bounds.
    PenMode(patXor);
    frame_marquee_rect(document, item->bounds);
  }
  PenNormal();
  ClipRect(&port_of(document)->portRect);
}

void duplicate_selected_item(cruiser* item) {
  // After one failure or cancel, the remaining items are skipped.
  if (adjuster.duplicate_failed || user_cancelled()) return;
  image_record* document = current_document;
  cruiser* copy = duplicate_layer_item(item);
  if (copy == nullptr || user_cancelled()) {
    if (copy != nullptr) dispose_cruiser(copy);
    adjuster.duplicate_failed = 1;
    return;
  }
  // The copy goes just above the original and takes its selection (and current-item role), so the
  // copy is what gets dragged.
  ring_insert_after(&item->links, &copy->links);
  note_cruiser_added(copy);
  invalidate_doc_rect(document, copy);
  item->selected = 0;
  copy->selected = 1;
  if (document->current_item == item) {
    set_current_cruiser(document, copy);
    document->header.bounds = copy->bounds;
  }
}

void move_selected_items_by(int16_t dh, int16_t dv) {
  // Globals read by move_floater_by_drag for each selected item.
  drag_dh = dh;
  drag_dv = dv;
  sync_readouts_on_move = 0;
  for_each_selected_layer(move_floater_by_drag);
  // The totals add up over the drag for the undo note and the changed flag; track_drag resets
  // them.
  adjuster.total_dh = int16_t(adjuster.total_dh + dh);
  adjuster.total_dv = int16_t(adjuster.total_dv + dv);
}

void note_item_moved(cruiser* item) { note_cruiser_moved(item, adjuster.total_dv, adjuster.total_dh); }

void refresh_holder_bounds(cruiser* item) {
  cruiser* holder = top_level_item_of(&current_document->header, item);
  // Only a group holding the item, not the item itself, has its bounds recomputed.
  if (holder != nullptr && holder != item && is_group(holder)) group_bounds(holder);
}

void delete_selected_items(image_record* document) {
  // Nothing happens without a document or an undo step.
  if (document == nullptr || !begin_document_undo(clear_undo_name)) return;
  // The union is gathered first because the items are gone after deletion.
  gather_unions();
  for_each_selected_layer(delete_layer_item);
  if (document->window != nullptr) {
    SetPort(port_of(document));
    InvalRect(&adjuster.items_window_rect);
  }
  view_hooks.refresh_scene_rect(document, &adjuster.items_bounds);
  document->changed = 1;
  update_floater_controls(1);
  adjust_menus_now();
}
