// Handing a floater's belongings over to the floater that replaces it.
#include "floaters/floater_replacement.h"

#include "floaters/floater_fields.h"
#include "floaters/frisket_gathering.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/memory.h"

void copy_note_text(const cruiser* item, cruiser* copy) {
  // An item without note text leaves the copy's note as it is; if allocate_note_text gives the
  // copy no block, nothing is copied.
  if (item->note_text == nullptr) return;
  allocate_note_text(copy);
  if (copy->note_text != nullptr) BlockMoveData(item->note_text, copy->note_text, note_text_bytes);
}

// Splices the whole ring over in constant time: the old header is reset to empty, and the new
// header takes the first and last nodes, which point back to it. Anything already on to's ring is
// dropped from it.
void take_over_friskets(image_record* from, image_record* to, int16_t dh, int16_t dv) {
  if (ring_is_empty(&from->frisket_ring)) return;
  ring_node* first = from->frisket_ring.next;
  ring_node* last = from->frisket_ring.prev;
  ring_init(&from->frisket_ring);
  to->frisket_ring.next = first;
  to->frisket_ring.prev = last;
  first->prev = &to->frisket_ring;
  last->next = &to->frisket_ring;
  // Pixels become 16.16 by multiplying by 65536, so dh 3 moves by 196608. Only active friskets are
  // moved.
  if (dh != 0 || dv != 0) move_active_friskets(&to->frisket_ring, Fixed(dh) * 65536, Fixed(dv) * 65536);
  drawing_on_of(to) = 1;
}

void follow_replacement(image_record* document, cruiser* replaced, cruiser* replacement) {
  // Nothing changes unless the replacement is selected and the replaced item was the document's
  // current item.
  if (!replacement->selected || document->current_item != replaced) return;
  document->current_item = replacement;
  document->header.bounds = replacement->bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
}
