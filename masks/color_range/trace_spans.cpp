#include "masks/color_range/trace_spans.h"

#include "toolbox/memory.h"

namespace {

bool add_end_vertex(span_end& e, Fixed x, Fixed y) {
  trace_vertex* v = take_vertex(x, y);
  if (!v) return false;
  ring_insert_after(e.vertices.prev, &v->links);
  e.x = x;
  e.y = y;
  return true;
}

bool extend_end_to_row(span_end& e, Fixed y) { return e.y == y || add_end_vertex(e, e.x, y); }
bool move_end_to_x(span_end& e, Fixed x, Fixed y) { return e.x == x || add_end_vertex(e, x, y); }

// Down to the line, then across to x: a left end and a right end move alike.
bool move_end(const span_tracer& t, span_end& e, Fixed x) {
  return extend_end_to_row(e, t.y) && move_end_to_x(e, x, t.y);
}

void empty_end(span_end& e) {
  ring_init(&e.vertices);
  e.partner = nullptr;
}

trace_span* new_span_node() {
  auto* s = reinterpret_cast<trace_span*>(tracer_alloc(sizeof(trace_span)));
  if (!s) return nullptr;
  empty_end(s->left);
  empty_end(s->right);
  return s;
}

void free_span_node(trace_span* s) {
  release_vertex_ring(&s->left.vertices);
  release_vertex_ring(&s->right.vertices);
  ring_remove(&s->links);
  DisposePtr(reinterpret_cast<Ptr>(s));
}

void make_partners(span_end& a, span_end& b) {
  a.partner = &b;
  b.partner = &a;
}

// A new span [a, b) on the line, inserted before the node (the ring's head: at the end).
bool open_span(const span_tracer& t, Fixed a, Fixed b, ring_node* before) {
  trace_span* s = new_span_node();
  if (!s) return false;
  ring_insert_after(before->prev, &s->links);
  make_partners(s->left, s->right);
  return add_end_vertex(s->left, a, t.y) && add_end_vertex(s->right, b, t.y);
}

// The end moves into another span record: its place, its vertices and its partner's link.
void transfer_end(span_end& from, span_end& to) {
  to.x = from.x;
  to.y = from.y;
  if (ring_is_empty(&from.vertices)) {
    ring_init(&to.vertices);
  } else {
    to.vertices.next = from.vertices.next;
    to.vertices.prev = from.vertices.prev;
    to.vertices.next->prev = &to.vertices;
    to.vertices.prev->next = &to.vertices;
  }
  to.partner = from.partner;
  if (to.partner) to.partner->partner = &to;
  empty_end(from);
}

// Each vertex of from, oldest first, goes to the front of to's ring: they come out reversed.
void prepend_reversed(span_end& from, span_end& to) {
  while (!ring_is_empty(&from.vertices)) {
    ring_node* v = from.vertices.next;
    ring_remove(v);
    ring_insert_after(&to.vertices, v);
  }
}

// The vertices of from go to the front of to's ring in their own order.
void prepend_in_order(span_end& from, span_end& to) {
  while (!ring_is_empty(&from.vertices)) {
    ring_node* v = from.vertices.prev;
    ring_remove(v);
    ring_insert_after(&to.vertices, v);
  }
}

// A finished polygon: first's vertices in order, then second's in reverse.
bool close_polygon(span_tracer& t, span_end& first, span_end& second) {
  auto* p = reinterpret_cast<trace_polygon*>(tracer_alloc(sizeof(trace_polygon)));
  if (!p) return false;
  ring_init(&p->vertices);
  while (!ring_is_empty(&first.vertices)) {
    ring_node* v = first.vertices.next;
    ring_remove(v);
    ring_insert_after(p->vertices.prev, v);
  }
  while (!ring_is_empty(&second.vertices)) {
    ring_node* v = second.vertices.prev;
    ring_remove(v);
    ring_insert_after(p->vertices.prev, v);
  }
  first.partner = second.partner = nullptr;
  ring_insert_after(t.polygons.prev, &p->links);
  return true;
}

// The span's two ends meet on the line: two polylines become one, or one closes.
bool join_span_ends(span_tracer& t, trace_span* s) {
  span_end& e = s->left;
  span_end& f = s->right;
  if (!extend_end_to_row(e, t.y) || !extend_end_to_row(f, t.y)) return false;
  if (e.partner != &f) {
    span_end* p = e.partner;
    span_end* q = f.partner;
    prepend_reversed(e, *p);
    prepend_reversed(f, *q);
    make_partners(*p, *q);
  } else if (!close_polygon(t, e, f)) {
    return false;
  }
  free_span_node(s);
  return true;
}

// The span's right end meets the next span's left end; the next span takes over the left end.
bool merge_spans(span_tracer& t, trace_span* s, trace_span* next) {
  span_end& r = s->right;
  span_end& l = next->left;
  if (!extend_end_to_row(r, t.y) || !extend_end_to_row(l, t.y)) return false;
  if (r.partner != &l) {
    span_end* p = l.partner;
    span_end* q = r.partner;
    prepend_reversed(l, *p);
    prepend_in_order(r, *p);
    make_partners(*p, *q);
  } else if (!close_polygon(t, r, l)) {
    return false;
  }
  transfer_end(s->left, next->left);
  free_span_node(s);
  return true;
}

// The span [L, R) loses [a, b) from its middle: it ends at a, and a new span starts at b.
bool split_span(const span_tracer& t, trace_span* s, Fixed a, Fixed b) {
  if (!extend_end_to_row(s->left, t.y) || !extend_end_to_row(s->right, t.y)) return false;
  trace_span* n = new_span_node();
  if (!n) return false;
  ring_insert_after(&s->links, &n->links);
  transfer_end(s->right, n->right);
  make_partners(s->right, n->left);
  return add_end_vertex(s->right, a, t.y) && add_end_vertex(n->left, b, t.y);
}

}  // namespace

void begin_span_tracer(span_tracer& t) {
  ring_init(&t.spans);
  ring_init(&t.polygons);
  t.y = 0;
}

bool apply_boundary_run(span_tracer& t, Fixed y, Fixed a, Fixed b) {
  t.y = y;
  Fixed q = a;
  for (ring_node* node = t.spans.next;;) {
    if (node == &t.spans || span_of(node)->left.x > b) return open_span(t, q, b, node);
    trace_span* s = span_of(node);
    const Fixed left = s->left.x, right = s->right.x;
    ring_node* next_node = node->next;
    trace_span* n = next_node == &t.spans ? nullptr : span_of(next_node);
    const Fixed next_left = n ? n->left.x : 0;
    if (left == q) {
      if (right == b) return join_span_ends(t, s);
      if (right > b) return move_end(t, s->left, b);
      if (n && next_left == b) return join_span_ends(t, s) && move_end(t, n->left, right);
      if (!move_end(t, s->left, right)) return false;
      if (!n || next_left > b) return move_end(t, s->right, b);
      if (!move_end(t, s->right, next_left)) return false;
      q = next_left;
      node = next_node;
      continue;
    }
    if (right == b) {
      if (left < q) return move_end(t, s->right, q);
      return move_end(t, s->right, left) && move_end(t, s->left, q);
    }
    if (right == q) {
      if (!n || next_left > b) return move_end(t, s->right, b);
      if (next_left == b) return merge_spans(t, s, n);
      if (!move_end(t, s->right, next_left)) return false;
      q = next_left;
      node = next_node;
      continue;
    }
    if (left == b) return move_end(t, s->left, q);
    if (left < q && q < right) {
      if (right > b) return split_span(t, s, q, b);
      if (!move_end(t, s->right, q)) return false;
      if (!n) return open_span(t, right, b, &t.spans);
      if (next_left == b) return move_end(t, n->left, right);
      if (next_left > b) return open_span(t, right, b, next_node);
      if (!open_span(t, right, next_left, next_node)) return false;
      q = next_left;
      node = next_node;
      continue;
    }
    if (q < left && left < b) {
      if (b < right) return move_end(t, s->left, b) && open_span(t, q, left, node);
      if (!open_span(t, q, left, node)) return false;
      if (!n) return move_end(t, s->left, right) && move_end(t, s->right, b);
      if (next_left == b) return join_span_ends(t, s) && move_end(t, n->left, right);
      if (next_left > b) return move_end(t, s->right, b) && move_end(t, s->left, right);
      if (!move_end(t, s->left, right) || !move_end(t, s->right, next_left)) return false;
      q = next_left;
      node = next_node;
      continue;
    }
    node = next_node;  // the span lies left of the cursor
  }
}

void end_span_tracer(span_tracer& t) {
  while (!ring_is_empty(&t.spans)) free_span_node(span_of(t.spans.next));
}

void free_polygons(span_tracer& t) {
  while (!ring_is_empty(&t.polygons)) {
    trace_polygon* p = polygon_of(t.polygons.next);
    release_vertex_ring(&p->vertices);
    ring_remove(&p->links);
    DisposePtr(reinterpret_cast<Ptr>(p));
  }
}
