// Hit test, drawing and cursors of the reference floater handles.
#include "floaters/reference/reference_handles.h"

#include "floaters/floater_fields.h"
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_drags.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_items.h"
#include "shell/program_state.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/quickdraw/ports.h"

namespace {

constexpr int16_t rotate_cursor = 217;
// Scaling cursors by handle; skew cursors of the midpoints with Command.
constexpr int16_t scale_cursors[handle_count] = {120, 118, 117, 119, 116, 118, 121, 119};
constexpr int16_t skew_cursor_sides = 123, skew_cursor_top_bottom = 122;
// The order in which the squares are tested.
constexpr int16_t test_order[handle_count] = {2, 4, 0, 6, 3, 1, 5, 7};
// QuickDraw's patXor mode: painting the same square twice restores the pixels.
constexpr int16_t xor_pen = 10;

Fixed whole(int32_t value) { return Fixed(value << 16); }

// The handles of a box by number, from its left, top, right and bottom.
void box_handles(Fixed left, Fixed top, Fixed right, Fixed bottom, Fixed points[handle_count][2]) {
  // Handle 2 is (left, top), matching source (0, 0), and the rest follow the numbering in the
  // header.
  const Fixed mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
  const Fixed at[handle_count][2] = {{left, bottom}, {left, mid_y},  {left, top},    {mid_x, top},
                                     {right, top},   {right, mid_y}, {right, bottom}, {mid_x, bottom}};
  for (int i = 0; i < handle_count; ++i) {
    points[i][0] = at[i][0];
    points[i][1] = at[i][1];
  }
}

Rect handle_square(image_record* document, const Fixed* point) {
  Point p;
  image_to_window_point(document, point, &p);
  // Rect fields are top, left, bottom, right; the square covers p - 3 up to but not including p +
  // 4 on each axis.
  return {int16_t(p.v - 3), int16_t(p.h - 3), int16_t(p.v + 4), int16_t(p.h + 4)};
}

// The walk state of find_reference_handle.
Point sought_point;
int16_t found_handle = -1;

void test_item_handles(cruiser* item) {
  // Once a handle is found, later items are skipped, so the first item walked wins. Hidden items
  // are never hit.
  if (found_handle >= 0 || (item->flags & item_hidden)) return;
  Fixed points[handle_count][2];
  if (!item_handle_points(item, points)) return;
  for (int16_t handle : test_order) {
    const Rect square = handle_square(current_document, points[handle]);
    if (PtInRect(sought_point, &square)) {
      found_handle = handle;
      return;
    }
  }
}

bool begin_handle_drawing(image_record* document, GrafPtr* saved) {
  if (document == nullptr || document->window == nullptr) return false;
  GetPort(saved);
  SetPort(static_cast<GrafPtr>(document->window));
  // The clip is left at the view rectangle; draw_reference_handles opens it wide again before
  // restoring the port.
  ClipRect(&document->view_rect);
  return true;
}

}  // namespace

bool item_handle_points(cruiser* item, Fixed points[handle_count][2]) {
  if (item == nullptr) return false;
  if (group_is_all_shapes(item)) {
    const Rect& r = item->bounds;
    // Right and bottom less one place the handles on the last pixel inside the group's bounds.
    box_handles(whole(r.left), whole(r.top), whole(r.right - 1), whole(r.bottom - 1), points);
    return true;
  }
  if (item->kind == cruiser_shape) {
    const Fixed* b = shape_of(item)->fixed_bounds;
    box_handles(b[0], b[1], b[2], b[3], points);
    return true;
  }
  // A plain image is not a reference floater and has no handles.
  if (item->kind != cruiser_image || image_of(item)->reference_kind == reference_plain) return false;
  image_record* floater = image_of(item);
  int16_t height = 0, width = 0;
  if (!reference_source_size(floater, &height, &width)) return false;
  // The source rectangle's handles are mapped forward into document coordinates.
  box_handles(0, 0, whole(width), whole(height), points);
  for (int i = 0; i < handle_count; ++i) {
    fixed_point p = {points[i][0], points[i][1]};
    map_reference_point(floater->reference_transform, &p);
    points[i][0] = p.x;
    points[i][1] = p.y;
  }
  return true;
}

bool find_reference_handle(Point window_point, int16_t* handle) {
  if (current_document == nullptr) return false;
  sought_point = window_point;
  found_handle = -1;
  for_each_selected_layer(test_item_handles);
  if (found_handle < 0) return false;
  *handle = found_handle;
  return true;
}

bool reference_handle_click(EventRecord* event, int16_t* result) {
  int16_t handle = 0;
  // A hit on a shape's or group's handle, with no current reference floater, returns false and is
  // left to the caller.
  if (!find_reference_handle(event->where, &handle) || current_reference_floater() == nullptr) return false;
  *result = 0;
  // With Command, odd (midpoint) handles skew and even (corner) handles rotate.
  if (!(event->modifiers & cmdKey)) track_reference_scale(event, handle);
  else if (handle % 2 != 0) track_reference_skew(event, handle);
  else track_reference_rotation(event);
  // The current item's area is invalidated after any of the three drags.
  invalidate_doc_rect(current_document, current_document->current_item);
  return true;
}

void draw_reference_handles() {
  image_record* document = current_document;
  if (document == nullptr) return;
  Fixed points[handle_count][2];
  // Groups have handle points for the hit test but are not drawn here.
  if (!item_handle_points(document->current_item, points) || is_group(document->current_item)) return;
  GrafPtr saved = nullptr;
  if (!begin_handle_drawing(document, &saved)) return;
  PenMode(xor_pen);
  // Because of the exclusive-or mode, a second call erases these squares; the drag loop relies on
  // that.
  for (const auto& point : points) {
    const Rect square = handle_square(document, point);
    PaintRect(&square);
  }
  PenNormal();
  ClipRect(&wide_open_rect);
  SetPort(saved);
}

int16_t reference_handle_cursor(int16_t handle, EventModifiers modifiers) {
  if (!(modifiers & cmdKey)) return scale_cursors[handle];
  if (handle % 2 == 0) return rotate_cursor;
  return handle == 1 || handle == 5 ? skew_cursor_sides : skew_cursor_top_bottom;
}

bool reference_cursor_at_mouse(EventModifiers modifiers, int16_t* cursor) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return false;
  GrafPtr saved = nullptr;
  // GetMouse reports in the current port's local coordinates, so the port is the document window
  // while it is read.
  GetPort(&saved);
  SetPort(static_cast<GrafPtr>(document->window));
  Point mouse;
  GetMouse(&mouse);
  SetPort(saved);
  int16_t handle = 0;
  if (!find_reference_handle(mouse, &handle)) return false;
  *cursor = reference_handle_cursor(handle, modifiers);
  return true;
}

void paint_reference_handles(image_record* document, cruiser* item) {
  // The squares go into whatever port and pen are current; no port is set here.
  if (item->kind != cruiser_image || image_of(item)->reference_kind == reference_plain) return;
  Fixed points[handle_count][2];
  if (!item_handle_points(item, points)) return;
  for (const auto& point : points) {
    const Rect square = handle_square(document, point);
    PaintRect(&square);
  }
}
