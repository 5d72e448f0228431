/*
 * Tracks which parts of the paint image a stroke has changed and redraws them in batches. Each
 * dab's rectangle grows both the stroke's bounds and the pending damage rectangle in stroke_state.
 * A flush draws the pending rectangle, folds it into the stroke's total and restarts the batch
 * count and time stamp. An empty flag, not a zero-size rectangle, marks a rectangle as unset.
 */
#include "brush/stroke_damage.h"

#include "brush/brush_settings.h"
#include "brush/stroke_state.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// While empty is set the rectangle holds stale values, so the first rectangle replaces it instead
// of joining it.
void grow(Rect& into, uint8_t& empty, const Rect& rect) {
  if (empty) into = rect;
  else UnionRect(&into, &rect, &into);
  empty = 0;
}

bool touches(const Rect& a, const Rect& b) {
  // Edges compare inclusively, so rectangles that only share an edge count as touching and merge
  // into one batch.
  return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

// A rectangle of the paint image (a floater's when one is painted) in document coordinates.
Rect in_document(const Rect& rect) {
  const stroke_state_record& s = stroke_state;
  // The offsets are the negated floater origin, so subtracting them adds it back: for a floater at
  // left 40, offset_h is -40 and a rect left of 5 becomes 45.
  return {int16_t(rect.top - s.offset_v), int16_t(rect.left - s.offset_h), int16_t(rect.bottom - s.offset_v),
          int16_t(rect.right - s.offset_h)};
}

}  // namespace

void draw_stroke_rect(const Rect& rect) {
  const stroke_state_record& s = stroke_state;
  const Rect r = in_document(rect);
  if (s.texture_slot >= 0 && stroke_neighbours.scene_current())
    stroke_neighbours.rerender_texture_rect(s.texture_slot, r);
  if (s.document != nullptr && s.document->window != nullptr) draw_document_view(s.document, &r, nullptr);
}

void add_dab_damage(const Rect& rect, int16_t weight) {
  stroke_state_record& s = stroke_state;
  image_record* image = s.paint_image;
  if (current_pen_method.wet_method && image != nullptr) {
    // The wet rectangle (edit_bounds) starts afresh while the wet layer holds no paint.
    uint8_t fresh = !image->wet_shown;
    grow(image->edit_bounds, fresh, rect);
    image->wet_shown = 1;
  }
  grow(s.bounds_rect, s.bounds_empty, rect);
  // A dab apart from the pending damage flushes it first, so no single redraw spans the gap
  // between them.
  if (!s.damage_empty && !touches(rect, s.damage_rect)) {
    flush_stroke_damage();
    s.damage_rect = rect;
  } else {
    grow(s.damage_rect, s.damage_empty, rect);
  }
  s.damage_empty = 0;
  if (!s.timed_flush) return;
  ++s.dabs_since_flush;
  // With weight 1 this flushes on the eighth dab of a batch, or once more than five ticks have
  // passed since the last flush.
  if (s.dabs_since_flush > 7 * weight || TickCount() > s.flush_stamp + 5) flush_stroke_damage();
}

void flush_stroke_damage() {
  stroke_state_record& s = stroke_state;
  draw_stroke_rect(s.damage_rect);
  s.damage_empty = 1;
  grow(s.total_rect, s.total_empty, s.damage_rect);
  s.flush_stamp = TickCount();
  s.dabs_since_flush = 0;
}

void flush_stroke_damage_if_pending() {
  stroke_state_record& s = stroke_state;
  if (s.damage_empty) return;
  draw_stroke_rect(s.damage_rect);
  grow(s.total_rect, s.total_empty, s.damage_rect);
  if (s.document != nullptr)
    stroke_neighbours.invalidate_texture_document(s.document, in_document(s.total_rect));
}
