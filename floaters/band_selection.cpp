// The band's XOR frame while the button is down, and the selection of what it touches.
#include "floaters/band_selection.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/windows.h"

namespace {

// Multiplied by the zoom factor, then compared with the band's width and height in its 16.16 image
// units.
constexpr int32_t least_band_in_window_pixels = 3;

long_point image_point_of(image_record* document, Point window) {
  Fixed at[2];
  window_to_image_point(document, &window, at);
  return {at[0], at[1]};
}

Point window_point_of(image_record* document, Fixed x, Fixed y) {
  const Fixed at[2] = {x, y};
  Point window;
  image_to_window_point(document, at, &window);
  return window;
}

// The band's four sides in XOR; drawn twice they are gone.
void xor_band(image_record* document, const long_rect& band) {
  // Draws into the document's window clipped to its view rectangle, then resets the pen and widens
  // the clip to the whole port again.
  SetPort(static_cast<GrafPtr>(document->window));
  ClipRect(&document->view_rect);
  PenMode(patXor);
  const Point corners[4] = {window_point_of(document, band.min.first, band.min.second),
                            window_point_of(document, band.max.first, band.min.second),
                            window_point_of(document, band.max.first, band.max.second),
                            window_point_of(document, band.min.first, band.max.second)};
  MoveTo(corners[0].h, corners[0].v);
  // i % 4 takes the fourth line back to the first corner, closing the frame.
  for (int i = 1; i <= 4; ++i) LineTo(corners[i % 4].h, corners[i % 4].v);
  PenNormal();
  ClipRect(&static_cast<GrafPtr>(document->window)->portRect);
}

long_rect fixed_bounds_of(cruiser* item) {
  Rect bounds;
  layer_item_bounds(item, &bounds);
  // Whole-pixel sides become 16.16 values by shifting 16: a left of 10 becomes 655360 (10 ×
  // 65536).
  return {{int32_t(bounds.left) << 16, int32_t(bounds.top) << 16}, {int32_t(bounds.right) << 16, int32_t(bounds.bottom) << 16}};
}

void select_in_ring(image_record* document, cruiser* container, const long_rect& rect, bool toggle) {
  // The children form a ring whose head is the container's own children node, so the walk stops on
  // coming back to it.
  for (ring_node* at = container->children.next; at != &container->children; at = at->next) {
    cruiser* item = cruiser_of(at);
    // An open group is entered rather than tested, even when hidden, and its items are chosen one
    // by one. A closed group is tested as one item by its bounds.
    if (is_group(item) && item->open) {
      select_in_ring(document, item, rect, toggle);
      continue;
    }
    if ((item->flags & item_hidden) || long_rects_disjoint(fixed_bounds_of(item), rect)) continue;
    const bool was_selected = item->selected != 0;
    // Without toggle, items are only added and items outside rect keep their state. Only items
    // whose state changes are invalidated; with toggle, every item touched changes.
    item->selected = toggle ? !was_selected : 1;
    if (toggle || !was_selected) invalidate_doc_rect(document, item);
  }
}

}  // namespace

void rubber_band_select(EventRecord* event, bool toggle) {
  image_record* document = current_document;
  // No band is drawn without a current document that has a window.
  if (document == nullptr || document->window == nullptr) return;
  const long_point start = image_point_of(document, event->where);
  long_point last = start;
  long_rect band = {start, start};
  bool drawn = false;
  while (StillDown()) {
    SetPort(static_cast<GrafPtr>(document->window));
    Point pointer;
    GetMouse(&pointer);
    if (floater_hooks.guides_snap(document)) floater_hooks.snap_to_guides(&pointer);
    const long_point at = image_point_of(document, pointer);
    // A pointer that has not moved draws nothing, so the frame does not flicker while the button
    // is held still.
    if (at.first == last.first && at.second == last.second) continue;
    last = at;
    // The old frame is erased by drawing it again in XOR before the new one goes on.
    if (drawn) xor_band(document, band);
    drawn = false;
    // With the pointer back on the press point, no frame is shown.
    if (at.first == start.first && at.second == start.second) continue;
    band = {start, start};
    long_rect_add_point(at, &band);
    xor_band(document, band);
    drawn = true;
  }
  // Leaves the window without a frame once the button is up.
  if (drawn) xor_band(document, band);
  const int64_t least = least_band_in_window_pixels * int64_t(zoom_factor(document));
  // The band is dropped only when it is small both ways, so a thin but long band still selects.
  // The subtraction is done in 64 bits so that wide 16.16 values cannot overflow.
  if (int64_t(band.max.first) - band.min.first < least && int64_t(band.max.second) - band.min.second < least) return;
  select_items_in_rect(&document->header, band, toggle);
  adjust_menus_now();
}

void select_items_in_rect(cruiser* container, const long_rect& rect, bool toggle) {
  image_record* document = current_document;
  if (document == nullptr) return;
  select_in_ring(document, container, rect, toggle);
  Rect window_rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  // When any item is selected, the first one becomes current and the document's selection bounds
  // and window rect follow it. Otherwise the selection, the current item and both mask flags are
  // cleared.
  if (current_item_bounds(&window_rect, &count, &first)) {
    document->header.selected = 1;
    floating_of(document) = 1;
    set_current_cruiser(document, first);
    document->header.bounds = first->bounds;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    adjust_menus_now();
    floater_hooks.scroll_object_list_to_current();
  } else {
    document->header.selected = 0;
    floating_of(document) = 0;
    set_current_cruiser(document, nullptr);
    mask_on_of(document) = 0;
    mask_inverted_of(document) = 0;
    adjust_menus_now();
  }
  // The floater controls are updated in both cases.
  update_floater_controls(1);
}
