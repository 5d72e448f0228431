/*
 * Decides which friskets of the current document count as selected, and draws or invalidates their
 * window areas. visit_selected walks a ring from its end backward, descends into compound
 * friskets, and hands each plain frisket that counts as selected to a callback that may pass its
 * selection to a replacement. toggle_frisket_handles and invalidate_selected_friskets both go
 * through that walk. The handle marks are drawn by inversion, so a second call erases them.
 */
#include "masks/frisket_selection.h"

#include <algorithm>

#include "imagestore/view/view_transform.h"
#include "masks/frisket_curves.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_state.h"
#include "masks/frisket_walk.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/windows.h"

namespace {

void adjust_menus() {
  frisket_hooks.adjust_menus();
}

// Selection counts by a frisket's own flag unless `all` says an enclosing closed compound
// frisket was selected.
void visit_selected(ring_node* ring, bool all, selected_frisket_callback callback) {
  // The previous link is read before the callback runs, so the callback may unlink the frisket it
  // is given.
  for (ring_node* node = ring->prev; node != ring;) {
    ring_node* previous = node->prev;
    frisket_shape* f = frisket_of(node);
    const bool selected = f->flags & frisket_selected;
    if (f->compound) {
      // Members of an open compound frisket go by their own flags; a selected closed one selects
      // all of them. For example, a selected open compound frisket passes all = false to its
      // members.
      if (all || selected || f->open) visit_selected(&f->children, all || (selected && !f->open), callback);
    } else if (all || selected) {
      if (frisket_shape* replacement = callback(f)) {
        f->flags &= uint16_t(~frisket_selected);
        replacement->flags |= frisket_selected;
      }
    }
    node = previous;
  }
}

// The eight handle points of the bounds: the corners and edge middles, anticlockwise from the
// top left.
void handle_points(const long_rect& b, Fixed points[8][2]) {
  const Fixed x0 = b.min.first, y0 = b.min.second, x1 = b.max.first, y1 = b.max.second;
  // The edge middles, for example x0 = 0 and x1 = 10.0 give xm = 5.0.
  const Fixed xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  const Fixed table[8][2] = {{x0, y0}, {x0, ym}, {x0, y1}, {xm, y1}, {x1, y1}, {x1, ym}, {x1, y0}, {xm, y0}};
  std::copy(&table[0][0], &table[0][0] + 16, &points[0][0]);
}

}  // namespace

void select_frisket(frisket_shape* f) { f->flags |= frisket_selected; }

void select_all_friskets() {
  if (!current_document) return;
  // The marks are erased before the flags change and redrawn after, so the inverted marks stay in
  // step with the selection.
  toggle_frisket_handles();
  for_each_frisket(&current_document->frisket_ring, [](frisket_shape* f) { f->flags |= frisket_selected; });
  toggle_frisket_handles();
  refresh_frisket_palette(1);
  adjust_menus();
}

void deselect_all_friskets() {
  if (current_document && current_document->window) SetPort(static_cast<GrafPtr>(current_document->window));
  deselect_frisket_rows();
  adjust_menus();
}

void for_each_selected_frisket(selected_frisket_callback callback) {
  if (current_document) visit_selected(&current_document->frisket_ring, false, callback);
}

void toggle_frisket_handles() {
  image_record* d = current_document;
  if (!d || !d->window) return;
  SetPort(static_cast<GrafPtr>(d->window));
  ClipRect(&d->view_rect);
  for_each_selected_frisket([](frisket_shape* f) -> frisket_shape* {
    Fixed points[8][2];
    handle_points(f->bounds, points);
    for (auto& p : points) {
      Point w;
      image_to_window_point(current_document, p, &w);
      // A five-by-five pixel square centred on the handle: from -2 up to, but not including, +3.
      const Rect mark = {int16_t(w.v - 2), int16_t(w.h - 2), int16_t(w.v + 3), int16_t(w.h + 3)};
      InvertRect(&mark);
    }
    return nullptr;
  });
  ClipRect(&static_cast<GrafPtr>(d->window)->portRect);
}

bool frisket_window_rect(image_record* image, frisket_shape* f, Rect* out) {
  long_rect b = f->bounds;
  // A stale polygon no longer follows the control records, so the bounds come from the controls;
  // without controls there is nothing to show.
  if (f->flags & frisket_stale_polygon) {
    if (f->control_count < 1 || !f->controls) return true;
    frisket_control_bounds(f, &b);
  } else if (frisket_shape_bounds(f)) {
    return true;
  } else {
    b = f->bounds;
  }
  Fixed corners[4][2] = {{b.min.first, b.min.second}, {b.max.first, b.min.second},
                         {b.max.first, b.max.second}, {b.min.first, b.max.second}};
  Fixed window[4][2];
  for (int i = 0; i < 4; i++) image_to_window_fixed(image, corners[i], window[i]);
  fixed_corners_bounds(window, out);
  // The right and bottom of a Rect are exclusive, so they are raised to take in the last pixel;
  // the five-pixel outset then leaves room past the edges, for example for the handle marks.
  out->bottom++;
  out->right++;
  InsetRect(out, -5, -5);
  return false;
}

void invalidate_frisket(frisket_shape* f) {
  image_record* d = current_document;
  if (!d || !d->window) return;
  Rect area;
  if (frisket_window_rect(d, f, &area)) return;
  SetPort(static_cast<GrafPtr>(d->window));
  Rect shown;
  // Only the part inside the view rectangle is invalidated, and nothing when they do not meet.
  if (SectRect(&area, &d->view_rect, &shown)) InvalRect(&shown);
}

void invalidate_selected_friskets() {
  for_each_selected_frisket([](frisket_shape* f) -> frisket_shape* {
    invalidate_frisket(f);
    return nullptr;
  });
}
