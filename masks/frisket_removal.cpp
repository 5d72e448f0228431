/*
 * Walks a frisket ring depth first, unlinking and freeing each active frisket and searching the
 * child ring of every other one, then restores the window's port and updates the menus.
 */
#include "masks/frisket_removal.h"

#include "masks/frisket_state.h"
#include "shell/rings.h"
#include "toolbox/quickdraw.h"

void remove_active_frisket_tree(ring_node* ring) {
  for_each_frisket(ring, [](frisket_shape* f) {
    if (f->flags & frisket_active) {
      ring_remove(&f->links);
      free_frisket_shape(f);
      // Returning here skips the child ring of the frisket just freed.
      return;
    }
    remove_active_frisket_tree(&f->children);
  });
}

void remove_active_friskets(image_record* image) {
  remove_active_frisket_tree(&image->frisket_ring);
  if (image->window) SetPort(static_cast<WindowPtr>(image->window));
  frisket_hooks.adjust_menus();
}
