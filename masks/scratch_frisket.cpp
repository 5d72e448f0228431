/*
 * Makes the single scratch frisket that the drawing tool captures into, and empties it between
 * captures.
 */
#include "masks/scratch_frisket.h"

#include "masks/frisket_mask.h"
#include "toolbox/memory.h"

scratch_frisket_record scratch_frisket = {nullptr, nullptr};

bool init_frisket_tool() {
  if (scratch_frisket.shape) return true;
  frisket_shape* shape = new_frisket_shape();
  Handle points = NewHandle(Size(sizeof(frisket_point)) * scratch_frisket_points);
  Handle values = NewHandle(Size(4) * scratch_frisket_points);
  // When any allocation fails, every piece already made is freed, so scratch_frisket stays none
  // and a later call can try again.
  if (!shape || !points || !values) {
    if (values) DisposeHandle(values);
    if (points) DisposeHandle(points);
    if (shape) DisposePtr(reinterpret_cast<Ptr>(shape));
    return false;
  }
  shape->points = points;
  scratch_frisket = {shape, values};
  reset_scratch_frisket();
  return true;
}

void reset_scratch_frisket() {
  frisket_shape* f = scratch_frisket.shape;
  if (!f) return;
  f->flags = 0;
  f->compound = 0;
  if (f->controls) DisposeHandle(f->controls);
  f->controls = nullptr;
  f->control_count = 0;
  f->last_point = 0;
  free_frisket_ring(&f->children);
  // The next link is read before the node is unlinked and freed.
  for (ring_node* node = f->crossings.next; node != &f->crossings;) {
    ring_node* next = node->next;
    ring_remove(node);
    DisposePtr(reinterpret_cast<Ptr>(node));
    node = next;
  }
  next_frisket_name(f->name);
}
