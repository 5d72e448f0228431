#include "masks/shape_geometry/cubic_flattening.h"

#include "shell/fixed_math.h"
#include "toolbox/memory.h"

namespace {

// Nine levels of subdivision at most (the whole segment is level 1): 256 pieces, 513 points,
// which fit the output block in either form (8 or 12 bytes a point).
// Depth first, the stack then never holds more than nine entries.
constexpr int deepest_level = 9;

// One pending piece of the subdivision.
struct subdivision_entry {
  frisket_point q[4];
  int level;
  Fixed t0, t1;  // the piece's span of the curve parameter
};

Handle output_block = nullptr;
Handle stack_block = nullptr;

// Half the sum, truncated toward zero, without overflowing on far coordinates.
Fixed half_sum(Fixed a, Fixed b) { return Fixed((int64_t(a) + int64_t(b)) / 2); }
frisket_point midpoint(frisket_point a, frisket_point b) { return {half_sum(a.x, b.x), half_sum(a.y, b.y)}; }

// The distance of p from the line through a and b; from a itself when the chord has no length
// (a segment that closes on its start), so that a loop is split like any other curve.
Fixed distance_from_chord(frisket_point a, frisket_point b, frisket_point p) {
  const Fixed dx = b.x - a.x, dy = b.y - a.y;
  const Fixed length = fract_hypot(dx, dy);
  if (length == 0) return fract_hypot(p.x - a.x, p.y - a.y);
  const Fixed ux = fixed_div(dx, length), uy = fixed_div(dy, length);
  const Fixed d = fixed_mul(ux, p.y - a.y) - fixed_mul(uy, p.x - a.x);
  return d < 0 ? -d : d;
}

}  // namespace

bool alloc_path_buffers() {
  if (output_block && stack_block) return true;
  output_block = NewHandle(Size(sizeof(frisket_point)) * flattened_point_room);
  stack_block = NewHandle(Size(sizeof(subdivision_entry)) * deepest_level);
  if (output_block && stack_block) {
    // Kept still for the whole run: callers read the points through the pointer handed out.
    HLock(output_block);
    HLock(stack_block);
    return true;
  }
  if (output_block) DisposeHandle(output_block);
  if (stack_block) DisposeHandle(stack_block);
  output_block = stack_block = nullptr;
  return false;
}

namespace {

// One subdivision for both forms: emit(point, t) receives every point in order.
template <typename Emit>
void subdivide(const frisket_point b[4], Fixed tolerance, Emit emit) {
  emit(b[0], 0);
  if (b[1].x == b[0].x && b[1].y == b[0].y && b[2].x == b[3].x && b[2].y == b[3].y) {
    emit(b[3], 65536);
    return;
  }
  auto* stack = reinterpret_cast<subdivision_entry*>(*stack_block);
  int depth = 0;
  stack[depth++] = {{b[0], b[1], b[2], b[3]}, 1, 0, 65536};
  while (depth > 0) {
    const subdivision_entry e = stack[--depth];
    const frisket_point l1 = midpoint(e.q[0], e.q[1]), m = midpoint(e.q[1], e.q[2]), r2 = midpoint(e.q[2], e.q[3]);
    const frisket_point l2 = midpoint(l1, m), r1 = midpoint(m, r2), mid = midpoint(l2, r1);
    const Fixed t_mid = half_sum(e.t0, e.t1);
    // The whole segment is always split once.
    const Fixed flatness = e.level == 1 ? tolerance : distance_from_chord(e.q[0], e.q[3], mid);
    if (flatness >= tolerance && e.level < deepest_level) {
      stack[depth++] = {{mid, r1, r2, e.q[3]}, e.level + 1, t_mid, e.t1};  // the right half waits under the left
      stack[depth++] = {{e.q[0], l1, l2, mid}, e.level + 1, e.t0, t_mid};
    } else {
      emit(mid, t_mid);
      emit(e.q[3], e.t1);
    }
  }
}

}  // namespace

int16_t flatten_cubic(const frisket_point b[4], Fixed tolerance, const frisket_point** points) {
  if (!alloc_path_buffers()) return 0;
  auto* out = reinterpret_cast<frisket_point*>(*output_block);
  *points = out;
  int16_t count = 0;
  subdivide(b, tolerance, [&](frisket_point p, Fixed) { out[count++] = p; });
  return count;
}

int16_t flatten_cubic_t(const frisket_point b[4], Fixed tolerance, const flat_point** points) {
  if (!alloc_path_buffers()) return 0;
  auto* out = reinterpret_cast<flat_point*>(*output_block);
  *points = out;
  int16_t count = 0;
  subdivide(b, tolerance, [&](frisket_point p, Fixed t) { out[count++] = {p.x, p.y, t}; });
  return count;
}
