/*
 * Works out the marquee's sizes for the current zoom from zoom_step, keeps dragged image points on
 * the image, and builds the square rubber band. The tool's tracking loop first clamps the pointer,
 * then builds a plain or square rectangle, then asks marquee_is_large_enough whether to draw it.
 * Each zoom table returns a fallback (0, or the least threshold of 4) when the index is outside
 * zoom_index_min..zoom_index_max, so callers need not check the range themselves.
 */
#include "floaters/marquee_tables.h"

#include <algorithm>
#include <cstdlib>

#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/events/keyboard.h"

namespace {

// Both ends of the range are included.
bool in_zoom_range(int16_t zoom_index) { return zoom_index >= zoom_index_min && zoom_index <= zoom_index_max; }

}  // namespace

int16_t marquee_slop_for_zoom(int16_t zoom_index) {
  if (!in_zoom_range(zoom_index)) return 0;
  return zoom_index < 0 ? zoom_step(zoom_index) : int16_t(1);
}

int16_t marquee_min_size(int16_t zoom_index) {
  if (!in_zoom_range(zoom_index)) return 0;
  return zoom_index > 0 ? zoom_step(zoom_index) : int16_t(1);
}

int16_t marquee_click_threshold(int16_t zoom_index) {
  constexpr int16_t least = 4;
  // Magnified, the threshold is the larger of 4 and the step; for example a step of 8 gives a
  // threshold of 8 window pixels.
  if (!in_zoom_range(zoom_index) || zoom_index <= 0) return least;
  return std::max(least, zoom_step(zoom_index));
}

bool marquee_is_large_enough() {
  const image_record* document = current_document;
  if (document == nullptr) return false;
  const Rect& r = document->selection_window_rect;
  const int16_t threshold = marquee_click_threshold(document->zoom_index);
  // Either side past the threshold is enough: a 10 by 2 marquee against a threshold of 4 counts as
  // a drag.
  return r.right - r.left > threshold || r.bottom - r.top > threshold;
}

void clamp_point_to_image(const image_record* document, Point* point, int16_t margin) {
  // For example, with width 100 and margin 1, an h of 150 becomes 99 and an h of -5 becomes 0; the
  // upper bound is applied last, so it decides whenever the two bounds cross.
  point->h = int16_t(std::min<int32_t>(std::max<int16_t>(point->h, 0), document->width - margin));
  point->v = int16_t(std::min<int32_t>(std::max<int16_t>(point->v, 0), document->height - margin));
}

void constrain_to_square(Point anchor, Point point, Rect* rect, const Rect& bounds, int16_t margin) {
  // Extents are worked out in 32 bits, so differences of 16-bit coordinates cannot overflow.
  const int32_t dh = point.h - anchor.h, dv = point.v - anchor.v;
  int32_t across = std::abs(dh), down = std::abs(dv);
  // Toward the right or down, the margin is kept off the far edge; toward the left or up, the band
  // may reach bounds.left or bounds.top exactly.
  if (dh >= 0)
    across = std::min(across, int32_t(bounds.right) - anchor.h - margin);
  else
    across = std::min(across, int32_t(anchor.h) - bounds.left);
  if (dv < 0)
    down = std::min(down, int32_t(anchor.v) - bounds.top);
  else
    down = std::min(down, int32_t(bounds.bottom) - anchor.v - margin);
  // Example: anchor (10,10), point (30,15), bounds 0..100 and margin 1 give across 20, down 5 and
  // side 5, so the rectangle runs 10..15 both ways; a negative extent, from an anchor beyond the
  // bounds, gives side 0.
  const int16_t side = int16_t(std::max<int32_t>(0, std::min(across, down)));
  rect->left = dh < 0 ? int16_t(anchor.h - side) : anchor.h;
  rect->right = dh < 0 ? anchor.h : int16_t(anchor.h + side);
  rect->top = dv < 0 ? int16_t(anchor.v - side) : anchor.v;
  rect->bottom = dv < 0 ? anchor.v : int16_t(anchor.v + side);
}

EventModifiers held_modifiers() {
  KeyMap keys;
  GetKeys(keys);
  // The key code selects byte code / 8 of the KeyMap and bit code % 8 within that byte.
  const auto held = [&keys](uint8_t code) { return (keys[code / 8] >> (code % 8)) & 1; };
  EventModifiers modifiers = 0;
  if (held(command_key_code)) modifiers |= cmdKey;
  if (held(shift_key_code)) modifiers |= shiftKey;
  if (held(option_key_code)) modifiers |= optionKey;
  return modifiers;
}
