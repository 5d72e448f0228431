// Gathering, copying and moving the active friskets of a ring.
#include "floaters/frisket_gathering.h"

#include <algorithm>

#include "masks/frisket_records.h"

namespace {

struct feather_range {
  // seen tells whether smallest and largest hold a value yet.
  bool seen = false;
  Fixed smallest = 0;
  Fixed largest = 0;
};

void gather_active_feather(ring_node* ring, feather_range* range) {
  for_each_frisket(ring, [range](frisket_shape* f) {
    if (f->compound) {
      // A closed compound frisket is skipped with all its members; unite_active, by contrast,
      // always looks into compound friskets.
      if (f->open) gather_active_feather(&f->children, range);
      return;
    }
    if (!frisket_is_active(f)) return;
    const Fixed feather = Fixed(f->feather);
    // The first active feather sets both ends. For example, feathers 2.0 and 3.0 give 2.0 and 3.0,
    // so shared_active_feather returns 0.
    range->smallest = range->seen ? std::min(range->smallest, feather) : feather;
    range->largest = range->seen ? std::max(range->largest, feather) : feather;
    range->seen = true;
  });
}

void unite_active(ring_node* ring, long_rect* area, bool* any) {
  for_each_frisket(ring, [area, any](frisket_shape* f) {
    if (f->compound) {
      unite_active(&f->children, area, any);
      return;
    }
    // Also skipped when frisket_shape_bounds returns nonzero for it.
    if (!frisket_is_active(f) || frisket_shape_bounds(f)) return;
    union_long_rect(f->bounds, area);
    *any = true;
  });
}

void move_frisket(frisket_shape* f, Fixed dh, Fixed dv) {
  if (f->points != nullptr)
    for (int32_t i = 0; i <= f->last_point; ++i) {
      frisket_points(f)[i].x += dh;
      frisket_points(f)[i].y += dv;
    }
  if (f->controls != nullptr)
    for (int32_t i = 0; i < f->control_count; ++i)
      for (frisket_point* p : {&frisket_controls(f)[i].anchor, &frisket_controls(f)[i].first_control,
                               &frisket_controls(f)[i].second_control}) {
        p->x += dh;
        p->y += dv;
      }
  // first is x and second is y, so dh moves the first pair and dv the second.
  f->bounds.min.first += dh;
  f->bounds.max.first += dh;
  f->bounds.min.second += dv;
  f->bounds.max.second += dv;
  // Members are moved whole, active or not.
  move_frisket_ring(&f->children, dh, dv);
}

}  // namespace

Fixed shared_active_feather(ring_node* ring) {
  feather_range range;
  gather_active_feather(ring, &range);
  // 0 when nothing is active or the feathers differ; for example, 1.5 and 1.5 give 1.5.
  return range.seen && range.smallest == range.largest ? range.smallest : 0;
}

bool active_friskets_area(ring_node* ring, long_rect* area) {
  // The area is emptied first, and any stays false when nothing is active.
  empty_long_rect(area);
  bool any = false;
  unite_active(ring, area, &any);
  return any;
}

void flatten_active_friskets(ring_node* destination, ring_node* source) {
  for_each_frisket(source, [destination](frisket_shape* f) {
    if (f->compound) {
      flatten_active_friskets(destination, &f->children);
      return;
    }
    if (!frisket_is_active(f)) return;
    frisket_shape* copy = dup_frisket_shape(f);
    if (copy == nullptr) return;
    // The compound frisket itself is never copied, only its active plain members.
    copy->flags &= uint16_t(~frisket_selected);
    // Inserted after destination->prev, so copies are appended at the end in source order.
    ring_insert_after(destination->prev, &copy->links);
  });
}

void append_inactive_copies(ring_node* destination, ring_node* source) {
  for_each_frisket(source, [destination](frisket_shape* f) {
    frisket_shape* copy = dup_frisket_shape(f);
    if (copy == nullptr) return;
    // Every frisket is copied, compound ones included; active is cleared and selected is set.
    copy->flags = uint16_t((copy->flags & ~frisket_active) | frisket_selected);
    ring_insert_after(destination->prev, &copy->links);
  });
}

void move_frisket_ring(ring_node* ring, Fixed dh, Fixed dv) {
  for_each_frisket(ring, [dh, dv](frisket_shape* f) { move_frisket(f, dh, dv); });
}

void move_active_friskets(ring_node* ring, Fixed dh, Fixed dv) {
  for_each_frisket(ring, [dh, dv](frisket_shape* f) {
    // For a compound frisket, only its active members move, not its own bounds.
    if (f->compound)
      move_active_friskets(&f->children, dh, dv);
    else if (frisket_is_active(f))
      move_frisket(f, dh, dv);
  });
}

void deactivate_frisket_ring(ring_node* ring) {
  for_each_frisket(ring, [](frisket_shape* f) {
    // The flag is cleared on a compound frisket itself and then on each of its members.
    f->flags &= uint16_t(~frisket_active);
    if (f->compound) deactivate_frisket_ring(&f->children);
  });
}
