/*
 * Holds the clone source as globals: the source image and point, the offset from painted to read
 * points, and the on-screen cross. A new source only marks the offset as pending. The first dab
 * afterwards calls take_pending_clone_offset to compute it, and scatter_clone_offset may then
 * jitter it around its base. The cross is drawn with XOR in the source window. clone_cursor_shown
 * and clone_cursor_point record what is on screen, so the next draw or erase XORs exactly those
 * pixels away.
 */
#include "brush/clone_source.h"

#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/pen_store.h"
#include "brush/stroke_state.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/random.h"

image_record* clone_source_image = nullptr;
Point clone_source_point = {0, 0};
Point clone_offset = {0, 0};
Point clone_offset_base = {0, 0};
uint8_t clone_offset_pending = 0;
uint8_t clone_offset_zero = 0;
uint32_t last_scatter_tick = 0;
Rect clone_rect = {0, 0, 0, 0};
uint8_t clone_cursor_shown = 0;
Point clone_cursor_point = {0, 0};

namespace {

// The cross reaches 8 pixels before its centre and 8 after.
constexpr int16_t cross_before = 8, cross_after = 9;

bool rect_meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Draws the cross centred on the window point p, cut to the drawing rectangle; false when none
// of it lies inside.
bool xor_cross(Point p, const Rect& drawing) {
  // The box is clipped to the drawing rectangle; p.h = 3 with drawing.left = 0 starts it at 0.
  const Rect box = {int16_t(std::max<int32_t>(p.v - cross_before, drawing.top)),
                    int16_t(std::max<int32_t>(p.h - cross_before, drawing.left)),
                    int16_t(std::min<int32_t>(p.v + cross_after, drawing.bottom)),
                    int16_t(std::min<int32_t>(p.h + cross_after, drawing.right))};
  if (box.top >= box.bottom || box.left >= box.right) return false;
  // Each arm is drawn only when its line lies inside. A centre left of the drawing still gets part
  // of its horizontal arm.
  if (p.h >= drawing.left && p.h < drawing.right) {
    MoveTo(p.h, box.top);
    LineTo(p.h, int16_t(box.bottom - 1));
  }
  if (p.v >= drawing.top && p.v < drawing.bottom) {
    MoveTo(box.left, p.v);
    LineTo(int16_t(box.right - 1), p.v);
  }
  return true;
}

// The source image's window, or none when it has none or nothing of it can be seen.
GrafPtr visible_source_window() {
  if (clone_source_image == nullptr || clone_source_image->window == nullptr) return nullptr;
  GrafPtr window = static_cast<GrafPtr>(clone_source_image->window);
  // A null or empty visible region means nothing of the window can be seen.
  if (window->visRgn == nullptr || EmptyRgn(window->visRgn)) return nullptr;
  return window;
}

// Runs draw with the source window's port set, XOR drawing clipped to the image's rectangle in
// that window, and everything put back afterwards.
template <typename Draw>
void with_source_port(GrafPtr window, Draw draw) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  Rect drawing;
  image_rect_to_window(clone_source_image, nullptr, &drawing);
  ClipRect(&drawing);
  PenMode(patXor);
  draw(drawing);
  // The pen mode is put back to patCopy, not to its earlier value, and the clip is widened to the
  // whole port.
  PenMode(patCopy);
  ClipRect(&window->portRect);
  SetPort(saved);
}

}  // namespace

void set_clone_source_point(EventRecord* event) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  SetPort(static_cast<GrafPtr>(document->window));
  // The cross cursor is set only when the cursor resource loads.
  if (CursHandle cursor = GetCursor(cross_cursor)) SetCursor(*cursor);
  Point point;
  window_point_to_image_point(document, &event->where, &point);
  set_clone_source(document, point);
}

void set_clone_source(image_record* image, Point point) {
  clone_source_point = point;
  clone_source_image = image;
  // The offset is not computed here; it waits for the next dab's position.
  clone_offset_pending = 1;
  clone_offset_zero = 0;
  pen_store_neighbours.rebuild_window_menu();
}

void use_clone_source_in_place(image_record* image) {
  clone_source_image = image;
  clone_offset_zero = 1;
  clone_offset_pending = 1;
  // In-place cloning takes offset (0, 0) at once.
  clone_offset = {0, 0};
}

void forget_clone_source(image_record* image) {
  // Nothing happens unless this image is the source.
  if (clone_source_image == image) clone_source_image = nullptr;
}

bool brush_paints_from_clone_source() {
  return store_proc == pen_store_clone || current_pen_method.clone_color != 0;
}

void take_pending_clone_offset(Point position, bool reset_offset) {
  // Only the first call after a new source does anything.
  if (!clone_offset_pending) return;
  if (clone_offset_zero) {
    clone_offset_base = {0, 0};
    // Without reset_offset, the current offset is kept while the base drops to (0, 0).
    if (reset_offset) clone_offset = {0, 0};
  } else {
    // The painted point plus the offset is the source point. For source (100, 50) and first dab
    // (40, 30), the offset is (60, 20).
    clone_offset = {int16_t(clone_source_point.v - position.v), int16_t(clone_source_point.h - position.h)};
    clone_offset_base = clone_offset;
  }
  clone_offset_pending = 0;
}

void scatter_clone_offset() {
  const int32_t scatter = current_pen_method.clone_scatter;
  // A scatter of 0 or less turns jitter off.
  if (scatter <= 0) return;
  const uint32_t now = TickCount();
  // A new draw needs more than clone_scatter_ticks ticks since the last one; a negative tick count
  // counts as 0.
  if (last_scatter_tick != 0 && now <= last_scatter_tick + uint32_t(std::max<int16_t>(0, current_pen_method.clone_scatter_ticks)))
    return;
  last_scatter_tick = now;
  // Random's 16 bits, read unsigned, scale to 0 to scatter - 1, then scatter / 2 is subtracted.
  // Scatter 10 gives -5 to 4.
  const auto draw = [scatter] { return int32_t((scatter * int32_t(uint16_t(Random()))) >> 16) - scatter / 2; };
  const int32_t dh = draw();
  const int32_t dv = draw();
  // The offset is always built from the base, so the jitter does not accumulate.
  clone_offset = {int16_t(clone_offset_base.v + dv), int16_t(clone_offset_base.h + dh)};
}

void draw_clone_cursor(int16_t h, int16_t v) {
  GrafPtr window = visible_source_window();
  if (window == nullptr) return;
  with_source_port(window, [h, v](const Rect& drawing) {
    // The old cross is XORed away only when its box meets the drawing rectangle, the only place
    // XOR can reach under the clip.
    if (clone_cursor_shown) {
      const Point old = clone_cursor_point;
      if (rect_meets({int16_t(old.v - cross_before), int16_t(old.h - cross_before), int16_t(old.v + cross_after),
                      int16_t(old.h + cross_after)},
                     drawing)) {
        xor_cross(old, drawing);
        clone_cursor_shown = 0;
      }
    }
    // Point holds v before h.
    const Point image_point = {v, h};
    Point p;
    image_point_to_window_point(clone_source_image, &image_point, &p);
    // The point is recorded only when some of the cross was drawn, so a later erase XORs the same
    // pixels.
    if (xor_cross(p, drawing)) {
      clone_cursor_point = p;
      clone_cursor_shown = 1;
    }
  });
}

// The flag is cleared without drawing, so a later erase XORs nothing.
void forget_clone_cursor() { clone_cursor_shown = 0; }

void erase_clone_cursor() {
  if (!clone_cursor_shown) return;
  if (GrafPtr window = visible_source_window())
    with_source_port(window, [](const Rect& drawing) { xor_cross(clone_cursor_point, drawing); });
  // The flag is cleared even when the source window cannot be seen.
  clone_cursor_shown = 0;
}

bool clone_cursor_wanted() {
  return (stroke_neighbours.display_preferences() & display_clone_cursor) != 0;
}
