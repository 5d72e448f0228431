// Frisket records: markers, orientation, point tests, bounds, copies.
#include "masks/frisket_records.h"

#include <cstring>
#include <utility>

#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_curves.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

frisket_shape* new_frisket_shape() {
  // NewPtrClear zeroes every field, so a new shape has no points, controls or flags. Its two rings
  // start empty and its bounds are empty; nullptr without memory.
  auto* f = reinterpret_cast<frisket_shape*>(NewPtrClear(sizeof(frisket_shape)));
  if (!f) return nullptr;
  ring_init(&f->children);
  ring_init(&f->crossings);
  empty_long_rect(&f->bounds);
  return f;
}

// --- In-use markers.

void mark_frisket_locked(frisket_shape* f) {
  // Marks the whole subtree: holes and compound members are locked with their parent.
  f->flags |= frisket_locked;
  for_each_frisket(&f->children, mark_frisket_locked);
}

void unmark_frisket_locked(frisket_shape* f) {
  f->flags &= ~frisket_locked;
  for_each_frisket(&f->children, unmark_frisket_locked);
}

uint16_t lock_frisket_shape(frisket_shape* f) {
  // The token makes locks nest: an outer call gets 1, an inner call on an already marked shape
  // gets 0, and only the outer unlock clears the marks.
  if (f->flags & frisket_locked) return 0;
  mark_frisket_locked(f);
  return 1;
}

void unlock_frisket_shape(frisket_shape* f, uint16_t token) {
  if (token) unmark_frisket_locked(f);
}

uint16_t lock_frisket_ring(ring_node* ring) {
  uint16_t token = 0;
  // The token kept is the last top-level frisket's; an empty ring gives 0, and unlocking then does
  // nothing.
  for_each_frisket(ring, [&](frisket_shape* f) { token = lock_frisket_shape(f); });
  return token;
}

void unlock_frisket_ring(ring_node* ring, uint16_t token) {
  if (token) for_each_frisket(ring, unmark_frisket_locked);
}

bool take_frisket_controls(frisket_shape* f) {
  // Controls do not nest: a second take fails, and giving back with taken false leaves the flag
  // set.
  if (f->flags & frisket_controls_locked) return false;
  f->flags |= frisket_controls_locked;
  return true;
}

void give_back_frisket_controls(frisket_shape* f, bool taken) {
  if (taken) f->flags &= ~frisket_controls_locked;
}

// --- Orientation.

int16_t polygon_winding(frisket_shape* f) {
  // A shape without a polygon counts as orientation 1.
  if (!frisket_has_polygon(f)) return 1;
  uint16_t token = lock_frisket_shape(f);
  const frisket_point* p = frisket_points(f);
  double y0 = p[0].y / 65536.0;
  double sum = 0;
  for (int16_t i = 0; i < f->last_point; i++) {
    double dx = (p[i + 1].x - double(p[i].x)) / 65536.0;
    // A signed area summed relative to the first point's y. Example: (0,0),(1,0),(1,1),(0,1),(0,0)
    // adds -2 at i = 2, so 0 is returned. A zero sum gives 1.
    sum += dx * (p[i + 1].y / 65536.0 + p[i].y / 65536.0 - 2 * y0);
  }
  unlock_frisket_shape(f, token);
  return sum >= 0 ? 1 : 0;
}

void reverse_polygon(frisket_shape* f) {
  // Fewer than two points have no order to reverse.
  if (!f->points || f->last_point < 1) return;
  frisket_point* p = frisket_points(f);
  for (int16_t i = 0, j = f->last_point; i < j; i++, j--) std::swap(p[i], p[j]);
}

int16_t orient_frisket_tree(frisket_shape* f, int16_t wanted) {
  if (polygon_winding(f) != wanted) reverse_polygon(f);
  // Orientation alternates with depth, so holes run opposite to the outline that contains them.
  for_each_frisket(&f->children, [&](frisket_shape* child) { orient_frisket_tree(child, 1 - wanted); });
  return 1;
}

void reverse_frisket_tree(frisket_shape* f) {
  reverse_polygon(f);
  for_each_frisket(&f->children, reverse_frisket_tree);
}

// --- Point tests.

int16_t edge_crossing(frisket_point p, frisket_point end, frisket_point start) {
  // Horizontal edges never count. The sign follows the edge's direction; low is the end with the
  // larger y.
  if (start.y == end.y) return 0;
  int16_t sign = end.y > start.y ? -1 : 1;
  frisket_point low = start.y > end.y ? start : end;
  frisket_point high = start.y > end.y ? end : start;
  if (low.x < p.x && high.x < p.x) return 0;
  if (p.y < high.y || p.y > low.y) return 0;
  // An edge wholly right of the point counts, one wholly left does not, so this is a ray cast to
  // the right. A point level with the smaller-y end does not count, so a vertex shared by two
  // edges is not counted twice.
  if (low.x > p.x && high.x > p.x) return p.y == high.y ? 0 : sign;
  // When the edge straddles the point's x, the two FixMul products decide which side of the edge's
  // line the point lies on; a point on the line (a == b) does not count.
  Fixed a = FixMul(p.x - low.x, high.y - low.y);
  Fixed b = FixMul(p.y - low.y, high.x - low.x);
  if (a == b || p.y == high.y || int64_t(a) - b < 1) return 0;
  return sign;
}

bool point_in_frisket(frisket_point p, frisket_shape* f) {
  if (f->flags & frisket_no_hit) return false;
  if (f->compound) {
    bool inside = false;
    for_each_frisket(&f->children, [&](frisket_shape* member) { inside = inside || point_in_frisket(p, member); });
    return inside;
  }
  // A curved frisket whose polygon is stale is tested against its curves instead.
  if (f->control_count > 0 && (f->flags & frisket_stale_polygon)) return frisket_curve_contains(f, p);
  if (!frisket_has_polygon(f) || (f->flags & frisket_stale_polygon)) return false;
  uint16_t token = lock_frisket_shape(f);
  const frisket_point* q = frisket_points(f);
  int32_t total = 0;
  // Even-odd rule: crossings are counted whatever their sign.
  for (int16_t i = 0; i < f->last_point; i++) total += edge_crossing(p, q[i + 1], q[i]) != 0;
  unlock_frisket_shape(f, token);
  if (total % 2 == 0) return false;
  bool in_hole = false;
  for_each_frisket(&f->children, [&](frisket_shape* hole) { in_hole = in_hole || point_in_frisket(p, hole); });
  // An odd count is inside unless the point also falls in one of the holes.
  return !in_hole;
}

frisket_shape* find_frisket_at_point(frisket_point p, ring_node* ring) {
  for (ring_node* node = ring->next; node != ring; node = node->next) {
    frisket_shape* f = frisket_of(node);
    if (f->compound) {
      // Compound friskets are searched by their members, and the member is returned; the first
      // match in ring order wins.
      if (frisket_shape* member = find_frisket_at_point(p, &f->children)) return member;
    } else if ((f->flags & frisket_active) && point_in_frisket(p, f)) {
      return f;
    }
  }
  return nullptr;
}

// --- Bounds.

uint8_t frisket_shape_bounds(frisket_shape* f) {
  // Bounds are rebuilt from empty each time, from points 0 through last_point - 1, the control
  // bounds, and the recomputed bounds of every child.
  empty_long_rect(&f->bounds);
  bool nothing = true;
  if (!f->compound && frisket_has_polygon(f)) {
    uint16_t token = lock_frisket_shape(f);
    const frisket_point* p = frisket_points(f);
    for (int16_t i = 0; i < f->last_point; i++) long_rect_add_point({p[i].x, p[i].y}, &f->bounds);
    unlock_frisket_shape(f, token);
    nothing = false;
  }
  if (f->control_count > 0) {
    long_rect controls;
    frisket_control_bounds(f, &controls);
    union_long_rect(controls, &f->bounds);
    nothing = false;
  }
  for_each_frisket(&f->children, [&](frisket_shape* child) {
    frisket_shape_bounds(child);
    union_long_rect(child->bounds, &f->bounds);
    nothing = false;
  });
  // 1 when nothing contributed, with the bounds left empty.
  return nothing ? 1 : 0;
}

void update_frisket_ring_bounds(ring_node* ring) {
  for_each_frisket(ring, [](frisket_shape* f) { frisket_shape_bounds(f); });
}

// --- Copies and freeing.

// Free memory a copy leaves for everyone else; the tile store gives up tiles to keep it.
constexpr Size copy_reserve = 60'000;

// A copy of size bytes of source in a new handle, tried once more after the tile store has
// released the reserve; none without memory.
static Handle copy_storage(Handle source, Size size) {
  Handle copy = NewHandle(size);
  if (!copy) {
    // On failure the tile store gives up tiles to free the reserve, and the allocation is tried
    // once more.
    purge_tiles(copy_reserve);
    copy = NewHandle(size);
  }
  if (copy) std::memcpy(*copy, *source, size_t(size));
  return copy;
}

frisket_shape* dup_frisket_shape(const frisket_shape* f) {
  // NewPtr is not cleared; the whole record is copied, then rings, handles and the lock flag are
  // reset so the copy shares nothing with f and starts unlocked.
  auto* copy = reinterpret_cast<frisket_shape*>(NewPtr(sizeof(frisket_shape)));
  if (!copy) return nullptr;
  std::memcpy(copy, f, sizeof(frisket_shape));
  ring_init(&copy->children);
  ring_init(&copy->crossings);
  copy->flags &= ~frisket_locked;
  copy->points = nullptr;
  copy->controls = nullptr;
  if (f->compound || !frisket_has_polygon(f)) copy->last_point = 0;
  if (f->compound || f->control_count <= 0 || !f->controls) copy->control_count = 0;
  // 8 bytes per point across last_point + 1 points: last_point 9 needs 80 bytes, plus the control
  // bytes.
  Size needed = (copy->last_point > 0 ? Size(8) * (copy->last_point + 1) : 0) +
                (copy->control_count > 0 ? Size(frisket_cpt_bytes) * copy->control_count : 0);
  // Tiles are purged beforehand so the whole copy fits and still leaves copy_reserve free.
  if (needed > FreeMem() - copy_reserve) purge_tiles(needed - (FreeMem() - copy_reserve));
  bool failed = false;
  if (copy->last_point > 0) {
    copy->points = copy_storage(f->points, Size(8) * (f->last_point + 1));
    failed = !copy->points;
  }
  if (!failed && copy->control_count > 0) {
    copy->controls = copy_storage(f->controls, Size(frisket_cpt_bytes) * f->control_count);
    failed = !copy->controls;
  }
  // Children are copied in order, each appended at the tail; the first failure stops the loop.
  for (const ring_node* node = f->children.next; !failed && node != &f->children; node = node->next) {
    frisket_shape* child = dup_frisket_shape(reinterpret_cast<const frisket_shape*>(node));
    if (child) ring_insert_after(copy->children.prev, &child->links);
    failed = !child;
  }
  if (failed) {
    // The partial copy, including children copied so far, is freed; handles not yet made are
    // nullptr and are skipped.
    free_frisket_shape(copy);
    return nullptr;
  }
  return copy;
}

// Frees the subtree and every crossing node. f itself must already be unlinked from any ring;
// free_frisket_ring does that first.
void free_frisket_shape(frisket_shape* f) {
  if (f->points) DisposeHandle(f->points);
  if (f->controls) DisposeHandle(f->controls);
  for_each_frisket(&f->children, [](frisket_shape* child) {
    ring_remove(&child->links);
    free_frisket_shape(child);
  });
  for (ring_node* node = f->crossings.next; node != &f->crossings;) {
    ring_node* next = node->next;
    ring_remove(node);
    DisposePtr(reinterpret_cast<Ptr>(node));
    node = next;
  }
  DisposePtr(reinterpret_cast<Ptr>(f));
}

void free_frisket_ring(ring_node* ring) {
  for_each_frisket(ring, [](frisket_shape* f) {
    ring_remove(&f->links);
    free_frisket_shape(f);
  });
  // The ring head is reset, so the ring is empty afterwards.
  ring_init(ring);
}

bool frisket_is_active(const frisket_shape* f) {
  // A compound frisket is active when any member, at any depth, is.
  if (!f->compound) return f->flags & frisket_active;
  for (const ring_node* node = f->children.next; node != &f->children; node = node->next)
    if (frisket_is_active(reinterpret_cast<const frisket_shape*>(node))) return true;
  return false;
}

static void copy_friskets_where(ring_node* destination, ring_node* source, bool only_active) {
  ring_init(destination);
  for (ring_node* node = source->next; node != source; node = node->next) {
    const frisket_shape* f = frisket_of(node);
    if (only_active && !frisket_is_active(f)) continue;
    frisket_shape* copy = dup_frisket_shape(f);
    // A failed copy empties the destination, so the caller gets an empty ring rather than a
    // partial one.
    if (!copy) {
      free_frisket_ring(destination);
      return;
    }
    ring_insert_after(destination->prev, &copy->links);
  }
}

void copy_frisket_ring(ring_node* destination, ring_node* source) {
  copy_friskets_where(destination, source, false);
}

void copy_active_friskets(ring_node* destination, ring_node* source) {
  copy_friskets_where(destination, source, true);
}
