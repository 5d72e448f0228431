#include "scene3d/wireframe/depth_lines.h"

#include <algorithm>
#include <cmath>

namespace {

struct line_target {
  uint32_t* buffer = nullptr;
  int32_t height = 0, width = 0;
  double near = 0, far = 0;  // equal: no fading
};

struct direction {
  double x = 0, y = 0;
};

// The segment handed over last, drawn when the next one (or the end of the chain) says how
// its far end is cut.
struct pending_segment {
  bool pending = false;
  vec3 start{}, end{};
  float half_width = 0;
  direction unit;
  direction start_bisector;
};

line_target target;
pending_segment chain;

bool finite_point(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double radius_of(float half_width) { return std::max(double(half_width) + 0.5, 0.5); }

double fade_at(double depth) {
  if (target.near == target.far) return 1;
  return 1 - (depth - target.near) / (target.far - target.near);
}

// The grey of a pixel whose centre lies inside by cover (radius less distance).
uint32_t coverage_value(double cover, double fade) {
  const double v = cover >= 1 ? 255 * fade : cover * 255 * fade;
  return uint32_t(std::clamp(round_double(std::clamp(v, -1.0, 256.0)), 0, 255));
}

void write_brighter(uint32_t& pixel, uint32_t value, uint32_t packed) {
  if (value > (pixel & 0xFF)) pixel = packed;
}

// Inclusive pixel columns and rows of a box, cut to the buffer before they become integers, so
// that a box far outside (a zoomed view) neither wraps nor costs anything.
struct pixel_box {
  int32_t left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
};

pixel_box clipped_box(double left, double top, double right, double bottom) {
  left = std::max(left, 0.0);
  top = std::max(top, 0.0);
  right = std::min(right, double(target.width - 1));
  bottom = std::min(bottom, double(target.height - 1));
  if (!(left <= right && top <= bottom)) return {0, 0, -1, -1};
  return {int32_t(std::ceil(left)), int32_t(std::ceil(top)), int32_t(std::floor(right)), int32_t(std::floor(bottom))};
}

uint32_t* pixel_row(int32_t row) { return target.buffer + size_t(row) * size_t(target.width); }

// The pixels within r of centre on the inner side of both a and b ((p - centre) . a >= 0 and
// likewise b; a zero vector passes every pixel): a half disc, or the wedge of an outer corner.
void disc_piece(const vec3& centre, double r, direction a, direction b) {
  const pixel_box box = clipped_box(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
  if (box.empty()) return;
  const double fade = fade_at(centre.z), r_squared = r * r;
  for (int32_t k = box.top; k <= box.bottom; ++k) {
    uint32_t* row = pixel_row(k);
    const double ey = k - double(centre.y);
    double ex = box.left - double(centre.x);
    double squared = ex * ex + ey * ey;
    double along_a = ex * a.x + ey * a.y, along_b = ex * b.x + ey * b.y;
    for (int32_t j = box.left; j <= box.right; ++j) {
      if (squared < r_squared && along_a >= 0 && along_b >= 0) {
        const uint32_t v = coverage_value(r - std::sqrt(squared), fade);
        write_brighter(row[j], v, thick_line_pixel(v));
      }
      squared += 2 * ex + 1;
      ex += 1;
      along_a += a.x;
      along_b += b.x;
    }
  }
}

// The straight part of a thick segment: between the perpendiculars at its ends, on the inner
// side of the bisector lines at both ends, nearer to the line than r.
void line_body(const vec3& a, const vec3& b, direction start_bisector, direction end_bisector, double r) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length = std::hypot(dx, dy);
  const pixel_box box = clipped_box(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
                                    std::max(a.y, b.y) + r);
  if (box.empty() || length == 0) return;
  const double fade = fade_at((double(a.z) + b.z) / 2);
  for (int32_t k = box.top; k <= box.bottom; ++k) {
    // Only the columns near the line can pass the distance test: scan those, a pixel to spare.
    double first = box.left, last = box.right;
    if (dy != 0) {
      const double centre = a.x + dx * (k - double(a.y)) / dy, half = r * length / std::abs(dy);
      first = std::max(first, std::floor(centre - half) - 1);
      last = std::min(last, std::ceil(centre + half) + 1);
    }
    if (first > last) continue;
    const auto left = int32_t(first), right = int32_t(last);
    uint32_t* row = pixel_row(k);
    const double ax = left - double(a.x), ay = k - double(a.y);
    const double bx = left - double(b.x), by = k - double(b.y);
    double from_start = ax * dx + ay * dy, from_end = bx * dx + by * dy;
    double start_side = ax * start_bisector.x + ay * start_bisector.y;
    double end_side = bx * end_bisector.x + by * end_bisector.y;
    double across = (dx * ay - dy * ax) / length;
    const double across_step = -dy / length;
    for (int32_t j = left; j <= right; ++j) {
      const double distance = std::abs(across);
      if (from_start >= 0 && from_end <= 0 && start_side >= 0 && end_side <= 0 && distance < r) {
        const uint32_t v = coverage_value(r - distance, fade);
        write_brighter(row[j], v, thick_line_pixel(v));
      }
      from_start += dx;
      from_end += dx;
      start_side += start_bisector.x;
      end_side += end_bisector.x;
      across += across_step;
    }
  }
}

// The unit vector along (x, y); zero when there is no direction (a segment turning straight
// back has no bisector, and both bodies then draw whole).
direction normalised(double x, double y) {
  const double length = std::hypot(x, y);
  if (length == 0) return {};
  return {x / length, y / length};
}

direction reversed(direction d) { return {-d.x, -d.y}; }

}  // namespace

void set_line_target(uint32_t* buffer, int16_t height, int16_t width, float lo, float hi) {
  target.buffer = buffer;
  target.height = buffer ? std::max<int32_t>(height, 0) : 0;
  target.width = buffer ? std::max<int32_t>(width, 0) : 0;
  const double span = double(hi) - lo;
  target.near = lo - span * 0.2;
  target.far = hi + span * 0.2;
}

void aa_line_segment(const vec3& start, const vec3& end, float half_width) {
  if (!finite_point(start) || !finite_point(end) || !std::isfinite(half_width)) return;
  if (start.x == end.x && start.y == end.y) return;
  const direction unit = normalised(double(end.x) - start.x, double(end.y) - start.y);
  const double r = radius_of(half_width);
  direction start_bisector = unit;
  if (chain.pending) {
    const double previous_r = radius_of(chain.half_width);
    disc_piece(chain.start, previous_r, chain.unit, {});
    const direction bisector = normalised(chain.unit.x + unit.x, chain.unit.y + unit.y);
    line_body(chain.start, chain.end, chain.start_bisector, bisector, previous_r);
    disc_piece(start, r, reversed(unit), chain.unit);
    start_bisector = bisector;
  } else {
    disc_piece(start, r, reversed(unit), {});
  }
  chain = {true, start, end, half_width, unit, start_bisector};
}

void end_thick_lines() {
  if (chain.pending) {
    const double r = radius_of(chain.half_width);
    line_body(chain.start, chain.end, chain.start_bisector, chain.unit, r);
    disc_piece(chain.end, r, chain.unit, {});
  }
  chain.pending = false;
}

void thin_depth_line(const vec3& start, const vec3& end) {
  if (!target.buffer || !finite_point(start) || !finite_point(end)) return;
  const double w = target.width - 1, h = target.height - 1;
  if ((start.x < 0 && end.x < 0) || (start.y < 0 && end.y < 0) || (start.x > w && end.x > w) || (start.y > h && end.y > h))
    return;
  // Cut the line to the buffer with a pixel to spare before counting its pixels, so that a line
  // millions of pixels long in a zoomed view costs only its visible part.
  const double dx = double(end.x) - start.x, dy = double(end.y) - start.y, dz = double(end.z) - start.z;
  double t0 = 0, t1 = 1;
  const auto clip = [&](double p, double q) {  // keeps the part where p t <= q
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!clip(-dx, start.x + 1) || !clip(dx, w + 1 - start.x) || !clip(-dy, start.y + 1) || !clip(dy, h + 1 - start.y))
    return;
  const double x0 = start.x + t0 * dx, y0 = start.y + t0 * dy, z0 = start.z + t0 * dz;
  const double x1 = t1 == 1 ? double(end.x) : start.x + t1 * dx, y1 = t1 == 1 ? double(end.y) : start.y + t1 * dy;
  const double z1 = t1 == 1 ? double(end.z) : start.z + t1 * dz;

  const int32_t n = round_double(std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
  if (n <= 0) return;
  const auto step_x = float((x1 - x0) / n), step_y = float((y1 - y0) / n);
  auto x = float(x0), y = float(y0);
  const bool fading = target.near != target.far;
  const double scale = fading ? 255 / (target.far - target.near) : 0;
  auto t = float((z0 - target.near) * scale);
  const auto step_t = float((z1 - z0) / n * scale);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t column = round_double(x), row = round_double(y);
    if (column >= 0 && column < target.width && row >= 0 && row < target.height) {
      uint32_t& pixel = pixel_row(row)[column];
      if (fading) {
        const auto v = uint32_t(std::clamp(255 - round_double(std::clamp(t, -1.0f, 256.0f)), 0, 255));
        write_brighter(pixel, v, thin_line_pixel(v));
      } else {
        pixel = thin_line_pixel(255);
      }
    }
    x += step_x;
    y += step_y;
    t += step_t;
  }
}

void end_thin_lines() {}
