/*
 * Records a change to an image's mask and traces the mask again when its outlines are on view. The
 * first change after a trace starts the pending rectangle: the whole floater if it is being
 * edited, otherwise the changed area. That first change also deactivates any active friskets.
 * Later changes only widen the rectangle.
 */
#include <algorithm>

#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_state.h"
#include "masks/tracing/mask_tracing.h"
#include "toolbox/quickdraw.h"

namespace {

bool any_active(ring_node* ring) {
  bool found = false;
  for_each_frisket(ring, [&](frisket_shape* f) {
    found = found || (f->compound ? any_active(&f->children) : (f->flags & frisket_active) != 0);
  });
  return found;
}

// The floater being edited: the current layer item of the current document.
bool is_edited_floater(image_record* image) {
  // The image is a floater of the current document that is its current item, not the document
  // itself.
  return current_document && image != current_document && current_document->current_item == &image->header;
}

}  // namespace

void mask_changed(image_record* image, const Rect& changed) {
  frisket_fields s = frisket_fields_of(image);
  const bool edited_floater = is_edited_floater(image);
  uint8_t refresh = 0;
  if (!s.mask_edited) {
    if (edited_floater) {
      invalidate_image_rect(current_document, &image->header.bounds);
      s.frisket_rect = {0, 0, image->height, image->width};
    }
    s.mask_edited = 1;
    // Active friskets are also checked inside compounds; after they are deactivated, the palette
    // is refreshed only when a document, not an edited floater, changed.
    if (any_active(&image->frisket_ring)) {
      deactivate_friskets(image);
      refresh = edited_floater ? 0 : 1;
      UnionRect(&s.frisket_rect, &changed, &s.frisket_rect);
    } else {
      s.frisket_rect = changed;
    }
  } else {
    UnionRect(&s.frisket_rect, &changed, &s.frisket_rect);
  }
  s.outlines_traced = 0;
  const Rect whole = {0, 0, image->height, image->width};
  SectRect(&s.frisket_rect, &whole, &s.frisket_rect);
  // An edited floater follows the layer outline setting. A document shows outlines when its view
  // is on and not an overlay.
  const bool outlines_shown = edited_floater ? show_layer_outlines != 0 : s.view_on && !s.view_overlay;
  if (outlines_shown) trace_mask(image, s.frisket_rect);
  refresh_frisket_palette(refresh);
}
