// The marquee's rubber band: tracked while the button is down, drawn in XOR, and made the
// selection at the release when it grew past a click.
#include "floaters/marquee_tool.h"

#include <algorithm>
#include <cstdlib>

#include "floaters/floater_adjuster.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/marquee_drawing.h"
#include "floaters/marquee_tables.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/tool_registry.h"
#include "masks/oval_marquee.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/rects.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t crosshair_cursor = 2, dropper_cursor = 204;
constexpr int16_t oval_undo_name = 239;

void set_cursor_resource(int16_t id) {
  // A cursor resource that is missing leaves the cursor as it was.
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

// One window pixel in image pixels, by which the far edges grow.
int16_t window_pixel_in_image(const image_record* document) {
  // Unlike marquee_slop_for_zoom, this does not check the zoom range.
  return document->zoom_index < 0 ? zoom_step(document->zoom_index) : int16_t(1);
}

Point to_image(const image_record* document, Point window) {
  Point image;
  window_point_to_image_point(document, &window, &image);
  return image;
}

// Each change of header.bounds in this file is followed by this call, so the XOR drawing and the
// click threshold see the new rectangle in window pixels.
void recompute_window_rect(image_record* document) {
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
}

// Command-Option on a marquee: the corner nearer the press moves, the other stays.
Point begin_resize(image_record* document, Point press_image) {
  const Rect& r = document->header.bounds;
  // Bounds exclude their right and bottom edges, so the last pixel column and row are one less.
  const int16_t right = int16_t(r.right - 1), bottom = int16_t(r.bottom - 1);
  // A tie goes to the far side: a press exactly midway moves the right (or bottom) corner.
  const bool move_left = std::abs(press_image.h - r.left) < std::abs(press_image.h - right);
  const bool move_top = std::abs(press_image.v - r.top) < std::abs(press_image.v - bottom);
  // Point is {v, h}; the anchor is the corner opposite the one that moves.
  marquee.anchor = {move_top ? bottom : r.top, move_left ? right : r.left};
  marquee.resizing = 1;
  marquee.resize_first_step = 1;
  // The moving corner is returned; track_marquee uses it instead of the pointer on the first step,
  // so the band starts at the selection's present size.
  return {move_top ? r.top : bottom, move_left ? r.left : right};
}

// The rectangle from the anchor to the pointer becomes the selection.
void span_marquee(image_record* document, Point pointer, int16_t margin, bool square) {
  Point anchor = marquee.anchor;
  // The anchor is clamped on a copy, so marquee.anchor keeps its press value.
  clamp_point_to_image(document, &anchor, margin);
  Rect r;
  if (square) {
    const Rect image = {0, 0, document->height, document->width};
    constrain_to_square(anchor, pointer, &r, image, margin);
  } else {
    // Pt2Rect orders the two points, so dragging up or to the left works the same as down or to
    // the right.
    Pt2Rect(anchor, pointer, &r);
  }
  // The pointer's own pixel is included by growing the far edges by one window pixel in image
  // pixels; reduced with a step of 4, an anchor h of 10 and a pointer h of 20 give a right edge of
  // 24.
  const int16_t grow = window_pixel_in_image(document);
  r.bottom = int16_t(r.bottom + grow);
  r.right = int16_t(r.right + grow);
  // The rectangle is clipped to the image after the growth.
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, document->height);
  r.right = std::min(r.right, document->width);
  document->header.bounds = r;
  recompute_window_rect(document);
}

// The read-outs follow the rubber band as though it were the selection already. Drawing them
// leaves their palette as the port: the document's comes back, so that the next pointer is read
// in its coordinates.
void sync_readouts_while_dragging(image_record* document) {
  const uint8_t selected = document->header.selected;
  // selected is forced on only for the read-out call and is restored afterwards.
  document->header.selected = 1;
  GrafPtr port = nullptr;
  GetPort(&port);
  floater_hooks.sync_selection_readouts(1);
  SetPort(port);
  document->header.selected = selected;
}

using outline_step = void (*)(bool erase_only);

void xor_oval_step(bool erase_only) { xor_oval_marquee(&current_document->header.bounds, erase_only ? 1 : 0); }

void track_marquee(image_record* document, Point resize_corner, outline_step step) {
  const int16_t margin = marquee_slop_for_zoom(document->zoom_index);
  while (StillDown()) {
    Point pointer;
    GetMouse(&pointer);
    if (floater_hooks.guides_snap(document)) floater_hooks.snap_to_guides(&pointer);
    // On the first step after a resize press, the moving corner is used and the unmoved-pointer
    // test is skipped, so the band is drawn before the mouse moves.
    const bool first_resize = marquee.resize_first_step != 0;
    marquee.resize_first_step = 0;
    // An unmoved pointer still steps the drawing, so the ants march while the button is held
    // still.
    if (!first_resize && pointer.h == marquee.last_point.h && pointer.v == marquee.last_point.v) {
      if (marquee_is_large_enough()) step(false);
      continue;
    }
    Point at = first_resize ? resize_corner : to_image(document, pointer);
    clamp_point_to_image(document, &at, margin);
    // Shift is read from the keyboard on every step, so it can be pressed or released partway
    // through the drag.
    const bool square = (held_modifiers() & shiftKey) != 0;
    span_marquee(document, at, margin, square);
    // A marquee still within the click threshold is not drawn.
    if (marquee_is_large_enough()) step(false);
    marquee.last_point = pointer;
    sync_readouts_while_dragging(document);
  }
}

void finish_marquee(image_record* document) {
  // The XOR band is erased before the selection's own outline takes over.
  draw_marquee_step(true);
  floating_of(document) = 0;
  if (marquee_is_large_enough()) {
    mark_selection_active(document);
    recompute_window_rect(document);
    // When resizing, the old outline's grown rectangle is handed to erase_marquee, which reads
    // selection_window_rect, so that field is swapped in for the call and then put back.
    if (marquee.resizing) {
      const Rect present = document->selection_window_rect;
      document->selection_window_rect = marquee.old_window_rect;
      erase_marquee(document);
      document->selection_window_rect = present;
    }
    // The new outline marches at once rather than after the 4-tick wait.
    marquee.last_tick = 0;
    floater_hooks.sync_selection_readouts(1);
  } else {
    // A drag that never passed the threshold is a click: it leaves no selection.
    mark_selection_inactive(document);
    floater_hooks.sync_selection_readouts(0);
  }
}

}  // namespace

int16_t rect_marquee_click(EventRecord* event) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return 0;
  set_cursor_resource(crosshair_cursor);
  SetPort(static_cast<GrafPtr>(document->window));
  const Point press = event->where;
  const Point press_image = to_image(document, press);
  marquee.drawn = marquee_nothing_drawn;
  marquee.resizing = 0;
  marquee.resize_first_step = 0;
  // These are saved before anything changes; finish_marquee uses old_window_rect to erase the old
  // outline after a resize.
  marquee.old_window_rect_exact = document->selection_window_rect;
  marquee.old_window_rect = document->selection_window_rect;
  InsetRect(&marquee.old_window_rect, -2, -2);
  marquee.old_selection_rect = document->header.bounds;

  uint8_t is_marquee = 0, floating = 0, used_rectangle = 0, in_floater = 0;
  const bool selection = selection_state_of(document, &is_marquee, &floating);
  const bool inside = point_in_selection(document, press, &used_rectangle, &in_floater);
  // Resizing needs both Command and Option.
  const bool resize_keys = (event->modifiers & cmdKey) && (event->modifiers & optionKey);
  Point resize_corner = press_image;
  // Resizing needs an existing marquee selection that is not floating; otherwise a press inside
  // the selection goes to the adjuster, even with the resize keys held.
  if (selection && is_marquee && !floating && resize_keys) {
    resize_corner = begin_resize(document, press_image);
    marquee.last_point = press;
  } else {
    if (inside) return floater_adjuster_click(event);
    if (selection) clear_selection(document);
    // A click that has already been released clears the selection and does nothing more.
    if (!StillDown()) return 0;
    marquee.last_point = press;
    marquee.anchor = press_image;
    const int16_t side = marquee_min_size(document->zoom_index);
    // Rect is {top, left, bottom, right}; the first window rectangle is one image pixel across at
    // this zoom.
    document->selection_window_rect = {press.v, press.h, int16_t(press.v + side), int16_t(press.h + side)};
  }
  track_marquee(document, resize_corner, draw_marquee_step);
  finish_marquee(document);
  return 0;
}

int16_t oval_marquee_click(EventRecord* event) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return 0;
  // The frisket state is saved for undo before the selection is cleared.
  save_friskets_for_undo(document, oval_undo_name);
  set_cursor_resource(crosshair_cursor);
  SetPort(static_cast<GrafPtr>(document->window));
  marquee.drawn = marquee_nothing_drawn;
  marquee.resizing = 0;
  marquee.resize_first_step = 0;
  clear_selection(document);
  if (!StillDown()) return 0;
  marquee.last_point = event->where;
  marquee.anchor = to_image(document, event->where);
  const int16_t side = marquee_min_size(document->zoom_index);
  document->selection_window_rect = {event->where.v, event->where.h, int16_t(event->where.v + side),
                                     int16_t(event->where.h + side)};
  // resize_first_step was set to 0 above, so the corner passed here is never used.
  track_marquee(document, marquee.anchor, xor_oval_step);
  // After tracking, the function calls this with no rectangle and the erase flag, in the place
  // where the rectangle tool calls draw_marquee_step(true).
  xor_oval_marquee(nullptr, 1);
  floating_of(document) = 0;
  if (marquee_is_large_enough()) {
    // On success the function returns without marking the selection inactive; if the conversion
    // fails, the shape item is disposed.
    if (shape_item* oval = create_shape_item(&document->header.bounds, shape_oval, 4, shape_stroked)) {
      shape_bounds(oval);
      if (convert_shape_to_frisket(&oval->header, false)) return 0;
      dispose_cruiser(&oval->header);
    }
  }
  mark_selection_inactive(document);
  floater_hooks.sync_selection_readouts(0);
  return 0;
}

void select_view_area(image_record* document) {
  if (document == nullptr) return;
  Rect r = {0, 0, document->height, document->width};
  if (!document->view_rotated) {
    const Rect& view = document->view_rect;
    const Point top_left = to_image(document, {view.top, view.left});
    const Point bottom_right = to_image(document, {view.bottom, view.right});
    Rect seen = {top_left.v, top_left.h, bottom_right.v, bottom_right.h};
    // A negative top or left is carried onto the far side before SectRect clips it: top -10 and
    // bottom 90 become bottom 100, then top 0, which keeps the seen height of 100 within the
    // image.
    if (seen.top < 0) seen.bottom = int16_t(seen.bottom - seen.top);
    if (seen.left < 0) seen.right = int16_t(seen.right - seen.left);
    const Rect image = r;
    SectRect(&seen, &image, &r);
  }
  document->header.bounds = r;
  mark_selection_active(document);
  recompute_window_rect(document);
  floater_hooks.sync_selection_readouts(0);
  // The new outline marches at once.
  marquee.last_tick = 0;
}

int16_t selection_tool_cursor(EventModifiers modifiers) {
  image_record* document = current_document;
  // Command without Shift gives the dropper, before any document is checked.
  if ((modifiers & cmdKey) && !(modifiers & shiftKey)) return dropper_cursor;
  if (document == nullptr || document->window == nullptr) return crosshair_cursor;
  SetPort(static_cast<GrafPtr>(document->window));
  Point mouse;
  GetMouse(&mouse);
  uint8_t used_rectangle = 0, floating = 0;
  if (!point_in_selection(document, mouse, &used_rectangle, &floating)) return crosshair_cursor;
  // Shift over a selection found by its rectangle keeps the crosshair; otherwise the arrow is set
  // here, and tool_sets_own_cursor tells the caller not to set a cursor.
  if (used_rectangle && (modifiers & shiftKey)) return crosshair_cursor;
  SetCursor(&arrow_cursor);
  return tool_sets_own_cursor;
}
