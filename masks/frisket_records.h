// Frisket records: the closed vector outlines that mask painting and effects.
//
// A frisket is a polygon in 16.16 document pixels, optionally rebuilt from cubic control
// records, with holes (or, for a compound frisket, members) on its child ring. Every image
// record keeps a ring of them. Readers of the point storage bracket the reading with
// lock_frisket_shape / unlock_frisket_shape and readers of the control storage with the
// controls_locked marker, so that only the outermost bracket clears its marker.
#pragma once

#include <cstdint>

#include "shell/rects.h"
#include "shell/rings.h"
#include "toolbox/types.h"

struct frisket_point {
  Fixed x;
  Fixed y;
};

// A cubic control record: record i with the anchor of record i + 1 is one segment (the last
// record's segment closes on record 0).
struct frisket_cpt {
  int32_t flags;  // 0x10000 on a record that starts a segment, 0 on one that ends an open run
  frisket_point anchor;
  frisket_point first_control;
  frisket_point second_control;
};
constexpr int32_t frisket_cpt_bytes = 28;
constexpr int32_t frisket_cpt_segment = 0x10000;

enum frisket_flag : uint16_t {
  frisket_locked = 0x0001,           // point storage in use; never stored
  frisket_selected = 0x0002,         // never stored
  frisket_inverted = 0x0004,         // raises the mask inside instead of lowering it
  frisket_stale_polygon = 0x0008,    // the polygon no longer follows the control records
  frisket_reserved_0200 = 0x0200,    // carried by the packed block only
  frisket_no_hit = 0x0400,           // point tests never hit it
  frisket_nonzero_winding = 0x0800,  // filled by the nonzero rule instead of even-odd
  frisket_pending = 0x1000,          // traced from a mask and not rendered yet
  frisket_active = 0x2000,           // rendered into the mask and found by point
  frisket_controls_locked = 0x4000,  // control storage in use; never stored
  frisket_curve_outline = 0x8000,    // the control records are a closed cubic outline
};

struct frisket_shape {
  ring_node links;
  uint16_t flags;
  int16_t last_point;  // the polygon has last_point + 1 points; the last equals the first
  Handle points;       // frisket_point[last_point + 1]; none without a polygon
  ring_node children;  // holes of a plain frisket, members of a compound one
  ring_node crossings;
  long_rect bounds;  // first = x, second = y
  int16_t depth;
  int16_t control_count;
  Handle controls;  // frisket_cpt[control_count]; present exactly when control_count > 0
  uint32_t feather;  // 16.16 pixels; 0 = hard edge
  int16_t origin_tag;
  uint8_t compound;
  uint8_t open;
  Str63 name;
};

inline frisket_shape* frisket_of(ring_node* node) { return reinterpret_cast<frisket_shape*>(node); }
inline frisket_point* frisket_points(const frisket_shape* f) {
  return reinterpret_cast<frisket_point*>(*f->points);
}
inline frisket_cpt* frisket_controls(const frisket_shape* f) {
  return reinterpret_cast<frisket_cpt*>(*f->controls);
}
inline bool frisket_has_polygon(const frisket_shape* f) { return f->points && f->last_point >= 1; }

// Calls visit for every frisket of a ring, in order; the walk reads each next link before the
// visit, so the visit may unlink the frisket it is given.
template <typename Visit>
void for_each_frisket(ring_node* ring, Visit visit) {
  for (ring_node* node = ring->next; node != ring;) {
    ring_node* next = node->next;
    visit(frisket_of(node));
    node = next;
  }
}

// A new cleared frisket with empty rings and empty bounds; none without memory.
frisket_shape* new_frisket_shape();

// --- In-use markers.

uint16_t lock_frisket_shape(frisket_shape* f);  // 0 when already locked
void unlock_frisket_shape(frisket_shape* f, uint16_t token);
uint16_t lock_frisket_ring(ring_node* ring);  // the last frisket's token
void unlock_frisket_ring(ring_node* ring, uint16_t token);
void mark_frisket_locked(frisket_shape* f);    // the frisket and all its descendants
void unmark_frisket_locked(frisket_shape* f);
// controls_locked: true when this call took the marker and must give it back.
bool take_frisket_controls(frisket_shape* f);
void give_back_frisket_controls(frisket_shape* f, bool taken);

// --- Orientation.

// 1 when the winding sum is at least 0 (or there is no polygon), 0 when negative.
int16_t polygon_winding(frisket_shape* f);
void reverse_polygon(frisket_shape* f);
// Reverses the polygon when its winding differs from wanted, then each child with 1 - wanted.
int16_t orient_frisket_tree(frisket_shape* f, int16_t wanted);
void reverse_frisket_tree(frisket_shape* f);

// --- Point tests.

// 0, +1 (the edge runs upward) or -1: whether the ray from p toward larger x crosses the edge
// from start to end, counting the half-open span that excludes the edge's upper end.
int16_t edge_crossing(frisket_point p, frisket_point end, frisket_point start);
bool point_in_frisket(frisket_point p, frisket_shape* f);
// The first active frisket of the ring holding p; the member for a compound frisket.
frisket_shape* find_frisket_at_point(frisket_point p, ring_node* ring);

// --- Bounds.

// Recomputes the bounds of the frisket and its descendants; 1 when it has nothing to bound.
uint8_t frisket_shape_bounds(frisket_shape* f);
void update_frisket_ring_bounds(ring_node* ring);

// --- Copies and freeing.

// A deep copy with locked cleared; none without memory (nothing is left allocated).
frisket_shape* dup_frisket_shape(const frisket_shape* f);
void free_frisket_shape(frisket_shape* f);  // f must already be off its ring
void free_frisket_ring(ring_node* ring);
bool frisket_is_active(const frisket_shape* f);
// The destination is made an empty ring and gets a duplicate of every (active) source
// frisket; if one cannot be duplicated it is left empty.
void copy_frisket_ring(ring_node* destination, ring_node* source);
void copy_active_friskets(ring_node* destination, ring_node* source);
