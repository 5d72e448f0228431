/*
 * Draws frisket outlines in the current document's window, converting image coordinates through
 * the view transform. draw_frisket_marquee walks the record's top-level friskets with
 * draw_outline, which recurses into compound members and holes and can stop early when input is
 * waiting. A pass that runs long marks the record slow and, for a floater, sets its frisket
 * rectangle from the layer bounds. xor_frisket_outlines and xor_moved_rect draw with the XOR pen
 * mode, so a second identical call erases the first, as a drag needs. frisket_marquee_phase swaps
 * the foreground and background colours so the dashes appear to move.
 */
#include "masks/frisket_outlines.h"

#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_state.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/records.h"

bool frisket_marquee_phase = false;

namespace {

constexpr RGBColor black = {0, 0, 0};
constexpr RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
// Colour of pending friskets; inverted ones use red, all others black.
constexpr RGBColor pending_green = {0, 0x8000, 0};
constexpr RGBColor inverted_red = {0xFFFF, 0, 0};

Point window_point(const frisket_point& p, Fixed dx, Fixed dy) {
  // The offset is added in 16.16 image units before the point is converted to the window.
  const Fixed image_point[2] = {p.x + dx, p.y + dy};
  Point w;
  image_to_window_point(current_document, image_point, &w);
  return w;
}

// Draws one frisket's outline and its holes (a compound frisket's members); true when the pass
// was given up for waiting input.
bool draw_outline(frisket_shape* f, Fixed dx, Fixed dy, bool interruptible) {
  if (f->compound) {
    bool interrupted = false;
    for_each_frisket(&f->children, [&](frisket_shape* m) {
      interrupted = interrupted || draw_outline(m, dx, dy, interruptible);
    });
    return interrupted;
  }
  // Stale, inactive or pointless friskets are skipped and do not stop the walk; their holes are
  // skipped along with them.
  if ((f->flags & frisket_stale_polygon) || !(f->flags & frisket_active) || !frisket_has_polygon(f)) return false;
  RGBColor saved_back;
  GetBackColor(&saved_back);
  const RGBColor& colour = (f->flags & frisket_pending) ? pending_green : (f->flags & frisket_inverted) ? inverted_red : black;
  // With the pen pattern already set, swapping fore and back colours between steps moves the
  // dashes, and white fills the gaps.
  RGBForeColor(frisket_marquee_phase ? &colour : &white);
  RGBBackColor(frisket_marquee_phase ? &white : &colour);
  bool interrupted = false;
  const uint16_t token = lock_frisket_shape(f);
  const frisket_point* points = frisket_points(f);
  Point last = {0, 0};
  // last_point is the index of the final point, so the loop is inclusive.
  for (int32_t i = 0; i <= f->last_point; i++) {
    const Point p = window_point(points[i], dx, dy);
    if (i == 0)
      MoveTo(p.h, p.v);
    else if (p.h != last.h || p.v != last.v)
      LineTo(p.h, p.v);
    last = p;
    // Input is checked after points 24, 49, 74 and so on, and only on interruptible passes.
    if (i % outline_points_between_checks == outline_points_between_checks - 1 && interruptible &&
        user_event_pending()) {
      interrupted = true;
      break;
    }
  }
  // The lock and both colours are restored even when the pass was given up.
  unlock_frisket_shape(f, token);
  RGBForeColor(&black);
  RGBBackColor(&saved_back);
  // Holes are drawn only when their outer outline was finished.
  if (!interrupted)
    for_each_frisket(&f->children, [&](frisket_shape* hole) {
      interrupted = interrupted || draw_outline(hole, dx, dy, interruptible);
    });
  return interrupted;
}

}  // namespace

void draw_frisket_marquee(image_record* image, int16_t dx, int16_t dy, uint8_t interruptible) {
  const uint32_t start = TickCount();
  // Whole pixels become 16.16: dx = 3 gives 196608.
  const Fixed fx = Fixed(int32_t(dx) * 65536), fy = Fixed(int32_t(dy) * 65536);
  for (ring_node* node = image->frisket_ring.next; node != &image->frisket_ring; node = node->next)
    if (draw_outline(frisket_of(node), fx, fy, interruptible)) break;
  // A pass finished in under 16 ticks leaves the record's state unchanged.
  if (TickCount() - start < slow_outline_ticks) return;
  image->slow_outlines = 1;
  if (is_floater(image)) {
    Rect bounds;
    layer_item_bounds(&image->header, &bounds);
    const Rect own = image->header.bounds;
    // The layer bounds are made relative to the floater's own top-left corner: a bounds top of 40
    // with an own top of 10 gives 30.
    frisket_fields_of(image).frisket_rect = {int16_t(bounds.top - own.top), int16_t(bounds.left - own.left),
                                             int16_t(bounds.bottom - own.top), int16_t(bounds.right - own.left)};
  }
}

void xor_frisket_outlines(ring_node* ring, Fixed dx, Fixed dy) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    // Compound friskets draw nothing themselves; the recursion below still visits their members
    // and the holes of plain friskets.
    if (!f->compound && (f->flags & frisket_active) && frisket_has_polygon(f)) {
      PenMode(patXor);
      const uint16_t token = lock_frisket_shape(f);
      const frisket_point* points = frisket_points(f);
      Point last = {0, 0};
      for (int32_t i = 0; i <= f->last_point; i++) {
        const Point p = window_point(points[i], dx, dy);
        if (i == 0) {
          MoveTo(p.h, p.v);
          last = p;
          continue;
        }
        const int32_t ddx = p.h - last.h, ddy = p.v - last.v;
        // A point within 5 pixels of the last drawn point is skipped (ddx = 3, ddy = 3 gives 18 <
        // 25), but the final point is always drawn. The choice depends only on the points, so a
        // repeat call draws the same segments and cancels them.
        if (i != f->last_point && ddx * ddx + ddy * ddy < 25) continue;  // too close to draw yet
        LineTo(p.h, p.v);
        last = p;
      }
      unlock_frisket_shape(f, token);
      PenNormal();
    }
    xor_frisket_outlines(&f->children, dx, dy);
  });
}

void xor_moved_rect(const Rect* r, Fixed dx, Fixed dy) {
  // Rounded to the nearest pixel: 1.5 (0x18000) gives (98304 + 32768) >> 16 = 2.
  const int16_t h = int16_t((int64_t(dx) + 32768) >> 16), v = int16_t((int64_t(dy) + 32768) >> 16);
  auto corner = [&](int16_t top, int16_t left) {
    const Point image_point = {int16_t(top + v), int16_t(left + h)};
    Point w;
    image_point_to_window_point(current_document, &image_point, &w);
    return w;
  };
  PenMode(patXor);
  // Each corner is converted separately and joined by four lines, so the outline follows the view
  // transform.
  const Point a = corner(r->top, r->left), b = corner(r->top, r->right), c = corner(r->bottom, r->right),
              d = corner(r->bottom, r->left);
  MoveTo(a.h, a.v);
  LineTo(b.h, b.v);
  LineTo(c.h, c.v);
  LineTo(d.h, d.v);
  LineTo(a.h, a.v);
  PenNormal();
}
