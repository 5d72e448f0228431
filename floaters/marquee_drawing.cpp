// The marquee's outlines: the four dashed lines of a rectangle, a floater's frisket outlines or
// its rectangle, and the marching of the dash patterns.
#include "floaters/marquee_drawing.h"

#include <cstring>

#include "floaters/floater_fields.h"
#include "floaters/marquee_tables.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_outlines.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

marquee_drag_state marquee = {};
// When zero, animate_marquee draws nothing for a floating item.
uint8_t outline_display = 1;

namespace {

// Resource number of the PAT# list read by load_marquee_patterns.
constexpr int16_t marquee_pattern_list = 1;
constexpr int16_t pattern_count = 8;
// The fewest ticks between two steps of animate_marquee.
constexpr uint32_t marching_interval = 4;
// The values returned by selection_outline_idle for its three cases.
constexpr int16_t quick_sleep = 3, outline_sleep = 10, idle_sleep = 100;
constexpr RGBColor black = {0, 0, 0};
constexpr RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};

constexpr Pattern solid = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
// Every slot starts solid, and load_marquee_patterns keeps it solid unless the resource fills it.
Pattern patterns[pattern_count] = {solid, solid, solid, solid, solid, solid, solid, solid};

// Any item that is not an image is outlined as a plain rectangle.
bool is_shape_or_group(const cruiser* item) { return item != nullptr && item->kind != cruiser_image; }

// A floater whose outline is its friskets.
image_record* outlined_floater(cruiser* item) {
  if (!is_image_item(item)) return nullptr;
  image_record* floater = image_of(item);
  // Only an image item with at least one frisket counts.
  return ring_is_empty(&floater->frisket_ring) ? nullptr : floater;
}

Point window_point_of(image_record* document, Fixed x, Fixed y) {
  const Fixed image_point[2] = {x, y};
  Point window;
  image_to_window_point(document, image_point, &window);
  return window;
}

}  // namespace

void frame_marquee_rect(image_record* document, const Rect& r) {
  const Fixed z = zoom_factor(document);
  const Fixed left = Fixed(int32_t(r.left) << 16), top = Fixed(int32_t(r.top) << 16);
  // Right and bottom are pulled in by zoom_factor in 16.16 before mapping. Each corner is mapped
  // on its own, so a turned view draws a turned frame.
  const Fixed right = Fixed((int32_t(r.right) << 16) - z), bottom = Fixed((int32_t(r.bottom) << 16) - z);
  const Point corners[4] = {window_point_of(document, left, top), window_point_of(document, right, top),
                            window_point_of(document, right, bottom), window_point_of(document, left, bottom)};
  MoveTo(corners[0].h, corners[0].v);
  // i runs from 1 to 4, and i % 4 brings the last line back to corner 0.
  for (int i = 1; i <= 4; ++i) LineTo(corners[i % 4].h, corners[i % 4].v);
}

namespace {

// Returns false, drawing nothing, without a document or window. Otherwise drawing is clipped to
// the view rectangle, which end_window_drawing widens back to the port.
bool begin_window_drawing(image_record* document) {
  if (document == nullptr || document->window == nullptr) return false;
  SetPort(static_cast<GrafPtr>(document->window));
  ClipRect(&document->view_rect);
  return true;
}

void end_window_drawing(image_record* document) {
  PenNormal();
  ClipRect(&static_cast<GrafPtr>(document->window)->portRect);
}

void advance_phase() {
  // The phase cycles from 0 to 7. Its low bit sets the frisket outline phase, which therefore
  // flips on every step.
  marquee.phase = uint16_t((marquee.phase + 1) % pattern_count);
  frisket_marquee_phase = (marquee.phase & 1) != 0;
}

void xor_floater_outline(image_record* floater, bool erase_only) {
  // A slow floater XORs the rectangle kept in its mask bounds instead of its friskets. A floater
  // becomes slow only after an erasing pass took slow_outline_ticks or longer. Its item bounds are
  // then stored relative to its own top-left: bounds at top 40 for an item at top 30 give 10.
  if (floater->slow_outlines) {
    xor_moved_rect(&mask_bounds_of(floater), marquee.drawn_offset[0], marquee.drawn_offset[1]);
    return;
  }
  const uint32_t start = TickCount();
  xor_frisket_outlines(&floater->frisket_ring, marquee.drawn_offset[0], marquee.drawn_offset[1]);
  if (!erase_only || TickCount() - start < slow_outline_ticks) return;
  floater->slow_outlines = 1;
  Rect bounds;
  layer_item_bounds(&floater->header, &bounds);
  const Rect& at = floater->header.bounds;
  mask_bounds_of(floater) = {int16_t(bounds.top - at.top), int16_t(bounds.left - at.left),
                             int16_t(bounds.bottom - at.top), int16_t(bounds.right - at.left)};
}

}  // namespace

void load_marquee_patterns() {
  for (Pattern& pattern : patterns) pattern = solid;
  // The resource is a 2-byte big-endian count followed by 8-byte patterns. A pattern is copied
  // only when its bytes lie inside the handle, so a short or missing resource leaves the remaining
  // slots solid.
  Handle list = GetResource(four_cc("PAT#"), marquee_pattern_list);
  if (list == nullptr) return;
  const Size size = GetHandleSize(list);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
  const int16_t count = size >= 2 ? int16_t((bytes[0] << 8) | bytes[1]) : int16_t(0);
  for (int16_t i = 0; i < pattern_count && i < count && 2 + (i + 1) * 8 <= size; ++i)
    std::memcpy(patterns[i].pat, bytes + 2 + i * 8, 8);
}

// The phase is reduced modulo 8, so any value picks a pattern.
const Pattern& marquee_pattern(uint16_t phase) { return patterns[phase % pattern_count]; }

// Each pass XORs away the outline last drawn, if any. Unless erase_only, it then advances the
// phase and draws the new outline. The three cases are the rectangle of a shape or group, the
// header bounds framed with dash patterns, and a floater's friskets.
void draw_marquee_step(bool erase_only) {
  image_record* document = current_document;
  if (!begin_window_drawing(document)) return;
  cruiser* item = floating_of(document) ? document->current_item : nullptr;
  image_record* floater = outlined_floater(item);
  if (is_shape_or_group(item)) {
    if (marquee.drawn) xor_moved_rect(&marquee.drawn_rect, 0, 0);
    if (!erase_only) {
      advance_phase();
      marquee.drawn_rect = item->bounds;
      xor_moved_rect(&marquee.drawn_rect, 0, 0);
    }
  } else if (floater == nullptr || !mask_on_of(floater)) {
    PenMode(patXor);
    // A turned view frames in solid black rather than the dash pattern.
    if (document->view_rotated) PenPat(&qd.black);
    if (marquee.drawn) {
      if (!document->view_rotated) PenPat(&marquee_pattern(marquee.phase));
      frame_marquee_rect(document, marquee.drawn_rect);
    }
    if (!erase_only) {
      advance_phase();
      if (!document->view_rotated) PenPat(&marquee_pattern(marquee.phase));
      marquee.drawn_rect = document->header.bounds;
      frame_marquee_rect(document, marquee.drawn_rect);
    }
  } else {
    if (marquee.drawn) xor_floater_outline(floater, erase_only);
    if (!erase_only) {
      advance_phase();
      // The offset is kept so the next erase XORs at the same place, even if the header has moved
      // since.
      marquee.drawn_offset[0] = Fixed(int32_t(document->header.bounds.left) << 16);
      marquee.drawn_offset[1] = Fixed(int32_t(document->header.bounds.top) << 16);
      xor_floater_outline(floater, false);
    }
  }
  // Records whether an outline is now on screen; the next call's erase depends on it.
  marquee.drawn = erase_only ? marquee_nothing_drawn : marquee_outline_drawn;
  end_window_drawing(document);
}

void erase_marquee(image_record* document) {
  if (document == nullptr || document->window == nullptr) return;
  SetPort(static_cast<GrafPtr>(document->window));
  // Nothing is drawn here: the selection rectangle, grown by 2 pixels, is redrawn at the next
  // update.
  Rect r = document->selection_window_rect;
  InsetRect(&r, -2, -2);
  InvalRect(&r);
}

void animate_marquee(uint8_t interruptible) {
  const uint32_t now = TickCount();
  // A last_tick of zero lets the first call through. The unsigned subtraction keeps the test
  // correct when the tick count wraps.
  if (marquee.last_tick != 0 && now - marquee.last_tick < marching_interval) return;
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  marquee.last_tick = now;
  const bool selected = document->header.selected != 0;
  const bool floating = selected && floating_of(document);
  // Without a selection, drawing goes ahead only when friskets_select and any_frisket_active both
  // hold.
  if (!selected && !(friskets_select(document) && any_frisket_active(document))) return;
  if (floating && !outline_display) return;
  RGBColor saved_back;
  SetPort(static_cast<GrafPtr>(document->window));
  // The back colour is saved because the turned-view case changes it and restores it afterwards.
  GetBackColor(&saved_back);
  begin_window_drawing(document);
  advance_phase();
  PenPat(&marquee_pattern(marquee.phase));
  cruiser* item = floating ? document->current_item : nullptr;
  image_record* floater = outlined_floater(item);
  // The cases are the document's own friskets when nothing is selected, a floater's friskets
  // offset by its top-left, a turned fixed selection whose fore and back colours swap on each
  // step, and otherwise the dashed frame.
  if (!selected) {
    draw_frisket_marquee(document, 0, 0, interruptible);
  } else if (floater != nullptr && mask_on_of(floater)) {
    draw_frisket_marquee(floater, document->header.bounds.left, document->header.bounds.top, interruptible);
  } else if (document->view_rotated && !floating) {
    const bool even = (marquee.phase & 1) == 0;
    RGBForeColor(even ? &white : &black);
    RGBBackColor(even ? &black : &white);
    frame_marquee_rect(document, document->header.bounds);
    RGBForeColor(&black);
    RGBBackColor(&saved_back);
  } else {
    frame_marquee_rect(document, document->header.bounds);
  }
  end_window_drawing(document);
}

// Animates only when no item is current. Returns the idle sleep when nothing is outlined, the
// quick sleep for a plain selection or a floating item without friskets, and the outline sleep
// otherwise.
int16_t selection_outline_idle() {
  image_record* document = current_document;
  if (document == nullptr) return idle_sleep;
  const bool selected = document->header.selected != 0;
  if (!selected && !(friskets_select(document) && any_frisket_active(document))) return idle_sleep;
  if (document->current_item == nullptr) animate_marquee(1);
  const bool floating = floating_of(document) != 0;
  if (selected && !floating) return quick_sleep;
  if (floating && document->current_item != nullptr && outlined_floater(document->current_item) == nullptr)
    return quick_sleep;
  return outline_sleep;
}
