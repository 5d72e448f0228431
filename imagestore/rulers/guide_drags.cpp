// Guides dragged out of the rulers and moved by their markers; guides removed.
#include <cstdlib>

#include "imagestore/rulers/guides.h"
#include "imagestore/rulers/rulers.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

// Cursor resources shown while a guide's marker is dragged.
constexpr int16_t vertical_guide_cursor = 149, horizontal_guide_cursor = 150;
constexpr int16_t marker_reach = 6;  // pixels either side of a guide that take its marker

// True only when the document exists, has both a ruler and a guide record, and shows both.
bool rulers_and_guides_shown(const image_record* image) {
  return image != nullptr && image->ruler != nullptr && image->ruler->shown && image->guides != nullptr &&
         image->guides->shown;
}

// A vertical guide moves horizontally, so its coordinate along the ruler is h. A horizontal guide
// uses v.
int16_t along(Point p, bool vertical) { return vertical ? p.h : p.v; }

// The window coordinate along the ruler mapped to the image and snapped to the ruler ticks.
Fixed ruler_position(image_record* image, int16_t coordinate, bool vertical) {
  // Point is {v, h}. For a vertical guide the coordinate goes into h, and the result is the x of
  // the mapped point (at[0]); otherwise it goes into v and the result is the y (at[1]).
  const Point p = vertical ? Point{0, coordinate} : Point{coordinate, 0};
  Fixed at[2];
  window_to_image_point(image, &p, at);
  snap_to_ruler_ticks(image, at);
  return vertical ? at[0] : at[1];
}

void set_cursor_resource(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

// Follows the mouse along the ruler with the guide in XOR until the release; erased after.
void track_guide(image_record* image, guide_node* guide, bool vertical, const Rect& strip, int16_t start) {
  // guide_xor_shown is cleared so the first pass draws without erasing.
  int16_t last = start;
  guide_xor_shown = false;
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    // Nothing is redrawn until the mouse moves along the ruler. Motion across the ruler is
    // ignored.
    if (along(now, vertical) == last) continue;
    last = along(now, vertical);
    // The old XOR image is erased before the position changes, because XOR drawn again at the same
    // place removes it.
    if (guide_xor_shown) xor_guide(image, guide, vertical, strip);
    move_guide_to(guide, vertical, now);
    xor_guide(image, guide, vertical, strip);
  }
  if (guide_xor_shown) xor_guide(image, guide, vertical, strip);
}

// The menus are adjusted only when the document goes from unchanged to changed.
void mark_changed(image_record* image) {
  const bool was_changed = image->changed;
  image->changed = 1;
  if (!was_changed) adjust_program_menus();
}

// The guide whose marker holds the click, from the ring's last node backwards.
guide_node* guide_at_marker(image_record* image, Point where, bool vertical, const Rect& strip) {
  ring_node* ring = &image->guides->rings[vertical ? vertical_guides : horizontal_guides];
  for (ring_node* node = ring->prev; node != ring; node = node->prev) {
    Fixed at[2] = {0, 0};
    take_guide_position(guide_of(node), at, vertical);
    Point shown;
    image_to_window_point(image, at, &shown);
    const Rect marker = vertical ? Rect{int16_t(strip.bottom - 14), int16_t(shown.h - marker_reach),
                                        int16_t(strip.bottom - 3), int16_t(shown.h + marker_reach)}
                                 : Rect{int16_t(shown.v - marker_reach), int16_t(strip.right - 14),
                                        int16_t(shown.v + marker_reach), int16_t(strip.right - 3)};
    if (PtInRect(where, &marker)) return guide_of(node);
  }
  return nullptr;
}

}  // namespace

// Leaves the position as it was unless the rulers and guides are shown. It works on
// current_document.
void move_guide_to(guide_node* guide, bool vertical, Point point) {
  image_record* image = current_document;
  if (!rulers_and_guides_shown(image)) return;
  guide->position = ruler_position(image, along(point, vertical), vertical);
}

// A guide alone in its ring has the ring head as both neighbours, so there is nothing to reorder.
// Otherwise it is unlinked and inserted again by position.
void resort_guide(guide_node* guide, bool vertical) {
  image_record* image = current_document;
  if (image == nullptr || image->guides == nullptr) return;
  if (guide->links.next == guide->links.prev) return;  // the ring's only guide
  ring_remove(&guide->links);
  insert_guide_in_order(&image->guides->rings[vertical ? vertical_guides : horizontal_guides], guide);
}

// Positions are 16.16 fixed. The extent is computed in 64 bits so width × 65536 cannot overflow.
// With width 640 the extent is 41943040: a position exactly on the far edge is inside, and any
// negative one is outside.
bool guide_outside_image(const image_record* image, const guide_node* guide, bool vertical) {
  const int64_t extent = int64_t(vertical ? image->width : image->height) * 65536;
  return guide->position < 0 || guide->position > extent;
}

// The zero-filled guide is tracked before it joins a ring; it is drawn only by XOR from its own
// position. It is inserted even when released outside the image, and the caller removes it then.
guide_node* new_guide_drag(int16_t coordinate, bool vertical, const Rect& strip) {
  image_record* image = current_document;
  if (!rulers_and_guides_shown(image)) return nullptr;
  auto* guide = reinterpret_cast<guide_node*>(NewPtrClear(sizeof(guide_node)));
  if (guide == nullptr) return nullptr;
  guide->position = ruler_position(image, coordinate, vertical);
  track_guide(image, guide, vertical, strip, coordinate);
  insert_guide_in_order(&image->guides->rings[vertical ? vertical_guides : horizontal_guides], guide);
  image->changed = 1;
  return guide;
}

void remove_all_guides() {
  image_record* image = current_document;
  if (image == nullptr || image->guides == nullptr) return;
  remove_guide_nodes(image->guides);
  mark_changed(image);
}

// Walks both rings.
void set_all_guide_colours(uint32_t colour) {
  image_record* image = current_document;
  if (image == nullptr || image->guides == nullptr) return;
  for (ring_node& ring : image->guides->rings)
    for (ring_node* node = ring.next; node != &ring; node = node->next) guide_of(node)->colour = colour;
}

// Takes one of three paths. A double click on a marker opens the dialog. A drag on an unlocked
// marker moves the guide, removing it if dropped outside the image. A click anywhere else starts a
// new guide. A locked marker's single click does nothing, and no new guide is started.
void guide_ruler_click(EventRecord* event, bool vertical, const Rect& strip, bool double_click) {
  image_record* image = current_document;
  WindowPtr window = current_document_window;
  if (image == nullptr || image->guides == nullptr || window == nullptr) return;
  guide_record* guides = image->guides;
  if (guides->shown) {
    if (guide_node* guide = guide_at_marker(image, event->where, vertical, strip)) {
      if (double_click) {
        // The dialog may remove every guide: the click ends with it.
        guide_dialog(guide, vertical);
        // The guide may no longer exist after the dialog, so only the window is redrawn.
        InvalRect(&window->portRect);
        return;
      }
      if (guide->locked) return;
      set_cursor_resource(vertical ? vertical_guide_cursor : horizontal_guide_cursor);
      track_guide(image, guide, vertical, strip, along(event->where, vertical));
      if (guide_outside_image(image, guide, vertical))
        remove_guide(guide);
      else
        resort_guide(guide, vertical);
      // A drag counts as a change even when the guide ends where it started.
      mark_changed(image);
      SetCursor(&arrow_cursor);
      InvalRect(&window->portRect);
      return;
    }
  }
  // With no guides at all, the first new guide turns guides on. If guides are hidden but some
  // exist, new_guide_drag returns nullptr and the click does nothing.
  if (ring_is_empty(&guides->rings[vertical_guides]) && ring_is_empty(&guides->rings[horizontal_guides]))
    guides->shown = 1;
  guide_node* guide = new_guide_drag(along(event->where, vertical), vertical, strip);
  if (guide == nullptr) return;
  // The XOR image is already erased. A guide left outside the image is removed and the whole
  // window redrawn; one inside is simply drawn in place.
  if (guide_outside_image(image, guide, vertical)) {
    remove_guide(guide);
    InvalRect(&window->portRect);
  } else {
    draw_guide_line(image, guide, vertical);
    draw_guide_marker(image, guide, vertical, strip);
  }
  mark_changed(image);
}
