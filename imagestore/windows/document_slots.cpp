// The slots of class 8: idle and mouse-up run the drags that clicks start; update, activate,
// close box, drag, grow, zoom box and mouse region; and the drawing that the update shares
// with the scroll bars (the view's margins and the frames of selected items).
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "imagestore/windows/view_tools.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/windows.h"

// Every procedure starts at its default, so each part answers as if it were not built until its
// owner installs it at start-up.
document_window_neighbours document_hooks = {};

bool marquee_selection_state(image_record* image, bool* floating) {
  *floating = false;
  return image->header.selected != 0;
}
void title_from_file_name(WindowPtr window, image_record* image) { SetWTitle(window, image->file_name); }
uint8_t show_layer_outlines = 1;

namespace {

constexpr int16_t least_grow_side = 32;
// Frame colour of selected items, in QuickDraw's 16-bit components.
constexpr RGBColor item_frame_colour = {65535, 46260, 0};

image_record* image_of(window_object* object) { return static_cast<document_window*>(object)->image; }

// The drags in the order their steps are tried; the grabber is the document windows' own.
const document_drag_procs grabber_drag = {grabber_drag_active, grabber_drag_idle, end_grabber_drag};
// Order matters: active_drag takes the first active entry, so if two reported active, only the
// earlier one would be stepped and ended.
const document_drag_procs* const drag_table[] = {
    &grabber_drag, &document_hooks.dropper, &document_hooks.stroke, &document_hooks.frisket_handle,
    &document_hooks.bucket,
};

const document_drag_procs* active_drag() {
  for (const document_drag_procs* drag : drag_table)
    if (drag->active()) return drag;
  return nullptr;
}

// Each idle event advances at most one drag, and nothing runs when no drag is active.
int16_t document_idle(window_object*, EventRecord*) {
  if (const document_drag_procs* drag = active_drag()) drag->step();
  return 0;
}

void document_mouse_up(window_object* self, EventRecord*) {
  if (const document_drag_procs* drag = active_drag()) drag->end();
  // Cleared whether or not a drag ended, so document_click accepts the next click.
  self->wants_idle = 0;
}

void document_update(window_object* self, EventRecord*) {
  image_record* image = image_of(self);
  paint_view_margins(image);
  ForeColor(blackColor);
  bool stopped = false;
  // While the grabber scrolls the view is drawn to the end, so that it follows the mouse.
  if (grabber_drag_active()) {
    draw_document_view(image, nullptr, nullptr);
  } else if (RgnHandle undrawn = NewRgn()) {
    stopped = draw_document_view(image, nullptr, undrawn);
    if (stopped) InvalRgn(undrawn);
    DisposeRgn(undrawn);
  } else {
    draw_document_view(image, nullptr, nullptr);
  }
  if (stopped) return;
  view_hooks.draw_rulers(image);
  view_hooks.draw_guides(image);
  document_hooks.draw_texture_wireframe(image);
  if (image == current_document && image->header.selected)
    image_rect_to_window(image, &image->header.bounds, &image->selection_window_rect);
  if (image == current_document && current_tool != text_tool) draw_selected_item_frames(image);
  document_hooks.animate_selection(image);
  draw_window_mode_buttons(self->window);
}

void document_activate(window_object* self, EventRecord* event) {
  handle_window_activate(self, event);
  document_hooks.animate_selection(image_of(self));
}

void document_close_box(window_object* self) {
  // Close boxes of windows other than the current document window do nothing.
  if (self->window == current_document_window) close_document();
}

void document_drag(window_object* self, EventRecord* event) {
  drag_window_outline(self->window, event->where);
  // A window dragged while it is not active becomes current and comes to the front.
  if (self->window != active_content_window) make_document_current(image_of(self));
}

// After a change of the window's size: the bars placed, the view refreshed.
void refit_view(window_object* self) {
  layout_scroll_bars(self->window);
  refresh_view_transform(image_of(self));
  update_scroll_bars(self->window);
  draw_window_mode_buttons(self->window);
}

void document_grow(window_object* self, EventRecord* event) {
  SetCursor(&arrow_cursor);
  const Rect screen = GetWMgrPort()->portRect;
  // Rect order is top, left, bottom, right: the least height and width are 32, and the greatest
  // are the screen's height and width.
  const Rect limits = {least_grow_side, least_grow_side, int16_t(screen.bottom - screen.top),
                       int16_t(screen.right - screen.left)};
  const int32_t size = GrowWindow(self->window, event->where, &limits);
  // GrowWindow gives 0 when the size did not change; otherwise it gives the height in the high
  // word and the width in the low word.
  if (size == 0) return;
  SetPort(self->window);
  EraseRect(&self->window->portRect);
  image_record* image = image_of(self);
  // Example: a new size of 300 high by 500 wide leaves a view of 285 by 485 before it is rounded
  // to whole image pixels.
  int16_t height = int16_t((size >> 16) - scroll_bar_strip), width = int16_t((size & 0xFFFF) - scroll_bar_strip);
  // Whole image pixels at the zoom.
  window_size_to_image(image, &height, &width);
  image_size_to_window(image, &height, &width);
  // The bars are added back: two strips' worth while maximising_child is set, else one.
  const int16_t bars = maximising_child ? 2 * scroll_bar_strip : scroll_bar_strip;
  SizeWindow(self->window, int16_t(width + bars), int16_t(height + bars), true);
  EraseRect(&self->window->portRect);
  InvalRect(&self->window->portRect);
  // Resizing the full-screen window by hand ends full screen, except while full_screen_busy is
  // set.
  if (full_screen && !full_screen_busy && self->window == full_screen_window) full_screen = false;
  refit_view(self);
}

void document_zoom_box(window_object* self, bool zoom_out) {
  if (self->window != current_document_window) return;
  SetPort(self->window);
  // The port is invalidated both before and after the zoom, so the old area and the new area are
  // both redrawn.
  InvalRect(&self->window->portRect);
  if (zoom_out) fit_window_to_screen();
  ZoomWindow(self->window, zoom_out ? inZoomOut : inZoomIn, false);
  SetPort(self->window);
  InvalRect(&self->window->portRect);
  EraseRect(&self->window->portRect);
  layout_scroll_bars(self->window);
  refresh_view_transform(image_of(self));
  center_view();
  draw_window_mode_buttons(self->window);
}

int16_t document_mouse_region(window_object* self, Point local, bool under_mouse, RgnHandle region) {
  if (self->window != current_document_window) return no_mouse_region;
  const Rect content = document_content_rect(self->window, true);
  RectRgn(region, &content);
  // Clipped to the visible region, so a covered window claims no mouse region.
  SectRgn(region, self->window->visRgn, region);
  if (EmptyRgn(region)) return no_mouse_region;
  // The region counts as inside only when the mouse is over this window and the point lies in the
  // content.
  return under_mouse && PtInRect(local, &content) ? mouse_inside_region : mouse_outside_region;
}

// Positional: each entry fills the window_handlers field in the same position.
constexpr window_handlers document_window_handlers = {
    document_idle,  document_update,       document_activate,  document_click,
    document_mouse_up, document_adjust_cursor, document_mouse_region, document_close_box,
    document_drag,  document_grow,         document_zoom_box,
};

void paint_strip(const Rect& strip) {
  // When the image touches an edge of the view, the strip on that side is empty and is skipped.
  if (!EmptyRect(&strip)) PaintRect(&strip);
}

// The frame of one selected item, just outside its bounds, following a turned view.
void frame_item(image_record* image, const Rect& bounds) {
  const Point corners[4] = {{bounds.top, bounds.left}, {bounds.top, bounds.right},
                            {bounds.bottom, bounds.right}, {bounds.bottom, bounds.left}};
  // The top and left corners move out by 2, so the 2-by-2 pen, which paints below and right of
  // each point, stays outside the item.
  const Point nudges[4] = {{-2, -2}, {-2, 0}, {0, 0}, {0, -2}};
  Point window_points[4];
  for (int i = 0; i < 4; ++i) {
    image_point_to_window_point(image, &corners[i], &window_points[i]);
    window_points[i].v = int16_t(window_points[i].v + nudges[i].v);
    window_points[i].h = int16_t(window_points[i].h + nudges[i].h);
  }
  MoveTo(window_points[0].h, window_points[0].v);
  // The loop runs to i = 4 so the last line returns to the first corner (4 % 4 = 0); with a turned
  // view, the four points form a turned outline.
  for (int i = 1; i <= 4; ++i) LineTo(window_points[i % 4].h, window_points[i % 4].v);
}

void frame_selected_items(image_record* image, ring_node* ring) {
  // The ring's head is a sentinel, and each node is read as a cruiser. Open groups are entered and
  // framed through their children, while a closed group is framed like any other item.
  for (ring_node* at = ring->next; at != ring; at = at->next) {
    cruiser* item = reinterpret_cast<cruiser*>(at);
    if (item->kind == cruiser_group && item->open) frame_selected_items(image, &item->children);
    else if (item->selected && !(item->flags & item_hidden)) {
      frame_item(image, item->bounds);
      document_hooks.paint_reference_handles(image, item);
    }
  }
}

}  // namespace

void install_document_windows() {
  set_document_window_handlers(&document_window_handlers);
  // A current document whose size changed (a file read into it) is laid out again at its zoom.
  image_neighbours.set_zoom = [](image_record* document, int16_t zoom_index) {
    // Only the current document window is re-zoomed; other documents keep their layout.
    if (document->window != nullptr && document->window == current_document_window) set_zoom(zoom_index, nullptr);
  };
  install_view_tools();
  install_document_script_resolver();
}

bool any_modal_state() {
  for (const document_drag_procs* drag : drag_table)
    if (drag != &grabber_drag && drag->active()) return true;
  return false;
}

void paint_view_margins(image_record* image) {
  RGBColor background = packed_to_rgb(window_background_colour);
  RGBForeColor(&background);
  const Rect& view = image->view_rect;
  const Rect& shown = image->visible_image_rect;
  // With no image in view, the whole view is margin. When the image spans the full width, only top
  // and bottom strips remain, and at full height only left and right. Otherwise the side strips
  // take the full height and the top and bottom strips only the image's width, so no strip
  // overlaps another.
  if (EmptyRect(&shown)) {
    paint_strip(view);
  } else if (view.left == shown.left && view.right == shown.right) {
    paint_strip(Rect{view.top, view.left, shown.top, view.right});
    paint_strip(Rect{shown.bottom, view.left, view.bottom, view.right});
  } else if (view.top == shown.top && view.bottom == shown.bottom) {
    paint_strip(Rect{view.top, view.left, view.bottom, shown.left});
    paint_strip(Rect{view.top, shown.right, view.bottom, view.right});
  } else {
    paint_strip(Rect{view.top, view.left, view.bottom, shown.left});
    paint_strip(Rect{view.top, shown.right, view.bottom, view.right});
    paint_strip(Rect{view.top, shown.left, shown.top, shown.right});
    paint_strip(Rect{shown.bottom, shown.left, view.bottom, shown.right});
  }
  // Black is restored for the drawing that follows.
  ForeColor(blackColor);
}

void draw_selected_item_frames(image_record* image) {
  // The pen state and foreground colour are saved and restored, so the caller's drawing settings
  // come back unchanged.
  if (!show_layer_outlines || ring_is_empty(&image->header.children)) return;
  PenState saved;
  GetPenState(&saved);
  RGBColor saved_colour;
  GetForeColor(&saved_colour);
  PenNormal();
  PenSize(2, 2);
  RGBForeColor(&item_frame_colour);
  frame_selected_items(image, &image->header.children);
  RGBForeColor(&saved_colour);
  SetPenState(&saved);
}
