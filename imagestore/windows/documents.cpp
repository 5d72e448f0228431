// Making, opening, making current and closing image documents and their windows.
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "imagestore/windows/view_tools.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/controls.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/text.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// The document window made current by set_current_document; close_with_window clears it when that
// window closes, and set_zoom, close_document and the grabber act on it.
WindowPtr current_document_window = nullptr;
// The document or model window that handle_window_activate counts as already active; it is set
// whenever a document window is opened, made current or activated, and an activate event for it is
// ignored.
WindowPtr active_content_window = nullptr;
// Open documents in the order they were opened: open_image_window appends and close_with_window
// erases. Several walks depend on this order, including the fallback choice, which takes the most
// recently opened document that has a window.
std::vector<image_record*> document_ring;
// Up to window_order_capacity documents with windows, kept in ring order with null entries
// trailing; leave_window_order_list closes the gap a closed document leaves.
image_record* window_order_list[window_order_capacity] = {};

namespace {

// The floor for each side of a new window's content, scroll-bar strip included.
constexpr int16_t least_window_side = 100;
constexpr int16_t frame_margin = 4;  // between the desktop's edge and a new window's frame
// Font number 4 at size 9 is set in each new window's port, so text drawn in that port uses them.
constexpr int16_t window_font = 4, window_font_size = 9;

// Gives null both when window_record finds no record and when the record is of another class, such
// as a model window; document_of_window builds on this.
document_window* object_of(WindowPtr window) {
  window_object* object = window_record(window);
  return object && is_kind_of(object, document_window_class) ? static_cast<document_window*>(object) : nullptr;
}

// Counts the documents with windows ahead of the image on the ring, or all of them if the image is
// not on the ring. open_image_window calls it just after appending, so the count is the number of
// other documents with windows.
int16_t documents_with_windows_before(const image_record* image) {
  int16_t count = 0;
  for (image_record* at : document_ring) {
    if (at == image) break;
    if (at->window) ++count;
  }
  return count;
}

void set_title(WindowPtr window, image_record* image) {
  document_hooks.set_window_title(window, image);
}

// A null window is ignored, because there may be no current document window yet. The buttons are
// redrawn because draw_window_mode_buttons erases the strips of an unhighlighted window.
void hilite_document_window(WindowPtr window, bool hilite) {
  if (!window) return;
  HiliteWindow(window, hilite);
  draw_window_mode_buttons(window);
}

// The new window's content rectangle: at the desktop's top left, as large as the image at its
// zoom (with the scroll bars, at least 100 each way) where the desktop has the room.
Rect new_window_bounds(const image_record* image, int16_t title_height) {
  // The size starts as the image's pixel size and image_size_to_window converts it to window
  // pixels at the zoom. The scroll-bar strip is then added, with a floor of 100 on each side.
  int16_t height = image->height, width = image->width;
  image_size_to_window(image, &height, &width);
  height = std::max<int16_t>(int16_t(height + scroll_bar_strip), least_window_side);
  width = std::max<int16_t>(int16_t(width + scroll_bar_strip), least_window_side);
  // The desktop's bounding box is inset by frame_margin on each side, and by the title height as
  // well at the top, so the title bar stays on the desktop.
  Rect bounds = (**GetGrayRgn()).rgnBBox;
  bounds.left = int16_t(bounds.left + frame_margin);
  bounds.top = int16_t(bounds.top + frame_margin + title_height);
  bounds.right = int16_t(bounds.right - frame_margin);
  bounds.bottom = int16_t(bounds.bottom - frame_margin);
  // The far edges are clipped to the inset desktop. With left at 4 and right at 636, a wanted
  // width of 300 gives right 304, and a wanted width of 1000 gives right 636.
  bounds.right = std::min<int16_t>(bounds.right, int16_t(bounds.left + width));
  bounds.bottom = std::min<int16_t>(bounds.bottom, int16_t(bounds.top + height));
  return bounds;
}

// The place of the image's view when its window opens: centred, unturned.
void start_view(image_record* image, WindowPtr window) {
  // The view rectangle is the port less the scroll-bar strips on the right and at the bottom.
  image->view_rect = window->portRect;
  image->view_rect.bottom = int16_t(image->view_rect.bottom - scroll_bar_strip);
  image->view_rect.right = int16_t(image->view_rect.right - scroll_bar_strip);
  // The centres are in 16.16 fixed point. The window centre is the integer half shifted by 16,
  // while width << 15 is width / 2 with the half pixel kept: a width of 101 gives 50.5.
  image->window_center[0] = Fixed(image->view_rect.right / 2) << 16;
  image->window_center[1] = Fixed(image->view_rect.bottom / 2) << 16;
  image->image_center[0] = Fixed(image->width) << 15;
  image->image_center[1] = Fixed(image->height) << 15;
  image->view_rotated = 0;
  image->view_angle = 0;
  // 65536 is 1.0 in 16.16, so the rotation, matrix and inverse all become the 2×2 identity before
  // compute_scroll_extent runs.
  const Fixed identity[4] = {65536, 0, 0, 65536};
  std::copy(identity, identity + 4, image->view_rotation);
  std::copy(identity, identity + 4, image->view_matrix);
  std::copy(identity, identity + 4, image->view_inverse);
  compute_scroll_extent(image);
}

// Both bars start at a placeholder 16-pixel rectangle, and layout_scroll_bars places them once the
// window is shown. The last argument (0 or 1) is the control's reference value, which tells the
// two bars apart.
bool make_scroll_bars(WindowPtr window) {
  const Rect nowhere = {0, 0, 16, 16};
  static const unsigned char no_title[] = {0};
  return NewControl(window, &nowhere, no_title, true, 0, 0, 0, scrollBarProc, 0) &&
         NewControl(window, &nowhere, no_title, true, 0, 0, 0, scrollBarProc, 1);
}

// Removes the image from the window order list; with the list full, the first document with
// a window that is not on it takes the freed last place.
void leave_window_order_list(image_record* image) {
  // If the image is not on the list, nothing changes.
  int16_t at = 0;
  while (at < window_order_capacity && window_order_list[at] != image) ++at;
  if (at == window_order_capacity) return;
  // Later entries shift one place left and the last slot is cleared.
  std::copy(window_order_list + at + 1, window_order_list + window_order_capacity, window_order_list + at);
  window_order_list[window_order_capacity - 1] = nullptr;
  int16_t with_windows = 0;
  for (image_record* document : document_ring)
    if (document->window) ++with_windows;
  // The closing image still has its window at this point, so it is counted too. The refill happens
  // only when at least window_order_capacity other documents have windows, which means at least
  // one of them was left off the full list.
  if (with_windows < window_order_capacity + 1) return;
  for (image_record* document : document_ring) {
    // The first document in ring order that has a window but is not on the list takes the freed
    // last slot.
    if (!document->window || document == image) continue;
    if (std::find(window_order_list, window_order_list + window_order_capacity, document) ==
        window_order_list + window_order_capacity) {
      window_order_list[window_order_capacity - 1] = document;
      return;
    }
  }
}

// The last document on the ring with a window, other than the one closing.
image_record* last_document_with_window(const image_record* except) {
  // The scan runs from the end of the ring, so it finds the most recently opened document with a
  // window.
  for (auto at = document_ring.rbegin(); at != document_ring.rend(); ++at)
    if ((*at)->window && *at != except) return *at;
  return nullptr;
}

// Returns false without closing when there is no window, when the close command's texture release
// is refused, or when warn_before_close refuses; on a refused close command the title is redrawn.
// close_command comes only from close_document, which acts on the current window.
bool close_with_window(image_record* image, bool close_command) {
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (!window) return false;
  if (close_command && !document_hooks.release_texture(image)) return false;
  if (!document_hooks.warn_before_close(image)) {
    if (close_command) set_title(window, image);
    return false;
  }
  // Full screen is left while the window still exists, because leave_full_screen moves and resizes
  // it.
  if (full_screen) leave_full_screen();
  end_straight_line_mode();
  const bool was_current = window == current_document_window;
  // This must run before image->window is cleared, since its count relies on that field.
  leave_window_order_list(image);
  if (close_command || was_current) {
    // A model window that holds the activation keeps it; only this window's hold is cleared.
    if (active_content_window == window) active_content_window = nullptr;
    current_document_window = nullptr;
  }
  // The object is detached before its window is disposed, and its memory is freed only afterwards.
  document_window* object = object_of(window);
  if (object) object->detach(object);
  DisposeWindow(window);
  if (object) DisposePtr(reinterpret_cast<Ptr>(object));
  image->window = nullptr;
  image->window_object = nullptr;
  // The image leaves the ring before the next current document is sought, which is why the search
  // below excludes nothing.
  document_ring.erase(std::remove(document_ring.begin(), document_ring.end(), image), document_ring.end());
  if (current_document == image) current_document = nullptr;
  // The hooks drop their references to the image before its record is disposed.
  document_hooks.forget_clone_source(image);
  document_hooks.forget_text_document(image);
  dispose_image_record(image);
  if (close_command || was_current) {
    // The most recently opened remaining document with a window is raised below any floating
    // windows, highlighted, activated and made current. When none is left, the current document is
    // cleared so the readouts and menus show that.
    if (image_record* next = last_document_with_window(nullptr)) {
      WindowPtr next_window = static_cast<WindowPtr>(next->window);
      select_document_window(next_window);
      HiliteWindow(next_window, true);
      active_content_window = next_window;
      set_current_document(next, next_window);
    } else {
      set_current_document(nullptr, nullptr);
    }
  }
  return true;
}

}  // namespace

// Null for any window that is not a document window; handle_window_activate takes null to mean a
// model window.
image_record* document_of_window(WindowPtr window) {
  document_window* object = object_of(window);
  return object ? object->image : nullptr;
}

// The new image gets a fresh item name on the default volume and is filled with the paper colour
// with its top byte forced to 0xFF. When open_image_window fails it has already disposed the
// image, so there is nothing left to dispose here.
bool new_image_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                        int16_t resolution_unit, uint32_t paper_colour) {
  if (full_screen) leave_full_screen();
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  image_record* image = new_image(height, width, &name);
  if (!image) {
    report_error(no_image_memory_message);
    return false;
  }
  image->resolution = float(resolution);
  image->resolution_unit = resolution_unit;
  image->width_unit = width_unit;
  image->height_unit = height_unit;
  image->resolution_display_unit = resolution_unit;
  fill_image_rect(image, Rect{0, 0, height, width}, paper_colour | 0xFF000000u, true, false);
  if (!open_image_window(image)) return false;
  // The frisket bytes and the paper colour are stored only once the window exists.
  image->frisket_bytes[0] = image->frisket_bytes[1] = 0;
  image->paper_colour = paper_colour;
  return true;
}

// On every failure path the image record is disposed and false is returned, so the caller must not
// use the image after a false result.
bool open_image_window(image_record* image) {
  if (full_screen) leave_full_screen();
  end_straight_line_mode();
  auto* object = reinterpret_cast<document_window*>(NewPtrClear(sizeof(document_window)));
  if (!object) {
    report_error(no_memory_message);
    dispose_image_record(image);
    return false;
  }
  init_class(object, document_window_class);
  // The previous current window is unhighlighted before the new window takes its place.
  hilite_document_window(current_document_window, false);
  Str255 title;
  GetIndString(title, 1, untitled_text);
  // Made hidden at a trial place to learn the title bar's height, then placed and shown.
  const Rect trial = {100, 100, 200, 200};
  // The new window goes just behind the lowest floating window, or in front of all windows when
  // there is none.
  WindowPtr behind = lowest_floating_window();
  WindowPtr window = NewCWindow(nullptr, &trial, title, false, zoomDocProc, behind ? behind : in_front_of_all, true, 0);
  if (!window) {
    DisposePtr(reinterpret_cast<Ptr>(object));
    dispose_image_record(image);
    return false;
  }
  auto* peek = reinterpret_cast<WindowPeek>(window);
  // The title bar's height is the gap between the tops of the content and structure regions. The
  // window is then moved and sized without drawing, since it is still hidden.
  const int16_t title_height = int16_t((**peek->contRgn).rgnBBox.top - (**peek->strucRgn).rgnBBox.top);
  const Rect bounds = new_window_bounds(image, title_height);
  MoveWindow(window, bounds.left, bounds.top, false);
  SizeWindow(window, int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top), false);
  object->attach(object, window);
  object->image = image;
  image->window = window;
  image->window_object = object;
  // The port is set here so that TextFont and TextSize apply to the new window.
  SetPort(window);
  start_view(image, window);
  TextFont(window_font);
  TextSize(window_font_size);
  if (!make_scroll_bars(window)) {
    // The attachment, the window and the object are undone, in the reverse order they were made.
    object->detach(object);
    DisposeWindow(window);
    DisposePtr(reinterpret_cast<Ptr>(object));
    image->window = nullptr;
    report_error(no_memory_message);
    dispose_image_record(image);
    return false;
  }
  // The window is shown only once both scroll bars exist; then the bars are laid out and the view
  // transform is computed from them.
  ShowWindow(window);
  layout_scroll_bars(window);
  refresh_view_transform(image);
  update_scroll_bars(window);
  set_title(window, image);
  // A freshly opened image starts as unchanged.
  image->changed = 0;
  pad_tile_margins(image);
  // A slot is written only while the place is below capacity. Since the image is last on the ring,
  // its place is the number of other documents with windows.
  document_ring.push_back(image);
  const int16_t place = documents_with_windows_before(image);
  if (place < window_order_capacity) window_order_list[place] = image;
  HiliteWindow(window, true);
  draw_window_mode_buttons(window);
  set_current_document(image, window);
  active_content_window = window;
  adjust_program_menus();
  return true;
}

// The zoom popup value is zoom_index + 9, mapping indexes -8 to 8 onto 1 to 17, and it falls back
// to 9 with no image. Rulers, guides and buttons are drawn only when there is both an image and a
// window.
void set_current_document(image_record* image, WindowPtr window) {
  current_document_window = window;
  current_document = image;
  zoom_popup_value = int16_t(image ? image->zoom_index + 9 : 9);
  if (image && window) {
    view_hooks.draw_rulers(image);
    view_hooks.draw_guides(image);
    draw_window_mode_buttons(window);
  }
  document_hooks.sync_zoom_popups();
  document_hooks.redraw_rotation_readout();
  adjust_program_menus();
}

// Nothing happens when the document has no window. For a document that is already current, only
// the raise, the highlight, the buttons and the zoom popups are refreshed. Otherwise full screen
// and straight-line mode end first, and the 3D view controls are updated.
void make_document_current(image_record* image) {
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (!window) return;
  const bool was_current = image == current_document;
  if (!was_current) {
    if (full_screen) leave_full_screen();
    end_straight_line_mode();
  }
  select_document_window(window);
  if (current_document_window && !was_current) hilite_document_window(current_document_window, false);
  HiliteWindow(window, true);
  active_content_window = window;
  if (was_current) {
    draw_window_mode_buttons(window);
    document_hooks.sync_zoom_popups();
  } else {
    set_current_document(image, window);
    active_content_window = window;
    document_hooks.update_3d_view_controls();
  }
  adjust_program_menus();
}

// Acts on the current document window and returns false when there is none, when it is not a
// document window, or when the close is refused.
bool close_document() {
  if (!current_document_window) return false;
  image_record* image = document_of_window(current_document_window);
  return image && close_with_window(image, true);
}

// Unlike close_document, this skips the texture release, does not redraw the title on refusal, and
// moves the current document on only when this one was current.
bool close_image_document(image_record* image) { return image && close_with_window(image, false); }

// With no floating windows the window comes to the front. Otherwise it goes just below the lowest
// floating window, unless it is already there; its frame is then painted, its visible region
// recalculated and its port set.
void select_document_window(WindowPtr window) {
  WindowPtr lowest = lowest_floating_window();
  if (!lowest) {
    BringToFront(window);
  } else if (reinterpret_cast<WindowPeek>(lowest)->nextWindow != reinterpret_cast<WindowPeek>(window)) {
    SendBehind(window, lowest);
    auto* peek = reinterpret_cast<WindowPeek>(window);
    PaintOne(window, peek->strucRgn);
    CalcVis(window);
    SetPort(window);
  }
  window_object* object = window_record(window);
  if (!object) return;
  // The object is moved on the window_object ring to just before the first document or model
  // object. If there is none, it goes just before the ring's head.
  object->unlink(object, object);
  window_object* at = window_object_ring->next;
  while (at != window_object_ring && !is_kind_of(at, document_window_class | model_window_class)) at = at->next;
  object->insert_after(object, at->prev, object);
}

// An activate event takes its window only when that is a document or model window not already
// active. Deactivating the active window takes a pending activate event for a document or model
// window out of the queue and handles the switch at once.
void handle_window_activate(window_object* object, EventRecord* event) {
  WindowPtr window = reinterpret_cast<WindowPtr>(event->message);
  WindowPtr taken = nullptr;
  if (event->modifiers & activeFlag) {
    if (window != active_content_window && is_document_or_model_window(window)) taken = window;
  } else if (window == active_content_window) {
    EventRecord next;
    if (EventAvail(activMask, &next) && (next.modifiers & activeFlag) &&
        is_document_or_model_window(reinterpret_cast<WindowPtr>(next.message))) {
      GetNextEvent(activMask, &next);
      taken = reinterpret_cast<WindowPtr>(next.message);
    }
  }
  (void)object;
  if (!taken || taken == active_content_window) return;
  image_record* image = document_of_window(taken);
  // A window that is not a document window is passed to select_model; otherwise the steps follow
  // make_document_current.
  if (!image) {  // a model window
    document_hooks.select_model(taken);
    return;
  }
  if (taken != current_document_window) {
    if (full_screen) leave_full_screen();
    end_straight_line_mode();
    hilite_document_window(current_document_window, false);
  }
  select_document_window(taken);
  HiliteWindow(taken, true);
  active_content_window = taken;
  draw_window_mode_buttons(taken);
  set_current_document(image, taken);
}

// The caller's port is restored after every document window's whole port has been invalidated.
void invalidate_all_documents() {
  GrafPtr saved;
  GetPort(&saved);
  for (image_record* image : document_ring) {
    if (!image->window) continue;
    WindowPtr window = static_cast<WindowPtr>(image->window);
    SetPort(window);
    InvalRect(&window->portRect);
  }
  SetPort(saved);
}

// Only the painting tool has a straight line to cancel.
void end_straight_line_mode() {
  if (current_tool == painting_tool) document_hooks.cancel_straight_line();
}

void set_zoom(int16_t level, const EventRecord* event) {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  SetPort(window);
  // Point takes v before h, so this is the port's centre. That centre is used when there is no
  // click, and window_to_image_point writes the image point under it into image_center before the
  // zoom changes.
  Point fixed_point = event ? event->where
                            : Point{int16_t((window->portRect.top + window->portRect.bottom) / 2),
                                    int16_t((window->portRect.left + window->portRect.right) / 2)};
  window_to_image_point(image, &fixed_point, image->image_center);
  // A level of 12 clamps to 8, which gives popup value 17.
  image->zoom_index = std::clamp<int16_t>(level, -8, 8);
  zoom_popup_value = int16_t(image->zoom_index + 9);
  layout_scroll_bars(window);
  refresh_view_transform(image);
  update_scroll_bars(window);
  draw_window_mode_buttons(window);
  fit_window_to_screen();
  set_title(window, image);
  adjust_program_menus();
  document_hooks.sync_zoom_popups();
}

// The full-screen window has no scroll bars, so its whole port is content unless always_less_bars
// asks for the strips to be taken off anyway.
Rect document_content_rect(WindowPtr window, bool always_less_bars) {
  Rect content = window->portRect;
  if (always_less_bars || !(full_screen && window == full_screen_window)) {
    content.bottom = int16_t(content.bottom - scroll_bar_strip);
    content.right = int16_t(content.right - scroll_bar_strip);
  }
  return content;
}
