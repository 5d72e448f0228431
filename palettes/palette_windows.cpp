// The palette window class: its handlers, the click walk, snapping, the zoom box, pages and
// titles.
#include "palettes/palette_windows.h"

#include <algorithm>
#include <cstring>

#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_repaint.h"
#include "palettes/torn_off_pages.h"
#include "shell/resource_ids.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/main_loop/event_loop.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Palette number 3 shows a display-mode page in place of its page 1 (see redraw_control_set).
constexpr int16_t colour_palette = 3;
// This is the snapping reach in pixels on each axis. It is also the gap added below a neighbour
// when a window is placed under it.
constexpr int16_t snap_distance = 16;
// Corners reach 16 pixels above the content to include the title bar, and 4 beyond its right edge
// to include the frame.
constexpr int16_t title_bar_top = -16, frame_right = 4;

// This cast only holds for window objects of the palette class.
palette_record* palette_of(window_object* self) { return static_cast<palette_window_object*>(self)->palette; }
WindowPeek peek(WindowPtr window) { return reinterpret_cast<WindowPeek>(window); }

// The visit returns true to stop the walk. backward walks from last to first. The following link
// is read before each visit.
template <class Visit>
void each_object(const record_ring& ring, bool backward, Visit visit) {
  if (ring.head.next == nullptr) return;
  for (ring_node* node = backward ? ring.head.prev : ring.head.next; node != &ring.head;) {
    ring_node* following = backward ? node->prev : node->next;
    if (visit(reinterpret_cast<palette_object*>(node))) return;
    node = following;
  }
}

// The click procedure of an object's control group, for the kinds whose clicks go through one.
object_click_proc group_click_proc(const palette_object* object) {
  // Only these four kinds route clicks through a table indexed by their control number. Every
  // other kind has no click procedure here.
  switch (object->kind) {
    case kind_masked_24_bit:
      return table_entry(palette_tables.masked_click_procs, object->masked_24_bit.control);
    case kind_rect_program:
      return table_entry(palette_tables.rect_program_click_procs, object->rect_program.control);
    case kind_quickdraw_rect:
      return table_entry(palette_tables.quickdraw_rect_click_procs, object->quickdraw_rect.control);
    case kind_scroll_bar:
      return table_entry(palette_tables.scroll_bar_click_procs, object->scroll_bar.control);
    default:
      return nullptr;
  }
}

// True when an object of the ring took the click.
bool click_ring(const record_ring& objects, EventRecord* event) {
  // Objects are tried last to first. An object is a candidate only if it has object_responds and
  // its hit_rect holds the point. A kind's track procedure wins over a group click procedure. A
  // false result lets earlier objects try the click.
  bool taken = false;
  each_object(objects, true, [&](palette_object* object) {
    if (!(object->flags & object_responds) || !PtInRect(event->where, &object->hit_rect)) return false;
    if (kind_track_proc track = table_entry(palette_tables.kind_track_procs, object->kind))
      taken = track(object, event);
    else if (object_click_proc click = group_click_proc(object))
      taken = click(object, event);
    return taken;
  });
  return taken;
}

// The native scroll bars of a page shown or hidden.
void show_scroll_bars(const record_ring& objects, bool show) {
  // The visit always returns false, so every object is visited. Only scroll bars that have a
  // native control are shown or hidden.
  each_object(objects, false, [show](palette_object* object) {
    if (object->kind == kind_scroll_bar && object->scroll_bar.native != nullptr)
      (show ? ShowControl : HideControl)(object->scroll_bar.native);
    return false;
  });
}

// The zoom box folds a page to its closed height or unfolds it again.
void toggle_closed(palette_record* palette, uint8_t* closed, int16_t width, int16_t closed_height,
                   int16_t open_height) {
  WindowPtr window = palette->window;
  *closed = !*closed;
  // spareFlag holds the opposite of the closed flag, so it is set while the page is open.
  peek(window)->spareFlag = !*closed;
  SizeWindow(window, width, *closed ? closed_height : open_height, true);
  // Folding needs no drawing. Unfolding invalidates the strip below the closed height; example:
  // closed 40 and open 200 invalidates rows 40 to 200.
  if (*closed) return;
  SetPort(window);
  ClipRect(&window->portRect);
  Rect below = window->portRect;
  below.top = closed_height;
  InvalRect(&below);
}

// The first radio group of the palette that chooses its shown page.
const radio_group_record* page_group(const palette_record* palette) {
  // Returns the first group with radio_group_follows_zoom, or none when the ring is empty or never
  // linked.
  if (palette->radio_groups.head.next == nullptr) return nullptr;
  for (ring_node* node = palette->radio_groups.head.next; node != &palette->radio_groups.head; node = node->next) {
    const auto* group = reinterpret_cast<const radio_group_record*>(node);
    if (group->flags & radio_group_follows_zoom) return group;
  }
  return nullptr;
}

void append_pstring(unsigned char* out, const unsigned char* text) {
  // The copy is clamped so the result never passes 255 characters. Example: out holds 250 and text
  // holds 10, so only 5 are copied and the length becomes 255.
  const int length = std::min<int>(text[0], 255 - out[0]);
  std::memcpy(out + 1 + out[0], text + 1, size_t(length));
  out[0] = uint8_t(out[0] + length);
}

// --- Snapping.

struct corners {
  Point top_left, bottom_left, top_right, bottom_right;
};

corners global_corners(WindowPtr window) {
  // The port is set because LocalToGlobal converts from the current port. Top corners sit at v -16
  // (the title bar), right corners at right + 4 (the frame).
  SetPort(window);
  const int16_t bottom = window->portRect.bottom, right = window->portRect.right;
  corners c = {{title_bar_top, 0}, {bottom, 0}, {title_bar_top, int16_t(right + frame_right)},
               {bottom, int16_t(right + frame_right)}};
  for (Point* p : {&c.top_left, &c.bottom_left, &c.top_right, &c.bottom_right}) LocalToGlobal(p);
  return c;
}

// The inequalities are strict, so both axes must differ by at most 15 pixels.
bool near(Point self, Point other) {
  return other.h - snap_distance < self.h && self.h < other.h + snap_distance && other.v - snap_distance < self.v &&
         self.v < other.v + snap_distance;
}

// A rule compares this window's self corner with a neighbour's other corner and says how to place
// the window against that corner.
struct snap_rule {
  Point corners::*self;
  Point corners::*other;
  bool right_edge;  // the new left is the other's h less the window's width
  bool above;       // the new top is the other's v less the window's height
};
// The first four rules stack windows one above the other with the left or right edges aligned. The
// last four put them side by side with their tops aligned. For example, the first rule puts this
// window below the other at the other's left edge. Earlier rules win.
constexpr snap_rule snap_rules[] = {
    {&corners::top_left, &corners::bottom_left, false, false},
    {&corners::bottom_left, &corners::top_left, false, true},
    {&corners::top_right, &corners::bottom_right, true, false},
    {&corners::bottom_right, &corners::top_right, true, true},
    {&corners::top_right, &corners::top_left, true, false},
    {&corners::bottom_right, &corners::bottom_left, true, true},
    {&corners::top_left, &corners::top_right, false, false},
    {&corners::bottom_left, &corners::bottom_right, false, true},
};

// Each of the six handlers sits in its window_handlers slot; the class supplies nothing for the
// null slots.
constexpr window_handlers palette_handlers = {
    nullptr,       palette_update, nullptr,         palette_click, nullptr,      palette_adjust_cursor,
    nullptr,       palette_close,  palette_drag,    nullptr,       palette_zoom,
};

}  // namespace

void install_palette_window_class() { set_palette_window_handlers(&palette_handlers); }

palette_window_object* attach_palette_window_object(palette_record* palette) {
  // The block is zeroed, and the class is set before attach runs; the palette is stored only after
  // attaching.
  auto* object = reinterpret_cast<palette_window_object*>(NewPtrClear(sizeof(palette_window_object)));
  if (object == nullptr) return nullptr;
  init_class(object, palette_window_class);
  object->attach(object, palette->window);
  object->palette = palette;
  return object;
}

bool palette_click_in_modal() { return main_loop.click_from_dialog != 0; }

void palette_update(window_object* self, EventRecord*) {
  SetPort(self->window);
  // Only the bounding box of the visible region is repainted.
  const Rect visible = (**self->window->visRgn).rgnBBox;
  repaint_palette_rect(palette_of(self), &visible);
}

void palette_click(window_object* self, EventRecord* event) {
  palette_record* palette = palette_of(self);
  // Palettes 1 and 6 refuse clicks that come through a modal dialog.
  if (palette_click_in_modal() && (palette->number == 1 || palette->number == 6)) return;
  SetPort(self->window);
  // The window is brought to front before any object gets the click.
  bring_object_window_to_front(self->window);
  click_palette_objects(palette, event);
}

void palette_adjust_cursor(window_object*, EventRecord*) { SetCursor(&arrow_cursor); }

void palette_close(window_object* self) {
  SetCursor(&arrow_cursor);
  palette_record* palette = palette_of(self);
  // A negative number marks a torn-off page: it is put back into its palette rather than hidden.
  if (palette->number < 0) {
    reattach_palette_state(palette);
    return;
  }
  ShowHide(self->window, false);
  // Both shown flags are cleared and the Window-menu check removed, so the palette is recorded as
  // hidden.
  self->shown = 0;
  static_cast<floating_window_object*>(self)->keep_shown = 0;
  check_palette_menu_item(palette, false);
}

void palette_drag(window_object* self, EventRecord* event) {
  SetCursor(&arrow_cursor);
  // The drag is bounded by the gray region's box. Afterwards the window goes to second place and
  // snaps to a neighbour.
  const Rect limit = (**GetGrayRgn()).rgnBBox;
  DragWindow(self->window, event->where, &limit);
  move_to_second_place(self);
  snap_palette_window(palette_of(self));
}

void palette_zoom(window_object* self, bool) { zoom_palette(palette_of(self)); }

void click_palette_objects(palette_record* palette, EventRecord* event) {
  if (click_ring(palette->objects, event)) return;
  // The shown page gets the click only when a page is current and the base page's objects did not
  // take it.
  if (palette->current_state != 0 && palette->current != nullptr) click_ring(palette->current->objects, event);
}

int16_t palette_menu_item(const palette_record* palette) {
  switch (palette->number) {
    case 1: return 10;
    case 2: return 11;
    case 3: return 12;
    case 5: return 13;
    default: return 0;
  }
}

int16_t check_palette_menu_item(const palette_record* palette, bool mark) {
  const int16_t item = palette_menu_item(palette);
  if (item == 0) return 0;
  if (MenuHandle menu = GetMenuHandle(window_menu)) CheckItem(menu, item, mark);
  return item;
}

state_record* find_palette_state(palette_record* palette, int16_t number) {
  if (palette->states.head.next == nullptr) return nullptr;
  for (ring_node* node = palette->states.head.next; node != &palette->states.head; node = node->next)
    if (reinterpret_cast<state_record*>(node)->number == number) return reinterpret_cast<state_record*>(node);
  return nullptr;
}

int16_t page_of_tab(palette_record* palette, int16_t tab) {
  // Tabs count only pages 1 to drawer_state_base - 1 that exist. Example: pages 1, 3 and 4 exist,
  // so tab 1 is page 3; tab 5 finds nothing and gives 6.
  int16_t seen = 0;
  for (int16_t page = 1; page < drawer_state_base; ++page)
    if (find_palette_state(palette, page) != nullptr && seen++ == tab) return page;
  return int16_t(tab + 1);
}

int16_t tab_of_page(palette_record* palette, int16_t page) {
  // Counts the existing pages below this one. Example: with pages 1, 3 and 4, page 4 is tab 2 and
  // page 2 gives -1.
  if (page < 1 || find_palette_state(palette, page) == nullptr) return -1;
  int16_t tab = 0;
  for (int16_t before = 1; before < page; ++before)
    if (find_palette_state(palette, before) != nullptr) ++tab;
  return tab;
}

void invalidate_palette_window(WindowPtr window) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  InvalRect(&window->portRect);
  SetPort(saved);
}

int16_t page_height(uint8_t closed, int16_t closed_height, int16_t open_height) {
  // A closed height below 1 means the page cannot close. Example: closed, closed height 0 and open
  // height 180 gives 180.
  return closed && closed_height >= 1 ? closed_height : open_height;
}

void redraw_control_set(palette_record* palette, int16_t s, bool bring_to_front) {
  tiles_idle_hook();
  // On the colour palette, page 1 is replaced after the colour wheel is drawn: display mode 1
  // shows page 6, mode 2 page 7, and any other mode keeps page 1.
  if (palette->number == colour_palette && s == 1) {
    palette_neighbours.draw_color_wheel();
    const int16_t mode = palette_neighbours.colour_display_mode();
    s = mode == 1 ? 6 : mode == 2 ? 7 : 1;
  }
  // The base page's scroll bars stay: it is shown under every page.
  if (palette->current_state != 0 && palette->current != nullptr) show_scroll_bars(palette->current->objects, false);
  WindowPtr window = palette->window;
  invalidate_palette_window(window);
  if (bring_to_front) bring_object_window_to_front(window);
  state_record* state = nullptr;
  // The page is looked up before any state changes, so a missing page stops after the invalidation
  // and the optional bring-to-front.
  if (s != 0 && (state = find_palette_state(palette, s)) == nullptr) return;
  palette->current_state = s;
  palette->current = state;
  peek(window)->spareFlag = !palette->closed;
  set_palette_title(palette);
  // The base page (s 0) uses the palette's sizes; any other page uses its own.
  if (state == nullptr)
    SizeWindow(window, palette->width, page_height(palette->closed, palette->closed_height, palette->open_height), true);
  else
    SizeWindow(window, state->width, page_height(state->closed, state->closed_height, state->open_height), true);
  SetPort(window);
  // The clip is empty while the scroll bars are shown, so nothing draws now. After the clip is
  // restored the whole window is invalidated and draws at its next update.
  const Rect nothing = {0, 0, 0, 0};
  ClipRect(&nothing);
  if (state != nullptr) show_scroll_bars(state->objects, true);
  ClipRect(&window->portRect);
  InvalRect(&window->portRect);
}

void set_palette_title(palette_record* palette) {
  // Palette 1, torn-off pages and palettes without a window keep their title.
  if (palette->number == 1 || palette->number < 0 || palette->window == nullptr) return;
  Str255 title = {0};
  append_pstring(title, palette->name);
  const unsigned char colon[] = "\001:";
  // Palette 2's title is its name, a colon and the current brush name. Other palettes show their
  // name, a colon and the shown page's name when a page is current.
  if (palette->number == 2) {
    Str255 brush = {0};
    palette_neighbours.current_brush_name(brush);
    append_pstring(title, colon);
    append_pstring(title, brush);
  } else if (palette->current_state != 0 && palette->current != nullptr) {
    append_pstring(title, colon);
    append_pstring(title, palette->current->name);
  }
  SetWTitle(palette->window, title);
}

void zoom_palette(palette_record* palette) {
  // Nothing happens until the palette ring exists and holds a palette.
  if (palette == nullptr || !palette_ring_made() || ring_is_empty(&palette_ring)) return;
  tiles_idle_hook();
  if (palette->current_state == 0) {
    // A base page with no closed height cannot fold, so the zoom box switches to the page that the
    // page group's value picks; without such a group it redraws the base page.
    if (palette->closed_height < 1) {
      const radio_group_record* group = page_group(palette);
      redraw_control_set(palette, group ? page_of_tab(palette, group->value) : int16_t(0), true);
      return;
    }
    toggle_closed(palette, &palette->closed, palette->width, palette->closed_height, palette->open_height);
    return;
  }
  // The shown drawer is closed first; current_state is checked again because closing may change
  // it.
  close_shown_drawer(palette);
  if (palette->current_state == 0) return;
  state_record* state = palette->current;
  if (state == nullptr) return;
  // A page with closed height 0 cannot fold, so the zoom box goes back to the base page.
  if (state->closed_height == 0) {
    redraw_control_set(palette, 0, true);
    return;
  }
  toggle_closed(palette, &state->closed, state->width, state->closed_height, state->open_height);
  bring_object_window_to_front(palette->window);
}

void snap_palette_window(palette_record* palette) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  WindowPtr window = palette->window;
  const corners self = global_corners(window);
  // The width includes the 4-pixel frame, so a window placed against a right edge lines up with
  // the frame.
  const int16_t height = window->portRect.bottom, width = int16_t(window->portRect.right + frame_right);
  // Rules are tried in order, and for each rule every other palette that has a window. The first
  // corner found in reach moves the window and ends the search.
  for (const snap_rule& rule : snap_rules) {
    for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
      palette_record* other = reinterpret_cast<palette_record*>(node);
      if (other == palette || other->window == nullptr) continue;
      const corners theirs = global_corners(other->window);
      const Point at = theirs.*rule.other;
      if (!near(self.*rule.self, at)) continue;
      const int16_t left = rule.right_edge ? int16_t(at.h - width) : at.h;
      // Corner v values include the 16-pixel title bar but MoveWindow places the content top, so a
      // window placed below a neighbour starts 16 pixels lower to leave room for its own title
      // bar.
      const int16_t top = rule.above ? int16_t(at.v - height) : int16_t(at.v + snap_distance);
      MoveWindow(window, left, top, false);
      SetPort(saved);
      return;
    }
  }
  // The saved port is restored on both exits because global_corners sets the port to each window
  // it reads.
  SetPort(saved);
}
