// Tearing pages off their palettes into windows of their own and putting them back.
#include "palettes/torn_off_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagestore/tiles/tile_store.h"
#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "palettes/object_moves.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_places.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "shell/messages.h"
#include "shell/rects.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t colour_palette = 3;
// The control definition passed to NewControl for the remade scroll bars.
constexpr int16_t scroll_bar_proc = 16;

// An empty ring's head points to itself. A head whose next is null has never been initialised and
// is treated as empty. The loop reads node->next after visit, so visit must not unlink the node it
// is given.
template <class Visit>
void each_in(record_ring& ring, Visit visit) {
  if (ring.head.next == nullptr) return;
  for (ring_node* node = ring.head.next; node != &ring.head; node = node->next) visit(node);
}

// The native scroll bar made again in the window, with the old one's range and value.
void remake_scroll_bar(palette_object* object, WindowPtr window, bool visible) {
  ControlHandle old = object->scroll_bar.native;
  if (old == nullptr) return;
  // Range and value are read before the old control is disposed.
  const int16_t minimum = GetControlMinimum(old), value = GetControlValue(old), maximum = GetControlMaximum(old);
  DisposeControl(old);
  const unsigned char no_title[1] = {0};
  ControlHandle bar = NewControl(window, &object->hit_rect, no_title, visible, value, minimum, maximum, scroll_bar_proc, 0);
  // A maximum of 0 leaves nothing to scroll, so the bar is shown inactive (highlight 255).
  if (bar != nullptr && maximum == 0) HiliteControl(bar, 255);
  object->scroll_bar.native = bar;
}

// The page's objects and drawer moved by dv into the palette and its window.
void move_page(state_record* state, palette_record* owner, int16_t dv, bool visible_scroll_bars) {
  WindowPtr window = owner->window;
  state->palette = owner;
  // Each object is moved and re-owned. Popups and sliders are pointed at the new window, and
  // native scroll bars are rebuilt because a control belongs to its window.
  each_in(state->objects, [&](ring_node* node) {
    auto* object = reinterpret_cast<palette_object*>(node);
    move_object_vertically(object, dv);
    object->palette = owner;
    switch (object->kind) {
      case kind_popup: object->popup.popup.dialog = window; break;
      case kind_slider:
        if (auto* slider = static_cast<dialog_slider*>(object->slider.dialog_slider)) slider->dialog = window;
        break;
      case kind_scroll_bar: remake_scroll_bar(object, window, visible_scroll_bars); break;
      default: break;
    }
  });
  if (drawer_record* drawer = state->drawer) {
    // The drawer's things and outlines move by the same amount, so they stay lined up with the
    // page.
    each_in(drawer->things, [dv](ring_node* node) {
      auto* thing = reinterpret_cast<thing_record*>(node);
      move_rect_vertically(&thing->front_rect, dv);
      move_rect_vertically(&thing->inside_rect, dv);
    });
    for (Rect& outline : drawer->outline_rects) move_rect_vertically(&outline, dv);
  }
  // A page without a closed height keeps none.
  if (state->closed_height > 0) state->closed_height = int16_t(state->closed_height + dv);
  // The open height always shifts. For example, tearing off with dv = -56 turns an open height of
  // 200 into 144.
  state->open_height = int16_t(state->open_height + dv);
}

// Builds a Pascal string: a length byte followed by at most capacity - 1 characters. For example,
// capacity 32 and 40 characters of text give length 31.
void set_pstring(unsigned char* out, size_t capacity, const char* text) {
  const size_t length = std::min(std::strlen(text), capacity - 1);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, text, length);
}

// The length byte gives the size, so the text needs no terminator.
std::string plain(const unsigned char* p) { return {reinterpret_cast<const char*>(p + 1), p[0]}; }

// The parent's tab for page s: the first (last, with from_end) radio button icon of its own
// objects whose value is s - 1.
palette_object* page_tab(palette_record* parent, int16_t s, bool from_end) {
  palette_object* found = nullptr;
  each_in(parent->objects, [&](ring_node* node) {
    auto* object = reinterpret_cast<palette_object*>(node);
    if (object->kind != kind_radio_button_icon || object->radio_button_icon.value != s - 1) return;
    // With from_end every match replaces the previous one, so the last match wins; otherwise only
    // the first is kept.
    if (found == nullptr || from_end) found = object;
  });
  return found;
}

// The window object of the palette class for the torn-off window.
bool attach_torn_off_object(palette_record* torn_off) {
  palette_window_object* object = attach_palette_window_object(torn_off);
  if (object == nullptr) return false;
  // The torn-off window gets no menu item and is marked shown and kept shown.
  object->menu_item = 0;
  object->shown = 1;
  object->keep_shown = 1;
  return true;
}

// This serves both the failure paths and reattachment, and tolerates a record that never got a
// window.
void free_torn_off(palette_record* torn_off) {
  if (torn_off->window != nullptr) DisposeWindow(torn_off->window);
  DisposePtr(reinterpret_cast<Ptr>(torn_off));
}

}  // namespace

void new_palette_window(palette_record* parent, int16_t s, const Rect* place) {
  // The colour palette's page 1 becomes the page for its display mode: mode 1 gives 6, mode 2
  // gives 7, and any other mode keeps 1.
  if (parent->number == colour_palette && s == 1) {
    const int16_t mode = palette_neighbours.colour_display_mode();
    s = mode == 1 ? 6 : mode == 2 ? 7 : 1;
  }
  // A page missing from the parent (torn off already, or never there) stops here with nothing
  // changed.
  state_record* state = find_palette_state(parent, s);
  if (state == nullptr) return;
  // The page's open drawer would stay behind without its page.
  if (parent->current_state == s + drawer_state_base) close_shown_drawer(parent);
  // The cleared block leaves every field not set below at zero.
  auto* torn_off = reinterpret_cast<palette_record*>(NewPtrClear(sizeof(palette_record)));
  if (torn_off == nullptr) {
    debug_message("no memory for palette record");
    return;
  }
  char name[140];
  // The window title is "parent:page". snprintf cuts it at 139 characters and set_pstring cuts it
  // to the record's name capacity.
  std::snprintf(name, sizeof name, "%s:%s", plain(parent->name).c_str(), plain(state->name).c_str());
  set_pstring(torn_off->name, sizeof torn_off->name, name);
  // The torn-off window has no band for the base page, so that band's height is taken off. For
  // example, an open height of 200 gives 144.
  const int16_t height = int16_t(page_height(state->closed, state->closed_height, state->open_height) - selector_strip_height);
  const Rect bounds = {place->top, place->left, int16_t(place->top + height), int16_t(place->left + state->width)};
  // A page with a closed height can collapse, so it gets the zoom box window definition.
  const int16_t definition = state->closed_height != 0 ? paletteZoomProc : paletteProc;
  // The window's reference constant is the record itself.
  torn_off->window = NewCWindow(nullptr, &bounds, torn_off->name, true, definition, in_front_of_all, true,
                                reinterpret_cast<SRefCon>(torn_off));
  if (torn_off->window == nullptr) {
    debug_message("no memory for palette window");
    free_torn_off(torn_off);
    return;
  }
  torn_off->run_time_window = 1;
  // The negative number is how reattachment and torn_off_palette find the parent again.
  torn_off->number = int16_t(-parent->number);
  torn_off->width = state->width;
  torn_off->open_height = height;
  for (record_ring* ring : {&torn_off->objects, &torn_off->states, &torn_off->radio_groups}) ring_init(&ring->head);
  // Past this point the window and its object exist, so the page is moved only after every
  // allocation has succeeded.
  if (!attach_torn_off_object(torn_off)) {
    debug_message("no memory for palette window");
    free_torn_off(torn_off);
    return;
  }
  // A parent that shows the page goes back to its base page: it cannot show a page it lost.
  if (parent->current == state) redraw_control_set(parent, 0, false);
  // Torn-off palettes go at the end of the palette ring.
  ring_insert_after(palette_ring.prev, &torn_off->links);
  ring_remove(&state->links);
  // The parent's count is recounted from the ring after the removal.
  parent->states.count = int16_t(ring_count(&parent->states.head));
  ring_insert_after(torn_off->states.head.prev, &state->links);
  torn_off->states.count = 1;
  torn_off->current_state = s;
  torn_off->current = state;
  // Everything moves up by the strip height, and the scroll bars are rebuilt visible in the new
  // window.
  move_page(state, torn_off, int16_t(-selector_strip_height), true);
  snap_palette_window(torn_off);
  SetPort(torn_off->window);
  // The whole content is invalidated so the moved page gets drawn.
  InvalRect(&torn_off->window->portRect);
}

void reattach_palette_state(palette_record* torn_off) {
  palette_record* parent = table_entry(palette_tables.palette_by_number, -torn_off->number);
  // A torn-off palette that no longer holds a page is left alone.
  if (parent == nullptr || torn_off->states.head.next == &torn_off->states.head) return;
  // An open drawer is closed first, so it does not stay behind in the window that is about to go.
  close_shown_drawer(torn_off);
  auto* state = reinterpret_cast<state_record*>(torn_off->states.head.next);
  ring_remove(&state->links);
  ring_remove(&torn_off->links);
  ring_insert_after(parent->states.head.prev, &state->links);
  ++parent->states.count;
  // Everything moves back down by the strip, and the scroll bars are rebuilt hidden in the
  // parent's window.
  move_page(state, parent, selector_strip_height, false);
  if (window_object* object = window_record(torn_off->window)) {
    if (static_cast<palette_window_object*>(object)->palette != torn_off) debug_message("object and palette out of sync");
    // The window object is detached and freed before free_torn_off disposes of the window.
    object->detach(object);
    DisposePtr(reinterpret_cast<Ptr>(object));
  }
  // The page number is read while the page is still at hand, for finding its tab.
  const int16_t s = state->number;
  free_torn_off(torn_off);
  tiles_idle_hook();
  // Colour pages 6 and 7 come back under the tab of page 1.
  palette_object* tab = page_tab(parent, parent->number == colour_palette && s > 5 ? int16_t(1) : s, false);
  if (tab == nullptr) return;
  tab->radio_button_icon.selected = 0;
  tab->radio_button_icon.look &= uint8_t(~0x01);
  // This undoes what open_torn_off_pages sets: the tab is unselected, has look bit 0 cleared, is
  // raised and responds again. Then it is repainted.
  tab->radio_button_icon.raised = 1;
  tab->flags |= object_responds;
  repaint_palette_rect(parent, &tab->draw_rect);
}

void open_torn_off_pages() {
  if (!palette_ring_made()) return;
  // Only the palettes built from resources: the torn-off ones join the ring's end.
  std::vector<palette_record*> built;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next)
    built.push_back(reinterpret_cast<palette_record*>(node));
  for (palette_record* palette : built) {
    std::vector<int16_t> torn;
    // Layout entries are looked up under the torn-off number first and then under the palette's
    // own number. Pages are collected first because tearing off removes them from the ring being
    // walked.
    each_in(palette->states, [&](ring_node* node) {
      const int16_t s = reinterpret_cast<state_record*>(node)->number;
      palette_layout_entry entry{};
      if ((get_layout_state_entry(int16_t(-palette->number), s, &entry) && entry.own_window) ||
          (get_layout_state_entry(palette->number, s, &entry) && entry.own_window))
        torn.push_back(s);
    });
    for (int16_t s : torn) {
      palette_layout_entry entry{};
      // The place comes from the entry that marked the page, with the same preference for the
      // torn-off number.
      if (!get_layout_state_entry(int16_t(-palette->number), s, &entry) || !entry.own_window)
        get_layout_state_entry(palette->number, s, &entry);
      if (palette_object* tab = page_tab(palette, s, true)) {
        // The page's last tab is flattened and its look bit 0 is set.
        tab->radio_button_icon.raised = 0;
        tab->radio_button_icon.look |= 0x01;
      }
      new_palette_window(palette, s, &entry.place);
    }
  }
}

// A torn-off palette holds exactly one page, so its current state is that page's number. Before
// the palette ring is made this returns null.
palette_record* torn_off_palette(int16_t n, int16_t s) {
  if (!palette_ring_made()) return nullptr;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    auto* palette = reinterpret_cast<palette_record*>(node);
    if (palette->number == -n && palette->current_state == s) return palette;
  }
  return nullptr;
}
