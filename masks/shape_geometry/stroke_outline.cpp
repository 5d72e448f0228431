/*
 * Builds the outline of a shape's stroke from its flattened outline. A shape visitor hands each
 * outline's points to first_flat, next_flat and last_flat, which turn every segment into left and
 * right offset points, with caps on open ends and miter, round or bevel joins between segments.
 * The walk keeps its state in the single builder b, so one stroke walk runs at a time and
 * walk_stroke sets b up first. The builder's mode decides where emitted points go: crossing counts
 * against a test point, edges for the renderer, or point lists made into frisket polygons.
 * point_in_shape and segment_crossing do the plain fill hit test with the same crossing rule.
 */
#include "masks/shape_geometry/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "imagestore/tiles/tile_store.h"
#include "masks/shape_geometry/shape_visitor.h"
#include "masks/shape_render/shape_renderer.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/events/events.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr Fixed fine_tolerance = 16384;  // a quarter pixel
// One pixel: hit tests flatten more coarsely and get fewer arc steps than rendering.
constexpr Fixed hit_tolerance = 65536;
constexpr int32_t list_growth = 50;

enum class stroke_mode { hit = 1, rasterise = 2, frisket = 3 };
enum : int { right_side = 0, left_side = 1 };

// Held to half the 16.16 range: a join of two nearly opposite segments has a far miter point.
Fixed round_fixed(double v) { return Fixed(std::lround(std::clamp(v, -1073741824.0, 1073741824.0))); }

// One side of the current outline's stroke: count of points emitted, the first and last of them,
// and room, the list's capacity in points; the list is used only in frisket mode.
struct side_state {
  int32_t count;
  frisket_point last;
  frisket_point first;
  Handle list;  // frisket mode: the side's points
  int32_t room;
};

// Set by take_point: with dx = 3, dy = 4 and r = 1.5, length is 5 and the offset is (0.9, 1.2)
// pixels, 58982 and 78643 in 16.16.
struct segment_state {
  double dx, dy;  // pixels
  double length;
  Fixed ox, oy;  // the offset r * d / |d|, 16.16
  double angle;
};

// The build in progress (one at a time).
struct stroke_builder {
  shape_item* shape;
  stroke_mode mode;
  double r;  // half the width, pixels
  // Angle in radians between arc points: 2π over stroke_segments_per_circle.
  double step;
  // Distinct points taken in this outline, the first included; 2 means one segment.
  int32_t count;
  frisket_point v;
  segment_state previous, current;
  side_state sides[2];
  // Closed outlines: their second point, taken again by last_flat to make the last join.
  frisket_point first_end;
  // Set when a side list cannot be made; appends then fail and no frisket is built.
  bool failed;
  // Hit test.
  frisket_point test;
  bool even_odd;
  int32_t sum;
  // Frisket: the friskets of the outlines built so far.
  std::vector<frisket_shape*> friskets;
} b;

// Offsets v by (ox, oy) turned a quarter, (-oy, ox); right_of turns the other way, (oy, -ox).
frisket_point left_of(frisket_point v, Fixed ox, Fixed oy) { return {fixed_add(v.x, -int64_t(oy)), fixed_add(v.y, ox)}; }
frisket_point right_of(frisket_point v, Fixed ox, Fixed oy) { return {fixed_add(v.x, oy), fixed_add(v.y, -int64_t(ox))}; }

void free_side_lists() {
  for (side_state& s : b.sides) {
    if (s.list) DisposeHandle(s.list);
    s.list = nullptr;
    s.room = 0;
  }
}

// False when the point could not be kept.
bool append_to_list(int which, frisket_point p) {
  // Lists start at 50 points and grow by 50; emit, not this, advances count, so a failed append
  // leaves the side unchanged.
  side_state& s = b.sides[which];
  if (b.failed) return false;
  if (s.list == nullptr) {
    s.list = NewHandle(Size(list_growth) * Size(sizeof(frisket_point)));
    if (s.list == nullptr) {
      debug_message("Out of memory on pe_left_handle, lr_np");
      b.failed = true;
      return false;
    }
    s.room = list_growth;
  }
  if (s.count >= s.room) {
    const Size bytes = Size(s.room + list_growth) * Size(sizeof(frisket_point));
    if (!ensure_memory(bytes) || (SetHandleSize(s.list, bytes), MemError() != noErr)) {
      debug_message(which == left_side ? "Can't resize left handle" : "Can't resize right handle");
      return false;
    }
    s.room += list_growth;
  }
  reinterpret_cast<frisket_point*>(*s.list)[s.count] = p;
  return true;
}

// A side has an edge, from last to p, only from its second point on. Hit mode counts it against
// the test point, the left side forward and the right backward, so the two sides run as loops;
// rasterise mode gives it to the renderer, marking the right side.
void emit(int which, frisket_point p) {
  side_state& s = b.sides[which];
  if (b.mode == stroke_mode::frisket) {
    if (!append_to_list(which, p)) return;
  } else if (s.count > 0) {
    if (b.mode == stroke_mode::hit) {
      int16_t c = which == left_side ? segment_crossing(b.test, p, s.last) : segment_crossing(b.test, s.last, p);
      // Even-odd needs only parity, so each crossing counts +1.
      if (b.even_odd && c < 0) c = int16_t(-c);
      b.sum += c;
    } else {
      add_render_edge(s.last, p, which == right_side);
    }
  }
  if (s.count == 0) s.first = p;
  ++s.count;
  s.last = p;
}

frisket_point on_circle(frisket_point v, double theta) {
  return {fixed_add(v.x, round_fixed(b.r * std::cos(theta) * 65536)), fixed_add(v.y, round_fixed(b.r * std::sin(theta) * 65536))};
}

// From the previous left offset point around v to the current one.
void left_arc(frisket_point v, double previous_angle, Fixed pox, Fixed poy, double angle, Fixed ox, Fixed oy) {
  emit(left_side, left_of(v, pox, poy));
  // a2 is brought into [angle, angle + 2π) so the sweep is positive; points go at decreasing
  // angles, the left offset of direction a lying at a + π/2. With a2 = 0, angle = -π/2 and step
  // π/16, k is 8: seven points between the two offset points.
  double a2 = previous_angle;
  while (a2 < angle) a2 += 2 * pi;
  while (a2 >= angle + 2 * pi) a2 -= 2 * pi;
  const int k = std::max(1, int(std::lround((a2 - angle) / b.step)));
  const double delta = (a2 - angle) / k;
  for (int j = 1; j < k; ++j) emit(left_side, on_circle(v, a2 + pi / 2 - j * delta));
  emit(left_side, left_of(v, ox, oy));
}

void right_arc(frisket_point v, double previous_angle, Fixed pox, Fixed poy, double angle, Fixed ox, Fixed oy) {
  emit(right_side, right_of(v, pox, poy));
  // Mirror of left_arc: a2 in (angle - 2π, angle], angles increasing, the right offset of
  // direction a at a - π/2.
  double a2 = previous_angle;
  while (a2 > angle) a2 -= 2 * pi;
  while (a2 <= angle - 2 * pi) a2 += 2 * pi;
  const int k = std::max(1, int(std::lround((angle - a2) / b.step)));
  const double delta = (angle - a2) / k;
  for (int j = 1; j < k; ++j) emit(right_side, on_circle(v, a2 - pi / 2 + j * delta));
  emit(right_side, right_of(v, ox, oy));
}

// Both sides start at the right offset point, so the cap's edge belongs to the left side. A square
// cap moves the vertex back by r first; a round one is left_arc from the reversed direction, a
// half circle.
void start_cap(frisket_point v) {
  const segment_state& c = b.current;
  if (cap_of(b.shape) == cap_square) v = {fixed_add(v.x, -int64_t(c.ox)), fixed_add(v.y, -int64_t(c.oy))};
  emit(right_side, right_of(v, c.ox, c.oy));
  if (cap_of(b.shape) == cap_round) {
    left_arc(v, c.angle + pi, -c.ox, -c.oy, c.angle, c.ox, c.oy);
  } else {
    emit(left_side, right_of(v, c.ox, c.oy));
    emit(left_side, left_of(v, c.ox, c.oy));
  }
}

void join(frisket_point v) {
  const segment_state& p = b.previous;
  const segment_state& c = b.current;
  // Zero for parallel or opposite directions: no corner, just the current offsets.
  const double cross = p.dx * c.dy - p.dy * c.dx;
  if (cross == 0) {
    emit(left_side, left_of(v, c.ox, c.oy));
    emit(right_side, right_of(v, c.ox, c.oy));
    return;
  }
  // t = -tan(turn / 2), and m = t·(ox, oy) + (-oy, ox) of the previous segment, so plus is where
  // the two left offset lines meet and minus where the right ones do; a 90° turn with cross > 0
  // gives t = -1.
  const double t = (p.dx * c.dx + p.dy * c.dy - p.length * c.length) / cross;
  const frisket_point m = {round_fixed(t * p.ox - p.oy), round_fixed(t * p.oy + p.ox)};
  const frisket_point plus = {fixed_add(v.x, m.x), fixed_add(v.y, m.y)};
  const frisket_point minus = {fixed_add(v.x, -int64_t(m.x)), fixed_add(v.y, -int64_t(m.y))};
  const uint8_t kind = join_of(b.shape);
  if (kind == join_round) {
    // t <= 0: the left side is inside the turn and takes the meeting point; the outer side gets
    // the arc.
    if (t <= 0) {
      emit(left_side, plus);
      right_arc(v, p.angle, p.ox, p.oy, c.angle, c.ox, c.oy);
    } else {
      emit(right_side, minus);
      left_arc(v, p.angle, p.ox, p.oy, c.angle, c.ox, c.oy);
    }
    return;
  }
  // sqrt(t² + 1) is the miter length over r: 1.414 (92682) for a 90° turn, within the default
  // limit 7.0; a 170° turn gives about 11.5 and is bevelled, as are join kinds other than miter.
  const bool mitred = kind == join_miter && round_fixed(std::sqrt(t * t + 1) * 65536) <= b.shape->miter_limit;
  if (t <= 0) {
    if (mitred) {
      emit(right_side, minus);
    } else {
      emit(right_side, right_of(v, p.ox, p.oy));
      emit(right_side, right_of(v, c.ox, c.oy));
    }
    emit(left_side, plus);
  } else {
    if (mitred) {
      emit(left_side, plus);
    } else {
      emit(left_side, left_of(v, p.ox, p.oy));
      emit(left_side, left_of(v, c.ox, c.oy));
    }
    emit(right_side, minus);
  }
}

void take_point(frisket_point q) {
  if (q.x == b.v.x && q.y == b.v.y) return;  // a segment of no length has no direction
  ++b.count;
  b.previous = b.current;
  segment_state& c = b.current;
  c.dx = (q.x - b.v.x) / 65536.0;
  c.dy = (q.y - b.v.y) / 65536.0;
  c.length = std::hypot(c.dx, c.dy);
  c.ox = round_fixed(b.r * c.dx / c.length * 65536);
  c.oy = round_fixed(b.r * c.dy / c.length * 65536);
  c.angle = std::atan2(c.dy, c.dx);
  // First segment: open outlines get the start cap; closed ones keep the second point for
  // last_flat and join nothing yet. Later segments join the one before at b.v.
  if (b.count == 2) {
    if (shape_is_open(b.shape))
      start_cap(b.v);
    else
      b.first_end = q;
  } else {
    join(b.v);
  }
  b.v = q;
}

// A polygon frisket over a side list of count points (its last equals its first).
frisket_shape* polygon_frisket(Handle list, int32_t count) {
  frisket_shape* f = new_frisket_shape();
  if (f == nullptr) return nullptr;
  // Trims the handle to the points used; the frisket takes it.
  SetHandleSize(list, Size(count) * Size(sizeof(frisket_point)));
  f->points = list;
  f->last_point = int16_t(count - 1);
  return f;
}

void name_outer(frisket_shape* f) {
  // A length byte and at most 31 characters of the shape's name.
  std::memcpy(f->name, b.shape->header.name, size_t(std::min<uint8_t>(b.shape->header.name[0], 31)) + 1);
  f->origin_tag = -1;
  f->flags = frisket_active | frisket_nonzero_winding | frisket_selected;
  frisket_shape_bounds(f);
}

// The left side, then the right in reverse. Both end at one point, written once over the left's
// last: 5 left and 4 right points give 8, slots 4 to 7 taking right points 3 to 0. Both also start
// at one point, so the last equals the first.
void build_open_frisket() {
  side_state& left = b.sides[left_side];
  side_state& right = b.sides[right_side];
  const int32_t total = left.count + right.count - 1;
  const Size bytes = Size(total) * Size(sizeof(frisket_point));
  // On failure nothing is built; last_flat frees the lists.
  if (!ensure_memory(bytes) || (SetHandleSize(left.list, bytes), MemError() != noErr)) return;
  auto* joined = reinterpret_cast<frisket_point*>(*left.list);
  const auto* back = reinterpret_cast<const frisket_point*>(*right.list);
  for (int32_t i = 0; i < right.count; ++i) joined[left.count - 1 + i] = back[right.count - 1 - i];
  frisket_shape* f = polygon_frisket(left.list, total);
  if (f == nullptr) {
    SysBeep(1);
    return;
  }
  // Now the frisket's; cleared so free_side_lists leaves it.
  left.list = nullptr;
  name_outer(f);
  b.friskets.push_back(f);
}

void build_closed_frisket() {
  side_state& left = b.sides[left_side];
  side_state& right = b.sides[right_side];
  frisket_shape* fl = polygon_frisket(left.list, left.count);
  if (fl == nullptr) {
    debug_message("Can't allocate frisket in pe_last");
    return;
  }
  left.list = nullptr;
  frisket_shape* fr = polygon_frisket(right.list, right.count);
  if (fr == nullptr) {
    debug_message("f2 cannot be allocated in pe_last");
    free_frisket_shape(fl);
    return;
  }
  right.list = nullptr;
  frisket_shape_bounds(fl);
  frisket_shape_bounds(fr);
  // If the left ring's first point lies in the right ring, the right is outer; otherwise the left
  // is.
  const bool left_inside = point_in_frisket(frisket_points(fl)[0], fr);
  frisket_shape* outer = left_inside ? fr : fl;
  frisket_shape* child = left_inside ? fl : fr;
  child->flags = frisket_active | frisket_nonzero_winding;
  ring_insert_after(outer->children.prev, &child->links);
  orient_frisket_tree(outer, 0);
  name_outer(outer);
  b.friskets.push_back(outer);
}

int16_t first_flat(shape_visitor*, const flat_point& p, shape_point*) {
  b.v = {p.x, p.y};
  b.count = 1;
  for (side_state& s : b.sides) s.count = 0;
  b.sum = 0;
  return 0;
}

int16_t next_flat(shape_visitor*, const flat_point& p, shape_point*) {
  take_point({p.x, p.y});
  return 0;
}

// pe_last: the end of one outline.
int16_t last_flat(shape_visitor*, shape_item* shape) {
  const bool open = shape_is_open(shape);
  // The end cap leaves both sides ending at one point, as start_cap made them start at one, so the
  // two sides form one loop.
  if (open && b.count >= 2) {
    const segment_state& c = b.current;
    frisket_point v = b.v;
    if (cap_of(shape) == cap_round) {
      emit(right_side, right_of(v, c.ox, c.oy));
      left_arc(v, c.angle, c.ox, c.oy, c.angle - pi, -c.ox, -c.oy);
    } else {
      if (cap_of(shape) == cap_square) v = {fixed_add(v.x, c.ox), fixed_add(v.y, c.oy)};
      emit(right_side, right_of(v, c.ox, c.oy));
      emit(right_side, left_of(v, c.ox, c.oy));
      emit(left_side, left_of(v, c.ox, c.oy));
    }
  } else if (!open && b.count >= 3) {
    take_point(b.first_end);
    emit(right_side, b.sides[right_side].first);
    emit(left_side, b.sides[left_side].first);
  }
  // Fewer points than one open segment or two closed ones builds nothing.
  const bool built = b.count >= (open ? 2 : 3) && !b.failed;
  if (b.mode == stroke_mode::frisket && built && b.sides[left_side].list && b.sides[right_side].list) {
    if (open)
      build_open_frisket();
    else
      build_closed_frisket();
  }
  if (b.mode == stroke_mode::frisket) free_side_lists();
  if (b.mode == stroke_mode::hit) {
    // 0 when the test point is inside this outline's stroke, 1 otherwise.
    const bool inside = b.even_odd ? (b.sum & 1) != 0 : b.sum != 0;
    return inside ? 0 : 1;
  }
  return 0;
}

int16_t walk_stroke(shape_item* shape, stroke_mode mode, uint16_t flags, Fixed tolerance) {
  b.shape = shape;
  b.mode = mode;
  b.r = (shape->stroke_width / 2) / 65536.0;
  b.step = 2 * pi / stroke_segments_per_circle(shape->stroke_width, tolerance);
  b.failed = false;
  b.sides[0] = b.sides[1] = side_state{};
  shape_visitor v;
  init_shape_visitor(&v, uint16_t(flags | visit_flatten | visit_document));
  v.tolerance = tolerance;
  v.first_flat_point = first_flat;
  v.flat_point = next_flat;
  v.end = last_flat;
  return walk_shape_tree(shape, &v);
}

}  // namespace

// Truncated 2π / sqrt(2 · tolerance / r), held to 8..100: width 3.0 and tolerance 0.25 give 10;
// width 40 gives 39; with the one-pixel hit tolerance, width 3.0 gives 5, raised to 8.
int16_t stroke_segments_per_circle(Fixed width, Fixed tolerance) {
  const double r = (width / 2) / 65536.0;
  if (r <= 0) return 8;
  const double n = std::trunc(2 * pi / std::sqrt(2 * (tolerance / 65536.0) / r));
  return int16_t(std::clamp(n, 8.0, 100.0));
}

void stroke_edges(shape_item* shape) { walk_stroke(shape, stroke_mode::rasterise, 0, fine_tolerance); }

// Outline friskets collect in b.friskets: one is returned alone, several as children of a compound
// without their selected flag; if the compound cannot be made all are freed.
frisket_shape* stroke_outline_frisket(shape_item* shape) {
  b.friskets.clear();
  walk_stroke(shape, stroke_mode::frisket, 0, fine_tolerance);
  free_side_lists();
  std::vector<frisket_shape*> made;
  made.swap(b.friskets);
  if (made.empty()) return nullptr;
  if (made.size() == 1) return made[0];
  frisket_shape* compound = new_frisket_shape();
  if (compound == nullptr) {
    for (frisket_shape* f : made) free_frisket_shape(f);
    return nullptr;
  }
  compound->compound = 1;
  for (frisket_shape* f : made) {
    f->flags &= uint16_t(~frisket_selected);
    ring_insert_after(compound->children.prev, &f->links);
  }
  std::memcpy(compound->name, shape->header.name, size_t(std::min<uint8_t>(shape->header.name[0], 31)) + 1);
  compound->origin_tag = -1;
  compound->flags = frisket_active | frisket_selected;
  frisket_shape_bounds(compound);
  return compound;
}

bool point_in_shape_stroke(frisket_point p, shape_item* shape) {
  // Read by emit, so set before the walk.
  b.test = p;
  b.even_odd = (shape->header.flags & shape_even_odd) != 0;
  return walk_stroke(shape, stroke_mode::hit, visit_stop | visit_invert, hit_tolerance) != 0;
}

// Sums the crossings of each flattened segment, previous point to next. The lambdas capture
// nothing, so they convert to function pointers and their state goes through v.context.
bool point_in_shape(frisket_point p, shape_item* shape) {
  struct fill_test {
    frisket_point test, previous;
    bool even_odd;
    int32_t sum;
  } state{p, {}, (shape->header.flags & shape_even_odd) != 0, 0};
  shape_visitor v;
  init_shape_visitor(&v, visit_stop | visit_invert | visit_flatten | visit_document | visit_close_open);
  v.context = &state;
  v.first_flat_point = [](shape_visitor* v, const flat_point& q, shape_point*) -> int16_t {
    auto* s = static_cast<fill_test*>(v->context);
    s->sum = 0;
    s->previous = {q.x, q.y};
    return 0;
  };
  v.flat_point = [](shape_visitor* v, const flat_point& q, shape_point*) -> int16_t {
    auto* s = static_cast<fill_test*>(v->context);
    int16_t c = segment_crossing(s->test, {q.x, q.y}, s->previous);
    if (s->even_odd && c < 0) c = int16_t(-c);
    s->sum += c;
    s->previous = {q.x, q.y};
    return 0;
  };
  v.end = [](shape_visitor* v, shape_item*) -> int16_t {
    auto* s = static_cast<fill_test*>(v->context);
    const bool inside = s->even_odd ? (s->sum & 1) != 0 : s->sum != 0;
    return inside ? 0 : 1;
  };
  return walk_shape_tree(shape, &v) != 0;
}

int16_t segment_crossing(frisket_point p, frisket_point a, frisket_point b) {
  if (a.y == b.y) return 0;
  const bool upward = b.y > a.y;
  const frisket_point lower = a.y > b.y ? a : b, upper = a.y > b.y ? b : a;
  if (lower.x < p.x && upper.x < p.x) return 0;
  if (p.y < upper.y || p.y > lower.y) return 0;
  const int16_t sign = upward ? 1 : -1;
  if (lower.x > p.x && upper.x > p.x) return p.y == upper.y ? 0 : sign;
  // e is the cross product of p - lower and upper - lower, positive when p lies toward smaller x
  // of the segment: for lower (0, 10) and upper (10, 0), p = (4, 5) gives e = 10 and counts, p =
  // (6, 5) gives -10.
  const int64_t d[4] = {int64_t(p.x) - lower.x, int64_t(upper.y) - lower.y, int64_t(p.y) - lower.y,
                        int64_t(upper.x) - lower.x};
  // Differences within 170 pixels go through fixed_mul; larger ones through doubles, divided by
  // 65536 to the same units.
  constexpr int64_t near = int64_t(170) << 16;
  const bool small = std::all_of(d, d + 4, [](int64_t x) { return x >= -near && x <= near; });
  double e;
  if (small)
    e = double(fixed_mul(Fixed(d[0]), Fixed(d[1])) - fixed_mul(Fixed(d[2]), Fixed(d[3])));
  else
    e = (double(d[0]) * double(d[1]) - double(d[2]) * double(d[3])) / 65536.0;
  if (e <= 0 || p.y == upper.y) return 0;
  return sign;
}
