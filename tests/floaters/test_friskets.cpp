/*
 * Builds rectangle friskets for the floater tests and reads back their flags and bounds.
 * add_rect_frisket turns pixel coordinates into 16.16 fixed point and stores four corners plus a
 * closing copy of the first. It then computes the shape's bounds and links the shape at the ring's
 * tail. install_test_friskets points the image record's frisket-ring hook at free_frisket_ring.
 */
#include "tests/floaters/test_friskets.h"

#include "imagestore/image/image_neighbours.h"
#include "masks/frisket_records.h"
#include "toolbox/memory.h"

namespace {
// Pixels to 16.16 fixed point: 2.5 becomes 163840.
Fixed px(double v) { return Fixed(v * 65536); }
}  // namespace

void install_test_friskets() { image_neighbours.free_frisket_ring = free_frisket_ring; }

ring_node* add_rect_frisket(ring_node* ring, double left, double top, double right, double bottom, bool active,
                            double feather) {
  frisket_shape* f = new_frisket_shape();
  f->flags = active ? frisket_active : 0;
  f->feather = uint32_t(px(feather));
  // last_point is the index of the closing point, so the handle holds five points: the four
  // corners clockwise from top-left, then a repeat of the first.
  f->last_point = 4;
  f->points = NewHandle(Size(sizeof(frisket_point)) * 5);
  frisket_point* p = frisket_points(f);
  p[0] = {px(left), px(top)};
  p[1] = {px(right), px(top)};
  p[2] = {px(right), px(bottom)};
  p[3] = {px(left), px(bottom)};
  p[4] = p[0];
  frisket_shape_bounds(f);
  // Inserting after ring->prev puts the new frisket at the end of the ring.
  ring_insert_after(ring->prev, &f->links);
  return &f->links;
}

bool frisket_is_active_flag(ring_node* frisket) { return frisket_of(frisket)->flags & frisket_active; }
bool frisket_is_selected_flag(ring_node* frisket) { return frisket_of(frisket)->flags & frisket_selected; }
long_rect frisket_bounds_of(ring_node* frisket) { return frisket_of(frisket)->bounds; }
