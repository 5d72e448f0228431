// Curve fitting: control records fitted to a frisket's polygon.
//
// The polygon is simplified, each point gets its directions, corners, straight features and
// joint weights, and the outline is cut into runs at corners, features, inflections and x or
// y extremes; each run becomes one cubic, or is halved until it fits.
#include <cmath>

#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_curves.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

// Cleared at the start of every fit_frisket_curves call and only set afterwards, so it tells
// whether any frisket of the whole tree went unfitted.
bool fit_frisket_failed;

namespace {

// A point or direction in pixels as doubles; fit points are the 16.16 Fixed polygon points divided
// by 65536.
struct vec {
  double x, y;
};
vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y}; }
vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y}; }
vec operator*(double k, vec a) { return {k * a.x, k * a.y}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y; }
double cross(vec a, vec b) { return a.x * b.y - a.y * b.x; }
double length(vec a) { return std::hypot(a.x, a.y); }
// A zero vector comes back as it is, so repeated points give a zero tangent rather than a division
// by zero.
vec unit(vec a) {
  double l = length(a);
  return l > 0 ? vec{a.x / l, a.y / l} : a;
}

struct fit_point {
  vec p;
  double weight;  // first the length of the next segment, then the joint's straightness
  // Signed sine of the turn over the segment to the next point (cross of out and the next point's
  // in), later smoothed with its neighbours.
  double turn;
  // Unit directions of the incoming and outgoing segments; at points that are not corners both
  // become their average.
  vec in, out;
  // Set by find_corners: a cubic run ends here and the tangents on either side stay separate.
  uint8_t corner;
  // Set by find_features: the segment from this point to the next is written as a straight line.
  uint8_t feature;
};

constexpr double bend_limit = 0.98481;  // cos 10 degrees
constexpr double fit_tolerance = 1.5;   // pixels across the curve

// The fit of one frisket: n fit points wrapping around, point n a copy of point 0.
struct curve_fit {
  frisket_shape* f;
  fit_point* q;
  // Count of distinct points; next and prev wrap within 0..n-1, while q holds n + 1 entries so
  // that a run can end at index n.
  int32_t n;

  int32_t next(int32_t i) const { return i + 1 < n ? i + 1 : 0; }
  int32_t prev(int32_t i) const { return i > 0 ? i - 1 : n - 1; }
};

// Removes points within 1/16 pixel of their successor, then exactly collinear middle points.
void simplify_frisket_polygon(frisket_shape* f) {
  frisket_point* p = frisket_points(f);
  int32_t last = f->last_point;
  auto remove = [&](int32_t i) {
    for (int32_t k = i; k < last; k++) p[k] = p[k + 1];
    last--;
  };
  // Points are Fixed, so 4096 is 1/16 pixel; the test reaches the closing copy at index last, and
  // at least two entries are kept.
  for (int32_t i = 0; i < last;) {
    if (std::abs(p[i + 1].x - p[i].x) <= 4096 && std::abs(p[i + 1].y - p[i].y) <= 4096 && last > 1)
      remove(i);
    else
      i++;
  }
  for (int32_t i = 0; i + 2 <= last;) {
    // Equal products mean a zero turn at i + 1: for (0,0), (1,0), (2,0) in pixels both sides are
    // 0, so the middle point goes.
    if (FixMul(p[i + 1].x - p[i].x, p[i + 2].y - p[i + 1].y) == FixMul(p[i + 2].x - p[i + 1].x, p[i + 1].y - p[i].y) &&
        last > 2)
      remove(i + 1);
    else
      i++;
  }
  f->last_point = int16_t(last);
  SetHandleSize(f->points, Size(8) * (last + 1));
}

// The distance of a from the line through b and c (the bare cross product when b = c).
double line_distance(vec a, vec b, vec c) {
  double d = cross(c - b, a - b);
  double l = length(c - b);
  return std::fabs(l > 0 ? d / l : d);
}

// Must run while weight still holds segment lengths. s is the mean of the bounds' width and height
// in pixels: for 300 by 100 pixels s = 200, so any segment longer than 66.7 pixels is a feature,
// as is a segment whose start lies 2 pixels or more off the line from the point before it, with
// that point as far off the segment's own line.
void find_features(curve_fit& c) {
  const long_rect& b = c.f->bounds;
  double s = ((b.max.first - double(b.min.first)) + (b.max.second - double(b.min.second))) / 2 / 65536.0;
  for (int32_t i = 0; i < c.n; i++) {
    fit_point& k = c.q[i];
    int32_t j = c.next(i);
    k.feature = k.weight > s / 3 ||
                (line_distance(c.q[c.prev(i)].p, k.p, c.q[j].p) >= 2.0 &&
                 line_distance(k.p, c.q[j].p, c.q[c.next(j)].p) >= 2.0);
  }
}

void find_corners(curve_fit& c) {
  // bend is the cosine between a point's in and out directions: 1 when straight, 0 at a right
  // angle.
  auto bend = [&](int32_t i) { return dot(c.q[i].in, c.q[i].out); };
  for (int32_t i = 0; i < c.n; i++) c.q[i].corner = bend(i) <= 0;
  for (int32_t i = 0; i < c.n; i++) {
    fit_point& k = c.q[i];
    int32_t before = c.prev(i), after = c.next(i);
    double d = bend(i);
    // Turns between 45 and 90 degrees become corners only when neither neighbour bends 10 degrees
    // or more without already being a corner.
    if (d > 0 && d < 0.7071) {
      auto soft_bend = [&](int32_t j) { return bend(j) <= bend_limit && !c.q[j].corner; };
      if (!soft_bend(before) && !soft_bend(after)) k.corner = 1;
    }
    // A feature's straight segment gets corners at both ends wherever they turn more than 10
    // degrees.
    if (k.feature && !k.corner && d < bend_limit) k.corner = 1;
    if (k.feature && !c.q[after].corner && bend(after) < bend_limit) c.q[after].corner = 1;
  }
  for (int32_t i = 0; i < c.n; i++) {
    int32_t before = c.prev(i), after = c.next(i);
    fit_point& k = c.q[i];
    // weight still holds lengths: the segment from i is short when at most a third of the one
    // before it or of the one after it.
    bool short_segment = k.weight <= c.q[before].weight / 3 || c.q[after].weight >= 3 * k.weight;
    double d = bend(i), d_after = bend(after);
    // A short segment whose ends both turn between 70 and 90 degrees (0.342 is cos 70) becomes a
    // straight feature with corners at both ends, as in a small step.
    if (short_segment && d > 0 && d < 0.342 && d_after > 0 && d_after < 0.342) {
      k.feature = k.corner = 1;
      c.q[after].corner = 1;
    }
  }
}

// Replaces the lengths in weight by straightness, the cosine of the turn across a segment to the
// 32nd power: a 10 degree turn gives about 0.61, 20 degrees about 0.14, 90 or more 0.
void find_joint_weights(curve_fit& c) {
  for (int32_t i = 0; i < c.n; i++) {
    fit_point& k = c.q[i];
    const fit_point& j = c.q[c.next(i)];
    k.turn = cross(k.out, j.in);
    double e = dot(k.out, j.in);
    k.weight = e >= 0 ? std::pow(e, 32) : 0;
  }
  // Point 0's originals are saved because the loop overwrites them before the wrap-around needs
  // them; each value becomes (previous + 2 · own + next) / 4 of unsmoothed values.
  double first_turn = c.q[0].turn, first_weight = c.q[0].weight;
  double prev_turn = c.q[c.n - 1].turn, prev_weight = c.q[c.n - 1].weight;
  for (int32_t i = 0; i < c.n; i++) {
    fit_point& k = c.q[i];
    bool wraps = i + 1 == c.n;
    double next_turn = wraps ? first_turn : c.q[i + 1].turn;
    double next_weight = wraps ? first_weight : c.q[i + 1].weight;
    double own_turn = k.turn, own_weight = k.weight;
    k.turn = (prev_turn + 2 * own_turn + next_turn) / 4;
    k.weight = (prev_weight + 2 * own_weight + next_weight) / 4;
    prev_turn = own_turn;
    prev_weight = own_weight;
  }
}

// Pixels back to 16.16 Fixed with half a unit added before truncation: 2.25 pixels give 147456.5,
// stored as 147456.
Fixed to_fixed(double v) { return Fixed(v * 65536 + 0.5); }

// When the storage cannot grow the record is skipped and control_count stays as it was; a record's
// anchor starts its segment, which ends at the next record's anchor.
void append_control(frisket_shape* f, vec anchor, vec first, vec second) {
  Size bytes = Size(frisket_cpt_bytes) * (f->control_count + 1);
  if (f->controls) {
    SetHandleSize(f->controls, bytes);
    if (MemError() != noErr) return;
  } else if (!(f->controls = NewHandle(bytes))) {
    return;
  }
  frisket_cpt& r = frisket_controls(f)[f->control_count++];
  r = {frisket_cpt_segment, {to_fixed(anchor.x), to_fixed(anchor.y)}, {to_fixed(first.x), to_fixed(first.y)},
       {to_fixed(second.x), to_fixed(second.y)}};
}

// A straight segment as a cubic whose controls sit on its own end points; i may be n - 1, whose
// end is the copy at n.
void add_line_control(curve_fit& c, int32_t i) {
  append_control(c.f, c.q[i].p, c.q[i].p, c.q[i + 1].p);
}

// One cubic from fit point a to fit point b (b = 0: to point n), halved until it fits.
void fit_cubic_run(curve_fit& c, int32_t a, int32_t b) {
  if (b == 0) b = c.n;
  vec s = c.q[a].p, e = c.q[b].p, ts = c.q[a].out, te = c.q[b].in;
  vec chord = e - s;
  double chord_length = length(chord);
  double turning = 0;
  // Total absolute turn at the interior points; more than a quarter turn goes straight to halving
  // unless the run is one segment.
  for (int32_t k = a + 1; k < b; k++) turning += std::fabs(c.q[k].turn);
  if (turning <= 1.5707963 || b - a < 2) {
    bool chosen = false;
    double a1 = 0, a2 = 0, across = 0, best = 0;
    // Each interior point proposes handle lengths k1 and k2 from its position and direction;
    // proposals with a negative length are dropped.
    for (int32_t k = a + 1; k < b; k++) {
      vec u = c.q[k].in, p = c.q[k].p;
      double d1 = cross(ts, u), d2 = cross(te, u);
      double k1 = d1 != 0 ? (4.0 / 3) * cross(p - s, u) / d1 : 0;
      double k2 = d2 != 0 ? (4.0 / 3) * cross(e - p, u) / d2 : 0;
      if (k1 < 0 || k2 < 0) continue;
      // m is the cubic's point at t = 1/2 for controls s + k1·ts and e − k2·te, v its direction
      // there; the proposal whose midpoint lies nearest its point, along plus across v, wins.
      vec m = 0.5 * (s + e) + 0.375 * (k1 * ts - k2 * te);
      vec v = unit(chord - 0.5 * (k1 * ts + k2 * te));
      double along = dot(p - m, v), side = cross(v, p - m);
      double residual = std::fabs(along) + std::fabs(side);
      if (!chosen || residual < best) {
        chosen = true;
        best = residual;
        a1 = k1;
        a2 = k2;
        across = side;
      }
    }
    if (!chosen) a1 = a2 = chord_length / 3;
    // Each handle's reach along the chord must stay shorter than the chord, keeping the controls
    // from passing the far end.
    bool tangents_fit = chord_length > 0 && dot(ts, chord) / chord_length * a1 < chord_length &&
                        dot(te, chord) / chord_length * a2 < chord_length;
    // A one-segment run has no interior points, so it is always accepted, which ends the halving.
    if ((!chosen || std::fabs(across) <= fit_tolerance) && (tangents_fit || b - a < 2)) {
      append_control(c.f, s, s + a1 * ts, e - a2 * te);
      return;
    }
  }
  // Halved at the middle index: run 0 to 5 becomes 0 to 2 and 2 to 5; m is never 0 here, so the b
  // = 0 shorthand is not hit.
  int32_t m = (a + b) / 2;
  fit_cubic_run(c, a, m);
  fit_cubic_run(c, m, b);
}

// True when exactly one of x and y runs strictly monotonically through point i.
bool one_coordinate_turns(const curve_fit& c, int32_t i) {
  // Needs i - 1 and i + 1; fit_runs calls it only for 1 ≤ i ≤ n − 2.
  vec p = c.q[i - 1].p, k = c.q[i].p, n = c.q[i + 1].p;
  bool x_runs = (p.x < k.x && k.x < n.x) || (p.x > k.x && k.x > n.x);
  bool y_runs = (p.y < k.y && k.y < n.y) || (p.y > k.y && k.y > n.y);
  return x_runs != y_runs;
}

// Runs start at point 0; a segment after a feature point becomes a line, and a cubic run ends at a
// corner, an x or y extreme, or where straightness peaks while the turn changes sign.
void fit_runs(curve_fit& c) {
  int32_t start = 0;
  for (int32_t i = 1; i < c.n; i++) {
    const fit_point &k = c.q[i], &before = c.q[i - 1];
    // The last distinct point closes the outline on the copy at n, with lines where a feature or
    // corner needs them, otherwise by ending the open cubic run there.
    if (i == c.n - 1) {
      if (before.feature) {
        if (start < i - 1) fit_cubic_run(c, start, i - 1);
        add_line_control(c, i - 1);
        add_line_control(c, i);
      } else if (k.corner || k.feature) {
        if (start < i) fit_cubic_run(c, start, i);
        add_line_control(c, i);
      } else {
        fit_cubic_run(c, start, 0);
      }
      return;
    }
    const fit_point& after = c.q[i + 1];
    if (before.feature) {
      if (start < i - 1) fit_cubic_run(c, start, i - 1);
      add_line_control(c, i - 1);
      start = i;
    } else if ((k.weight > before.weight && k.weight > after.weight &&
                (k.turn * before.turn < 0 || k.turn * after.turn < 0)) ||
               k.corner || one_coordinate_turns(c, i)) {
      fit_cubic_run(c, start, i);
      start = i;
    }
  }
}

void fit_plain_frisket(frisket_shape* f) {
  if (!frisket_has_polygon(f)) return;
  uint16_t token = lock_frisket_shape(f);
  simplify_frisket_polygon(f);
  int32_t n = f->last_point;
  if (n < 3) {  // fewer than three distinct points enclose nothing to fit
    unlock_frisket_shape(f, token);
    return;
  }
  // n + 1 fit points: index n receives a copy of point 0 before the runs are fitted.
  Size bytes = Size(sizeof(fit_point)) * (n + 1);
  auto* q = ensure_memory(bytes) ? reinterpret_cast<fit_point*>(NewPtrClear(bytes)) : nullptr;
  if (!q) {
    unlock_frisket_shape(f, token);
    fit_frisket_failed = true;
    return;
  }
  curve_fit c{f, q, n};
  const frisket_point* p = frisket_points(f);
  // Reads the closing point too, so the weight of point n − 1 is the closing segment's length.
  for (int32_t i = 0; i <= n; i++) {
    q[i].p = {p[i].x / 65536.0, p[i].y / 65536.0};
    if (i > 0) q[i - 1].weight = length(q[i].p - q[i - 1].p);
  }
  unlock_frisket_shape(f, token);
  find_features(c);
  for (int32_t i = 0; i < n; i++) {
    q[i].in = unit(q[i].p - q[c.prev(i)].p);
    q[i].out = unit(q[c.next(i)].p - q[i].p);
  }
  find_corners(c);
  for (int32_t i = 0; i < n; i++)
    if (!q[i].corner) q[i].in = q[i].out = unit(q[i].in + q[i].out);
  // Must follow the tangent smoothing, and overwrites the lengths that find_features and
  // find_corners relied on.
  find_joint_weights(c);

  f->flags |= frisket_curve_outline;
  if (f->controls) DisposeHandle(f->controls);
  f->flags &= ~frisket_controls_locked;
  f->controls = nullptr;
  f->control_count = 0;
  // Copied once all tangents are final, so runs ending at n use point 0's smoothed direction.
  q[n] = q[0];
  fit_runs(c);
  DisposePtr(reinterpret_cast<Ptr>(q));

  // The polygon is marked stale so that it is rebuilt from the new records.
  f->flags |= frisket_selected | frisket_stale_polygon;
  frisket_control_bounds(f, &f->bounds);
}

void fit_frisket_tree(frisket_shape* f) {
  // A compound frisket is not fitted itself; its descendants are.
  if (!f->compound) fit_plain_frisket(f);
  for_each_frisket(&f->children, fit_frisket_tree);
}

}  // namespace

void fit_frisket_curves(frisket_shape* f) {
  fit_frisket_failed = false;
  fit_frisket_tree(f);
}
