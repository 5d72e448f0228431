// Frisket curves: flattening, the curve point test, control bounds, activation.
#include "masks/frisket_curves.h"

#include "toolbox/memory.h"

// Record i holds the segment's start anchor and both controls; the end is the next record's
// anchor.
void frisket_segment(const frisket_shape* f, int16_t i, frisket_point bezier[4]) {
  const frisket_cpt* c = frisket_controls(f);
  bezier[0] = c[i].anchor;
  bezier[1] = c[i].first_control;
  bezier[2] = c[i].second_control;
  bezier[3] = c[i + 1 < f->control_count ? i + 1 : 0].anchor;
}

// The point count of the flattened control records, segment by segment without each
// segment's last point (the next one starts there).
static int32_t flattened_point_total(frisket_shape* f) {
  int32_t total = 0;
  for_each_flattened_segment(f, [&](frisket_point, frisket_point, int16_t) { total++; });
  return total;
}

void flatten_frisket_shape(frisket_shape* f) {
  if (f->compound) {
    for_each_frisket(&f->children, flatten_frisket_shape);
    return;
  }
  // Without control records or path buffers the polygon and flags stay as they were, a stale mark
  // included.
  if (f->control_count <= 0 || !alloc_path_buffers()) return;
  bool taken = take_frisket_controls(f);
  // Counted first so the storage can be sized before the second walk fills it: three segments of
  // four pieces each give 12, room for 13 points and last_point 12.
  int32_t total = flattened_point_total(f);
  if (total > 32767) {  // last_point is 16 bits
    give_back_frisket_controls(f, taken);
    return;
  }
  Size bytes = Size(8) * (total + 1);
  if (f->points) {
    SetHandleSize(f->points, bytes);
    if (MemError() != noErr) {
      give_back_frisket_controls(f, taken);
      return;
    }
  } else if (!(f->points = NewHandle(bytes))) {
    give_back_frisket_controls(f, taken);
    return;
  }
  frisket_point* out = frisket_points(f);
  int32_t n = 0;
  // Each piece gives its start; the final end equals record 0's anchor, so index total repeats
  // point 0 to close the polygon.
  for_each_flattened_segment(f, [&](frisket_point start, frisket_point, int16_t) { out[n++] = start; });
  out[n] = out[0];
  f->last_point = int16_t(total);
  give_back_frisket_controls(f, taken);
  f->flags = uint16_t((f->flags & ~(frisket_pending | frisket_stale_polygon)) | frisket_active);
  for_each_frisket(&f->children, flatten_frisket_shape);
}

bool frisket_curve_contains(frisket_shape* f, frisket_point p) {
  if (f->compound) {
    bool inside = false;
    for_each_frisket(&f->children, [&](frisket_shape* member) { inside = inside || frisket_curve_contains(member, p); });
    return inside;
  }
  // An odd number of flattened pieces for which edge_crossing reports a crossing puts p inside the
  // outer curve.
  if (f->control_count <= 0 || !(f->flags & frisket_curve_outline)) return false;
  int32_t total = 0;
  for_each_flattened_segment(f, [&](frisket_point a, frisket_point b, int16_t) { total += edge_crossing(p, b, a) != 0; });
  if (total % 2 == 0) return false;
  bool in_hole = false;
  // A child containing p cuts it out; as the test recurses, an island inside a hole counts as
  // inside again, and children without curve records never cut anything out.
  for_each_frisket(&f->children, [&](frisket_shape* hole) { in_hole = in_hole || frisket_curve_contains(hole, p); });
  return !in_hole;
}

void frisket_control_bounds(frisket_shape* f, long_rect* r) {
  empty_long_rect(r);
  if (f->control_count <= 0) return;
  bool taken = take_frisket_controls(f);
  const frisket_cpt* c = frisket_controls(f);
  int16_t last = int16_t(f->control_count - 1);
  for (int16_t i = 0; i <= last; i++) {
    long_rect_add_point({c[i].anchor.x, c[i].anchor.y}, r);
    // Without the curve flag the last record's controls and closing end are left out.
    if (i == last && !(f->flags & frisket_curve_outline)) break;
    frisket_point bezier[4];
    frisket_segment(f, i, bezier);
    for (int k = 1; k < 4; k++) long_rect_add_point({bezier[k].x, bezier[k].y}, r);
  }
  give_back_frisket_controls(f, taken);
}

void set_frisket_active(frisket_shape* f, uint16_t on) {
  // Off clears only the active bit, here and in every descendant.
  if (!on) {
    f->flags &= ~frisket_active;
  } else if (f->control_count > 0 && !frisket_has_polygon(f)) {
    // Records without a polygon are flattened only for curve outlines; otherwise the call ends
    // before any child is visited.
    if (!(f->flags & frisket_curve_outline)) return;
    f->flags = uint16_t((f->flags & ~(frisket_pending | frisket_stale_polygon)) | frisket_active);
    flatten_frisket_shape(f);
    frisket_shape_bounds(f);
  } else {
    if (f->flags & frisket_stale_polygon) {
      flatten_frisket_shape(f);
      frisket_shape_bounds(f);
    }
    f->flags = uint16_t((f->flags & ~(frisket_pending | frisket_stale_polygon)) | frisket_active);
  }
  for_each_frisket(&f->children, [&](frisket_shape* child) { set_frisket_active(child, on); });
}
