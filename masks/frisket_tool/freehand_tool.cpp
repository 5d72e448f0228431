#include "masks/frisket_tool/freehand_tool.h"

#include <cmath>

#include "brush/pen_queue.h"
#include "floaters/selection_changes.h"
#include "floaters/shape_floaters.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/cursor_readouts.h"
#include "masks/drawn_path_fit.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_state.h"
#include "masks/frisket_tool/drawn_path_join.h"
#include "masks/frisket_tool/point_selection_sync.h"
#include "masks/outline_capture.h"
#include "masks/scratch_frisket.h"
#include "masks/shape_frisket.h"
#include "masks/shape_points.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

int16_t add_mode = frisket_add_replace;

// One pen sample in the window's coordinates.
struct drawn_sample {
  Fixed x, y;  // 16.16 window pixels
  int32_t time;
  Fixed pressure, tilt, bearing;
};

// The last four kept samples of the drag, unsmoothed.
struct sample_ring {
  drawn_sample samples[4];
  int16_t position;  // where the next kept sample goes
  int16_t count;     // kept in this drag
  int32_t last_time;
  Point last_point;

  void keep(const drawn_sample& s) {
    samples[position] = s;
    position = int16_t((position + 1) % 4);
    ++count;
    last_time = s.time;
    last_point = whole_point(s);
  }
  // The kept sample `age` places before the newest (0 the newest).
  const drawn_sample& newest(int16_t age) const { return samples[(position + 3 - age) % 4]; }

  static Point whole_point(const drawn_sample& s) {
    return {int16_t((int64_t(s.y) + 32768) >> 16), int16_t((int64_t(s.x) + 32768) >> 16)};
  }
};

// The selected end point of an open path that a drag may continue.
struct selected_end {
  shape_item* path = nullptr;
  frisket_point anchor = {0, 0};
  bool first = false;
};

selected_end find_selected_end(image_record* document) {
  point_selection.count = 0;
  collect_selected_points(&document->header);
  selected_end end;
  if (point_selection.count != 1) return end;
  const selected_point& chosen = point_selection.first[0];
  shape_item* s = chosen.shape;
  if (!shape_is_open(s) || (chosen.index != 0 && chosen.index != int16_t(s->point_count) - 1)) return end;
  end.path = s;
  end.anchor = shape_points(s)[chosen.index].anchor;
  end.first = chosen.index == 0;
  return end;
}

// The window's origin on the screen: what moves a screen point into the window.
void window_origin(WindowPtr window, Fixed origin[2]) {
  Point p = {0, 0};
  SetPort(window);
  GlobalToLocal(&p);
  origin[0] = Fixed(uint32_t(int32_t(p.h)) << 16);
  origin[1] = Fixed(uint32_t(int32_t(p.v)) << 16);
}

bool next_sample(drawn_sample* s, const Fixed origin[2]) {
  if (!pen_queue_next(&s->x, &s->y, &s->pressure, &s->time, &s->tilt, &s->bearing)) return false;
  s->x += origin[0];
  s->y += origin[1];
  return true;
}

// Whether a sample comes too soon and too near after the last kept one, or too near at any time.
bool drops_sample(const sample_ring& ring, const drawn_sample& s) {
  const Point p = sample_ring::whole_point(s);
  const int64_t dh = int64_t(p.h) - ring.last_point.h, dv = int64_t(p.v) - ring.last_point.v;
  const int64_t d2 = dh * dh + dv * dv;
  const int64_t dt = int64_t(s.time) - ring.last_time;
  return (dt < freehand_quick_ticks && d2 < freehand_quick_distance_squared) || d2 < freehand_least_distance_squared;
}

// The document point of a window sample, shown in the position read-outs.
frisket_point readout_of(image_record* document, const drawn_sample& s) {
  const Fixed from[2] = {s.x, s.y};
  Fixed to[2];
  window_to_image_fixed(document, from, to);
  const frisket_point p = {to[0], to[1]};
  set_cursor_readout_point(p);
  return p;
}

// The middle of the three newest samples, pulled toward its neighbours when it lies near their
// chord; its pressure is always blended.
drawn_sample smoothed_middle(const sample_ring& ring) {
  const drawn_sample &p = ring.newest(2), &q = ring.newest(1), &r = ring.newest(0);
  const double ux = double(r.x) - p.x, uy = double(r.y) - p.y, chord = std::hypot(ux, uy);
  const double qx = double(q.x) - p.x, qy = double(q.y) - p.y;
  const double off_chord = chord > 0 ? std::fabs(ux * qy - uy * qx) / chord : std::hypot(qx, qy);
  drawn_sample out = q;
  if (off_chord < freehand_smoothing_reach) {
    out.x = Fixed((2 * int64_t(q.x) + p.x + r.x) >> 2);
    out.y = Fixed((2 * int64_t(q.y) + p.y + r.y) >> 2);
  }
  out.pressure = Fixed((2 * int64_t(q.pressure) + p.pressure + r.pressure) >> 2);
  out.time = int32_t(TickCount());
  return out;
}

void capture(image_record* document, const drawn_sample& s, bool first) {
  readout_of(document, s);
  const frisket_point window_point = {s.x, s.y};
  if (first) begin_outline_capture(window_point, uint32_t(s.pressure));
  else add_capture_point(window_point, uint32_t(s.pressure));
}

// Follows the pen until it is up and every queued sample is taken, capturing the thinned and
// smoothed outline; the number of samples kept.
int16_t track_outline(image_record* document, WindowPtr window, const drawn_sample& first) {
  sample_ring ring = {};
  ring.keep(first);
  reset_scratch_frisket();
  RgnHandle saved_clip = NewRgn();
  if (saved_clip != nullptr) GetClip(saved_clip);
  ClipRect(&document->view_rect);
  Fixed origin[2];
  window_origin(window, origin);
  bool released = false;
  for (;;) {
    if (!released && !Button()) {
      released = true;
      pen_queue_stop();
    }
    if (released && pen_queue_empty()) break;
    drawn_sample s;
    if (!next_sample(&s, origin) || drops_sample(ring, s)) continue;
    ring.keep(s);
    if (ring.count == 2) {
      drawn_sample start = ring.newest(1);
      start.time = int32_t(TickCount());
      capture(document, start, true);
    } else {
      capture(document, smoothed_middle(ring), false);
    }
  }
  if (ring.count > 1) capture(document, ring.newest(0), false);
  SetPort(window);
  if (saved_clip != nullptr) {
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  return ring.count;
}

// An open path closed by a straight segment from its last point to its first.
void close_with_straight_segment(shape_item* s) {
  if (!shape_is_open(s) || s->point_count == 0) return;
  shape_point* p = shape_points(s);
  shape_point& last = p[s->point_count - 1];
  last.leaving = last.anchor;
  last.arriving = p[0].anchor;
  last.flags = (last.flags & ~point_segment_mask) | point_segment;
  s->header.flags &= ~shape_open;
  p[s->point_count] = p[0];
}

// The captured outline fitted, joined and made a frisket.
void finish_outline(image_record* document, const selected_end& end) {
  frisket_shape* captured = scratch_frisket.shape;
  const int16_t count = captured->last_point;
  invalidate_capture_area(document, captured->bounds);
  shape_item* drawn = fit_captured_outline(frisket_points(captured), reinterpret_cast<Fixed*>(*scratch_frisket.values),
                                           count);
  if (drawn == nullptr) return;
  drawn_path_to_frisket(document, join_drawn_path(drawn, end.path, end.first, end.anchor));
}

// A click without a drag: the trail erased, the selection and the point selection cleared.
void finish_click(image_record* document) {
  if (captured_point_count() > 0) invalidate_capture_area(document, scratch_frisket.shape->bounds);
  bool floating = false;
  if (document_hooks.selection_state_of(document, &floating)) clear_selection(document);
  if (point_selection.count > 0) deselect_all_points_in_ring(&document->header);
}

}  // namespace

bool drawn_path_to_frisket(image_record* document, shape_item* path) {
  close_with_straight_segment(path);
  frisket_shape* f = shape_to_frisket(path, frisket_of_fill);
  if (f == nullptr) return false;
  // The record the join began (no other, should it have found no room) names the whole step.
  undo_record* record = newest_undo_record(document);
  if (record != nullptr &&
      (record->menu_name_id == undo_name_extend_path || record->menu_name_id == undo_name_draw_path))
    record->menu_name_id = undo_name_draw_frisket;
  copy_friskets_to_undo(document);
  settle_mask_for_new_frisket(document);
  clear_selection(document);
  if (add_mode == frisket_add_replace) deactivate_friskets(document);
  if (add_mode == frisket_add_inverted) f->flags |= frisket_inverted;
  ring_insert_after(document->frisket_ring.prev, &f->links);
  invalidate_layer_item(&path->header);
  ring_node* before = path->header.links.prev;
  note_cruiser_removed(&path->header);
  if (before->next == &path->header.links) {
    // No undo entry could be kept: the path goes all the same.
    ring_remove(&path->header.links);
    dispose_cruiser(&path->header);
  }
  toggle_frisket_handles();
  select_frisket(f);
  f->flags |= frisket_selected;
  toggle_frisket_handles();
  set_frisket_view_mode(2);
  set_frisket_paint_mode(2);
  update_frisket_mask();
  update_floater_controls(1);
  frisket_hooks.adjust_menus();
  return true;
}


void set_frisket_add_mode(int16_t mode) {
  if (mode >= frisket_add_replace && mode <= frisket_add_inverted) add_mode = mode;
}
int16_t get_frisket_add_mode() { return add_mode; }

bool draw_frisket_tool_click(EventRecord* event, image_record* image) {
  image_record* document = image;
  if (document == nullptr || document != current_document || document->window == nullptr ||
      scratch_frisket.shape == nullptr)
    return false;
  WindowPtr window = static_cast<WindowPtr>(document->window);
  pen_queue_start();
  pen_queue_wait();
  Fixed origin[2];
  window_origin(window, origin);
  drawn_sample first;
  if (!next_sample(&first, origin)) {
    // No sample came in time: the click itself, at full pressure.
    first = {Fixed(uint32_t(int32_t(event->where.h)) << 16), Fixed(uint32_t(int32_t(event->where.v)) << 16),
             int32_t(TickCount()), 65536, 0, 0};
  }
  const selected_end end = find_selected_end(document);
  track_outline(document, window, first);
  if (captured_point_count() > 1) finish_outline(document, end);
  else finish_click(document);
  unmark_frisket_locked(scratch_frisket.shape);
  SetPort(window);
  PenNormal();
  InitCursor();
  pen_queue_flush();
  sync_item_selection_from_points();
  frisket_hooks.adjust_menus();
  return false;
}
