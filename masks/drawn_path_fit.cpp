/*
 * Turns a captured freehand stroke into a path shape of cubic segments. Repeated and collinear
 * points are dropped, the rest go into a table of fit entries, and the stroke counts as closed
 * when its ends lie within a zoom-scaled reach. measure_entries gives each entry a unit tangent, a
 * turn and a smoothness. fit_outline_entries cuts the stroke at inflections and extrema, and
 * segment_fitter fits each piece as one cubic, halving it while it turns too far or strays.
 */
#include "masks/drawn_path_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_points.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_out_of_memory = 11;
// Raising the cosine of a bend to this power keeps only near-straight points smooth: 0.9 becomes
// about 0.034.
constexpr int smoothness_power = 32;
// A piece whose inner turns, as sines, add up past a quarter turn is split.
constexpr float greatest_turn = std::numbers::pi_v<float> / 2;

// The tangent, turn and smoothness arithmetic runs in single precision.
struct vec {
  float x, y;
};
vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y}; }
vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y}; }
vec operator*(float s, vec a) { return {s * a.x, s * a.y}; }
float dot(vec a, vec b) { return a.x * b.x + a.y * b.y; }
float cross(vec a, vec b) { return a.x * b.y - a.y * b.x; }
float length(vec a) { return std::sqrt(dot(a, a)); }
// The unit vector along a; a zero vector stays zero.
vec normalised(vec a) {
  const float l = length(a);
  return l > 0 ? (1 / l) * a : a;
}

vec position(const fit_entry& e) { return {float(e.x), float(e.y)}; }
vec incoming(const fit_entry& e) { return {float(e.in_x), float(e.in_y)}; }
vec outgoing(const fit_entry& e) { return {float(e.out_x), float(e.out_y)}; }

// Rounds to nearest and saturates rather than overflowing: 1.5 gives 98304.
Fixed to_fixed(double v) {
  const double scaled = std::nearbyint(v * 65536.0);
  return Fixed(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}
frisket_point to_point(vec v) { return {to_fixed(v.x), to_fixed(v.y)}; }

// Appends a point, the block keeping room for the closing copy after it.
bool append_point(shape_item* path, const shape_point& point) {
  // Sized for n + 2 points: the new one and the closing copy written after the last.
  const int16_t n = int16_t(path->point_count);
  SetHandleSize(path->points, Size(n + 2) * Size(sizeof(shape_point)));
  if (MemError() != noErr) return false;
  shape_points(path)[n] = point;
  path->point_count = uint16_t(n + 1);
  return true;
}

// Each point's tangent, then its turn and smoothness toward the next.
void measure_entries(fit_entry* t, int16_t m, bool closed) {
  // Each chord's direction becomes its end's incoming and its start's outgoing tangent; an open
  // stroke starts at 1, so its first incoming and last outgoing tangents keep their zeros.
  for (int16_t i = closed ? 0 : 1; i < m; ++i) {
    const int16_t before = i == 0 ? int16_t(m - 1) : int16_t(i - 1);
    const vec d = normalised(position(t[i]) - position(t[before]));
    t[i].in_x = d.x, t[i].in_y = d.y;
    t[before].out_x = d.x, t[before].out_y = d.y;
  }
  for (int16_t i = 0; i < m; ++i) {
    if (!closed && (i == 0 || i == m - 1)) continue;
    // Inner tangents average the two chords: (1,0) in and (0,1) out give (0.707, 0.707).
    const vec tangent = normalised(0.5f * (incoming(t[i]) + outgoing(t[i])));
    t[i].in_x = t[i].out_x = tangent.x;
    t[i].in_y = t[i].out_y = tangent.y;
  }
  for (int16_t i = 0; i < m; ++i) {
    const int16_t next = i + 1 < m ? int16_t(i + 1) : closed ? int16_t(0) : int16_t(-1);
    if (next < 0) continue;
    const vec a = outgoing(t[i]), b = incoming(t[next]);
    const float along = dot(a, b);
    // The turn is the sine of the bend toward the next entry; a bend past a right angle scores
    // zero smoothness.
    t[i].turn = cross(a, b);
    t[i].smoothness = along >= 0 ? std::pow(along, float(smoothness_power)) : 0.0f;
  }
  // Weights 1, 2, 1, each entry with its predecessor's value from before the smoothing.
  const int16_t first = closed ? 0 : 2, last = closed ? int16_t(m - 1) : int16_t(m - 3);
  // Open strokes under five entries have nothing to smooth: m = 4 gives first 2, last 1.
  if (first > last) return;
  const int16_t before_first = first == 0 ? int16_t(m - 1) : int16_t(first - 1);
  double previous_turn = t[before_first].turn, previous_smoothness = t[before_first].smoothness;
  for (int16_t i = first; i <= last; ++i) {
    const int16_t next = i + 1 < m ? int16_t(i + 1) : int16_t(0);
    const double turn = t[i].turn, smoothness = t[i].smoothness;
    t[i].turn = (previous_turn + 2 * turn + t[next].turn) / 4;
    t[i].smoothness = (previous_smoothness + 2 * smoothness + t[next].smoothness) / 4;
    previous_turn = turn;
    previous_smoothness = smoothness;
  }
}

// An inflection where the outline runs smoothest: entry i ends a segment there.
bool inflection_at(const fit_entry* t, int16_t i) {
  const fit_entry &before = t[i - 1], &at = t[i], &after = t[i + 1];
  return at.smoothness > before.smoothness && at.smoothness > after.smoothness &&
         (before.turn * at.turn < 0 || after.turn * at.turn < 0);
}

// Exactly one of x and y runs strictly monotonic through entry i: the other has an extremum.
bool extremum_at(const fit_entry* t, int16_t i) {
  const auto monotonic = [](double a, double b, double c) { return (a < b && b < c) || (a > b && b > c); };
  // X rising while y rises then falls marks a y extremum; both monotonic, or neither, is no cut.
  const bool x = monotonic(t[i - 1].x, t[i].x, t[i + 1].x), y = monotonic(t[i - 1].y, t[i].y, t[i + 1].y);
  return x != y;
}

class segment_fitter {
 public:
  segment_fitter(const fit_entry* table, shape_item* path) : t_(table), path_(path) {}

  // Fits entries i0 to i1 as one cubic, or splits them; false when a point cannot be added.
  bool fit(int16_t i0, int16_t i1) {
    const vec a = position(t_[i0]), b = position(t_[i1]);
    const vec t0 = outgoing(t_[i0]), t1 = incoming(t_[i1]);
    const vec w = b - a;
    const float chord = length(w);
    float total_turn = 0;
    for (int16_t k = i0 + 1; k < i1; ++k) total_turn += std::fabs(float(t_[k].turn));
    if (total_turn > greatest_turn) return split(i0, i1);
    // Handles start at a third of the chord. Each inner point then proposes handle lengths from
    // its position and tangent, solved against the end tangents; a division is skipped when its
    // determinant is zero.
    float alpha0 = chord / 3, alpha1 = chord / 3;
    float best = 1000000.0f, best_across = 0;
    bool kept = false;
    for (int16_t k = i0 + 1; k < i1; ++k) {
      const vec p = position(t_[k]), t = incoming(t_[k]);
      float a0 = (4.0f / 3) * (t.y * (a.x - p.x) - t.x * (a.y - p.y));
      float a1 = (4.0f / 3) * (t.y * (b.x - p.x) - t.x * (b.y - p.y));
      if (const float d0 = t.x * t0.y - t.y * t0.x; d0 != 0) a0 /= d0;
      if (const float d1 = t.y * t1.x - t.x * t1.y; d1 != 0) a1 /= d1;
      if (a0 < 0 || a1 < 0) continue;
      // middle is the cubic at one half, (a + 3 P1 + 3 P2 + b) / 8 with P1 = a + a0 t0 and P2 = b
      // - a1 t1, and direction is its tangent there. The point's distance across and along that
      // tangent scores the proposal.
      const vec middle = 0.5f * (a + b) + 0.375f * (a0 * t0 - a1 * t1);
      const vec direction = normalised(w - 0.5f * (a0 * t0 + a1 * t1));
      const float across = std::fabs(cross(p - middle, direction)), along = std::fabs(dot(p - middle, direction));
      if (across + along < best) {
        best = across + along;
        best_across = across;
        alpha0 = a0;
        alpha1 = a1;
        kept = true;
      }
    }
    // The best proposal must bring its point within fit_greatest_error of that tangent line; with
    // no usable proposal the third-chord handles stand.
    if (kept && best_across > fit_greatest_error) return split(i0, i1);
    const vec unit = normalised(w);
    // A handle reaching further along the chord than the chord's length halves the piece instead.
    if (dot(unit, t0) * alpha0 > chord || dot(unit, t1) * alpha1 > chord) return split(i0, i1);
    // Only the start anchor and both handles are stored; the end anchor comes with the next
    // segment, or as an open stroke's final anchor.
    shape_point point = {};
    point.flags = point_segment;
    point.anchor = to_point(a);
    point.leaving = to_point(a + alpha0 * t0);
    point.arriving = to_point(b - alpha1 * t1);
    return append_point(path_, point);
  }

 private:
  bool split(int16_t i0, int16_t i1) {
    const int16_t middle = int16_t((i0 + i1) / 2);
    return fit(i0, middle) && fit(middle, i1);
  }

  const fit_entry* t_;
  shape_item* path_;
};

}  // namespace

int16_t clean_captured_points(frisket_point* p, Fixed* pressures, int16_t count) {
  const auto remove = [&](int16_t i) {
    std::copy(p + i + 1, p + count, p + i);
    std::copy(pressures + i + 1, pressures + count, pressures + i);
    --count;
  };
  // Of two points within fit_same_point in both coordinates the earlier goes; i stays put, so a
  // cluster shrinks to its last point.
  for (int16_t i = 0; i + 1 < count;) {
    if (std::abs(int64_t(p[i + 1].x) - p[i].x) <= fit_same_point && std::abs(int64_t(p[i + 1].y) - p[i].y) <= fit_same_point)
      remove(i);
    else
      ++i;
  }
  for (int16_t i = 0; i + 2 < count;) {
    const frisket_point &a = p[i], &b = p[i + 1], &c = p[i + 2];
    // Equal cross products, compared exactly in 16.16, put b on the line through a and c: (0,0),
    // (1,1), (2,2) loses (1,1), and a longer straight run keeps only its ends.
    if (FixMul(b.x - a.x, c.y - b.y) == FixMul(c.x - b.x, b.y - a.y))
      remove(int16_t(i + 1));
    else
      ++i;
  }
  return count;
}

bool fit_outline_entries(fit_entry* t, int16_t m, bool closed, shape_item* path) {
  const uint16_t points_before = path->point_count;
  measure_entries(t, m, closed);
  // A closed outline's last segment ends on this copy of entry 0, tangents included, in the
  // table's spare entry.
  if (closed) t[m] = t[0];
  segment_fitter fitter(t, path);
  bool fitted = true;
  int16_t end = 0;
  for (int16_t i = 1; i < m && fitted; ++i) {
    const bool last = i == m - 1;
    // No cut until an entry lies at least fit_least_segment from the last cut.
    if (!last && std::hypot(t[i].x - t[end].x, t[i].y - t[end].y) < fit_least_segment) continue;
    if (last) {
      fitted = fitter.fit(end, closed ? m : int16_t(m - 1));
      break;
    }
    // Open strokes test inflections only where measure_entries smoothed the turns, entries 2 to m
    // - 3.
    const bool inflection = (closed || (i >= 2 && i < m - 2)) && inflection_at(t, i);
    if (inflection || (i < m - 1 && extremum_at(t, i))) {
      fitted = fitter.fit(end, i);
      end = i;
    }
  }
  if (fitted && !closed) {
    shape_point final_anchor = {};
    final_anchor.anchor = final_anchor.leaving = final_anchor.arriving = to_point(position(t[m - 1]));
    fitted = append_point(path, final_anchor);
  }
  if (!fitted) {
    path->point_count = points_before;
    return false;
  }
  if (!closed) path->header.flags |= shape_open;
  shape_points(path)[path->point_count] = shape_points(path)[0];
  return true;
}

shape_item* fit_captured_outline(frisket_point* points, Fixed* pressures, int16_t count) {
  image_record* document = current_document;
  if (document == nullptr) return nullptr;
  count = clean_captured_points(points, pressures, count);
  if (count < 2) return nullptr;
  const Size table_bytes = Size(count + 1) * Size(sizeof(fit_entry));
  if (!ensure_memory(table_bytes)) return nullptr;
  auto* table = reinterpret_cast<fit_entry*>(NewPtrClear(table_bytes));
  if (table == nullptr) return nullptr;
  for (int16_t i = 0; i < count; ++i)
    table[i] = {points[i].x / 65536.0, points[i].y / 65536.0, pressures[i] / 65536.0, 0, 0, 0, 0, 0, 0};
  // Four units scaled by the document's zoom factor, converted from 16.16.
  const double reach = 4.0 * zoom_factor(document) / 65536.0;
  const fit_entry &first = table[0], &last = table[count - 1];
  const bool closed = count > 2 && std::fabs(last.x - first.x) < reach && std::fabs(last.y - first.y) < reach;
  if (closed) {
    // The last captured point gives way to a copy of the first, just outside the count.
    --count;
    table[count] = {first.x, first.y, first.pressure, 0, 0, 0, 0, 0, 0};
  }
  shape_item* path = create_shape_item(nullptr, shape_path, 0, 0);
  if (path != nullptr) {
    ring_insert_after(document->header.children.prev, &path->header.links);
    if (!fit_outline_entries(table, count, closed, path)) {
      ring_remove(&path->header.links);
      dispose_cruiser(&path->header);
      path = nullptr;
      report_error(message_out_of_memory);
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(table));
  if (path == nullptr) return nullptr;
  shape_bounds(path);
  invalidate_layer_item(&path->header);
  layer_neighbours.update_floater_controls();
  return path;
}
