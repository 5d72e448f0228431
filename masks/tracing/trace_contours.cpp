/*
 * Builds closed contours of a mask level from a grid of cells. add_cell_edges finds where the
 * level crosses a cell's sides and hands the segments to add_trace_segment. That function grows,
 * joins or closes the open contours kept in the tracer's open ring. A closed contour is
 * simplified, made a pending and active member of the tracer's compound, and named; tiny ones are
 * dropped. Calls go begin_contours, then add_cell_edges for each cell, then end_contours to free
 * contours left open. A failed allocation sets ran_out and tracing goes on without that segment or
 * contour.
 */
#include "masks/tracing/trace_contours.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagestore/tiles/tile_store.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

int16_t traced_name_counter = 1;

namespace {

constexpr Fixed half_pixel = 32768;
constexpr Fixed sixteenth_pixel = 4096;
constexpr int16_t simplify_passes = 9;
constexpr int16_t simplify_window = 10;

trace_point point_of(const trace_edge* e) { return {e->x, e->y}; }
trace_edge* head_of(trace_edgelist* l) { return edge_of(l->points.next); }
trace_edge* tail_of(trace_edgelist* l) { return edge_of(l->points.prev); }

// The crossing of the level on the side from corner value a to b, as a fraction of the side.
Fixed crossing(uint8_t a, uint8_t b) { return Fixed((int64_t(trace_level - a) << 16) / (int(b) - int(a))); }

bool inside(uint8_t v) { return v < trace_level; }

// Adds p at the head (at_head) or the tail of the contour; false when the pool is empty.
bool add_point(trace_edgelist* l, trace_point p, bool at_head) {
  trace_edge* e = alloc_edge();
  if (!e) return false;
  e->x = p.x;
  e->y = p.y;
  ring_insert_after(at_head ? &l->points : l->points.prev, &e->links);
  l->count++;
  return true;
}

// Moves the points of from onto the end of into that equals one of from's ends, so that the
// joined contour runs on through from's points in order; from goes back to its pool.
void join_contours(trace_edgelist* into, bool at_head, trace_edgelist* from, bool from_head_matches) {
  // The shared point stays once: skip from's matching end.
  ring_node* node = from_head_matches ? from->points.next->next : from->points.prev->prev;
  while (node != &from->points) {
    ring_node* following = from_head_matches ? node->next : node->prev;
    ring_remove(node);
    ring_insert_after(at_head ? &into->points : into->points.prev, node);
    into->count++;
    node = following;
  }
  ring_remove(&from->links);
  free_edgelist(from);
}

// The member frisket of a closed contour: its points in ring order, near-duplicates skipped and
// collinear middles dropped; none when the point storage cannot be had.
frisket_shape* frisket_from_contour(trace_edgelist* l) {
  frisket_shape* f = new_frisket_shape();
  if (!f) return nullptr;
  const Size bytes = Size(sizeof(frisket_point)) * l->count;
  ensure_memory(bytes);
  f->points = NewHandle(bytes);
  if (!f->points) {
    free_frisket_shape(f);
    return nullptr;
  }
  frisket_point* p = frisket_points(f);
  int32_t taken = 0;
  // The first point is never replaced and the last is always taken or substituted, so the closing
  // point, equal to the first, stays at the end.
  for (ring_node* node = l->points.next; node != &l->points; node = node->next) {
    const trace_edge* e = edge_of(node);
    if (taken > 0 && std::abs(e->x - p[taken - 1].x) < sixteenth_pixel &&
        std::abs(e->y - p[taken - 1].y) < sixteenth_pixel)
      continue;
    if (taken >= 2) {
      const frisket_point& a = p[taken - 2];
      const frisket_point& b = p[taken - 1];
      // A zero cross product means a, b and e lie on one line, so b is replaced by e and the
      // straight run grows.
      if (FixMul(b.x - a.x, e->y - a.y) == FixMul(b.y - a.y, e->x - a.x)) {
        p[taken - 1] = {e->x, e->y};
        continue;
      }
    }
    p[taken++] = {e->x, e->y};
  }
  f->last_point = int16_t(taken - 1);
  // The handle shrinks to the points kept, never below one point.
  SetHandleSize(f->points, Size(sizeof(frisket_point)) * std::max<int32_t>(taken, 1));
  return f;
}

bool too_small(const frisket_shape* f) {
  const int64_t width = int64_t(f->bounds.max.first) - f->bounds.min.first;
  const int64_t height = int64_t(f->bounds.max.second) - f->bounds.min.second;
  constexpr int64_t two_pixels = 2 << 16;
  if (width < 0 || height < 0) return true;  // no polygon left to bound
  // A contour is dropped only if it is under 2 px both ways and under 1 px² in area. A 1.5 × 0.5
  // px contour (0.75 px²) goes; 1.5 × 1.5 px (2.25 px²) stays.
  return width < two_pixels && height < two_pixels && ((width * height) >> 16) < 65536;
}

void close_contour(contour_tracer& t, trace_edgelist* l) {
  ring_remove(&l->links);
  simplify_contour(l);
  frisket_shape* f = frisket_from_contour(l);
  free_edgelist(l);
  if (!f) {
    t.ran_out = true;
    return;
  }
  ring_insert_after(t.compound->children.prev, &f->links);
  f->flags |= frisket_pending | frisket_active;
  frisket_shape_bounds(f);
  if (too_small(f)) {
    ring_remove(&f->links);
    free_frisket_shape(f);
    return;
  }
  // Only kept contours take a name, so dropped ones use no number.
  next_traced_name(traced_member_name, f->name);
}

// The open contour with an end at p other than skip; which end in *at_head.
trace_edgelist* contour_ending_at(contour_tracer& t, trace_point p, trace_edgelist* skip, bool* at_head) {
  for (ring_node* node = t.open.next; node != &t.open; node = node->next) {
    trace_edgelist* l = edgelist_of(node);
    if (l == skip) continue;
    if (point_of(head_of(l)) == p) {
      *at_head = true;
      return l;
    }
    if (point_of(tail_of(l)) == p) {
      *at_head = false;
      return l;
    }
  }
  return nullptr;
}

// The coordinate of the chord a-b across m (x for a tall chord, else y) and m's own.
Fixed chord_deviation(const trace_edge* a, const trace_edge* b, const trace_edge* m) {
  const int64_t dx = int64_t(b->x) - a->x, dy = int64_t(b->y) - a->y;
  // A steep chord is measured across x and a flat one across y. dy of 0 here means a and b
  // coincide, and the deviation is m's x distance from a. The result is clamped to the largest
  // Fixed.
  if (std::abs(dy) >= std::abs(dx)) {
    const int64_t x = dy == 0 ? a->x : a->x + dx * (int64_t(m->y) - a->y) / dy;
    return Fixed(std::min<int64_t>(std::abs(x - m->x), 0x7FFFFFFF));
  }
  const int64_t y = a->y + dy * (int64_t(m->x) - a->x) / dx;
  return Fixed(std::min<int64_t>(std::abs(y - m->y), 0x7FFFFFFF));
}

void simplify_run(trace_edgelist* l, ring_node* a, ring_node* b, int16_t steps) {
  // A run of fewer than 3 steps is left alone, so at most one middle point can survive.
  if (steps < 3) return;
  bool far = false;
  for (ring_node* m = a->next; m != b && !far; m = m->next)
    far = chord_deviation(edge_of(a), edge_of(b), edge_of(m)) > half_pixel;
  if (far) {
    ring_node* mid = a;
    // A far point splits the run at its middle step: 10 steps become 5 and 5, then 5 becomes 2 and
    // 3.
    for (int16_t i = 0; i < steps / 2; i++) mid = mid->next;
    simplify_run(l, a, mid, int16_t(steps / 2));
    simplify_run(l, mid, b, int16_t(steps - steps / 2));
    return;
  }
  // Every point strictly between a and b is within half a pixel of the chord, so all of them are
  // dropped; a and b stay.
  for (ring_node* m = a->next; m != b;) {
    ring_node* next = m->next;
    ring_remove(m);
    free_edge(edge_of(m));
    l->count--;
    m = next;
  }
}

}  // namespace

void next_traced_name(int16_t format_item, Str63 name) {
  Str255 format;
  GetIndString(format, 1, format_item);
  std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::size_t at = text.find("%d");
  // The counter is shared by compound and member names and goes up on each call. A format with %d
  // gets the number in its place; otherwise the number is appended. The name is cut to 63
  // characters.
  const std::string number = std::to_string(traced_name_counter++);
  if (at == std::string::npos)
    text += number;
  else
    text.replace(at, 2, number);
  name[0] = uint8_t(std::min<std::size_t>(text.size(), 63));
  std::memcpy(name + 1, text.data(), name[0]);
}

void begin_contours(contour_tracer& t, frisket_shape* compound) {
  t.compound = compound;
  ring_init(&t.open);
  t.ran_out = false;
}

void add_cell_edges(contour_tracer& t, Fixed x, Fixed y, uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  const int code = (inside(tl) ? 8 : 0) | (inside(tr) ? 4 : 0) | (inside(bl) ? 2 : 0) | (inside(br) ? 1 : 0);
  // A cell with all corners on one side of the level crosses nothing.
  if (code == 0 || code == 15) return;
  constexpr Fixed one = 65536;
  trace_point top{}, left{}, right{}, bottom{};
  // Points shared with a neighbouring cell come from the same two corner values and the same side
  // coordinate, so the two cells give exactly equal points. add_trace_segment matches ends on that
  // equality.
  if (inside(tl) != inside(tr)) top = {x + crossing(tl, tr), y};
  if (inside(tl) != inside(bl)) left = {x, y + crossing(tl, bl)};
  if (inside(tr) != inside(br)) right = {x + one, y + crossing(tr, br)};
  if (inside(bl) != inside(br)) bottom = {x + crossing(bl, br), y + one};
  // The saddles join the pair of corners that differ most, as a bilinear surface would.
  const bool tr_bl_apart = std::abs(int(tr) - int(bl)) > std::abs(int(tl) - int(br));
  const bool tl_br_apart = std::abs(int(tl) - int(br)) > std::abs(int(tr) - int(bl));
  switch (code) {
    case 1: case 14: add_trace_segment(t, right, bottom); break;
    case 2: case 13: add_trace_segment(t, left, bottom); break;
    case 3: case 12: add_trace_segment(t, left, right); break;
    case 4: case 11: add_trace_segment(t, top, right); break;
    case 5: case 10: add_trace_segment(t, top, bottom); break;
    case 7: case 8: add_trace_segment(t, top, left); break;
    case 6:
      if (tr_bl_apart) {
        add_trace_segment(t, top, right);
        add_trace_segment(t, left, bottom);
      } else {
        add_trace_segment(t, top, left);
        add_trace_segment(t, right, bottom);
      }
      break;
    case 9:
      if (tl_br_apart) {
        add_trace_segment(t, top, left);
        add_trace_segment(t, right, bottom);
      } else {
        add_trace_segment(t, top, right);
        add_trace_segment(t, left, bottom);
      }
      break;
  }
}

void add_trace_segment(contour_tracer& t, trace_point a, trace_point b) {
  for (ring_node* node = t.open.next; node != &t.open; node = node->next) {
    trace_edgelist* l = edgelist_of(node);
    const trace_point head = point_of(head_of(l)), tail = point_of(tail_of(l));
    bool at_head;
    trace_point added;
    // Only the first open contour with a matching end takes the segment.
    if (head == a || head == b) {
      at_head = true;
      added = head == a ? b : a;
    } else if (tail == a || tail == b) {
      at_head = false;
      added = tail == a ? b : a;
    } else {
      continue;
    }
    if (!add_point(l, added, at_head)) {
      t.ran_out = true;
      return;
    }
    // Reaching the contour's own other end closes it; that point then appears at both ends.
    if (added == (at_head ? tail : head)) {
      close_contour(t, l);
      return;
    }
    bool other_head;
    // The new end may meet another open contour, and the two become one.
    if (trace_edgelist* other = contour_ending_at(t, added, l, &other_head))
      join_contours(l, at_head, other, other_head);
    return;
  }
  trace_edgelist* l = alloc_edgelist();
  if (!l) {
    t.ran_out = true;
    return;
  }
  // A new contour needs both points; half of one is freed.
  if (!add_point(l, a, false) || !add_point(l, b, false)) {
    free_edgelist(l);
    t.ran_out = true;
    return;
  }
  ring_insert_after(t.open.prev, &l->links);
}

void end_contours(contour_tracer& t) {
  // Contours still open here never closed and are freed without becoming friskets.
  for (ring_node* node = t.open.next; node != &t.open;) {
    ring_node* next = node->next;
    ring_remove(node);
    free_edgelist(edgelist_of(node));
    node = next;
  }
}

void simplify_contour(trace_edgelist* l) {
  for (int16_t pass = 0; pass < simplify_passes; pass++) {
    ring_node* a = l->points.next;
    // The head and tail are never removed, as window ends are always kept. Points dropped in one
    // pass move the window ends in the next, so later passes can merge across earlier boundaries.
    while (a != &l->points && a != l->points.prev) {
      ring_node* b = a;
      int16_t steps = 0;
      while (steps < simplify_window && b->next != &l->points) {
        b = b->next;
        steps++;
      }
      simplify_run(l, a, b, steps);
      a = b;
    }
  }
}
