/*
 * Runs the paint bucket in a document window. bucket_fill picks the target through
 * choose_fill_target and converts the click into fill-image coordinates; targets other than a
 * flood are filled at once. A flood instead starts tracking: either a drag that shows an XOR
 * rectangle mirrored around the click to limit the flood, or, with Control and a colour-range hook
 * present, a colour range widened by the pixels under the pointer. bucket_tool_drag follows the
 * pointer, and bucket_tool_up ends the tracking, settles the limits or builds the range, and fills
 * at the original click. The file-wide drag record and fill_state carry this state from the click
 * to the release.
 */
#include "effects/fill/bucket_tool.h"

#include <algorithm>

#include "effects/effect_neighbours.h"
#include "effects/fill/apply_fill.h"
#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "floaters/floater_fields.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "imagestore/layers/layer_items.h"
#include "brush/stroke_tracking.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/windows.h"

namespace {

// One click's tracking state, reset at each click; a click sets at most one of the two tracking
// flags.
struct bucket_drag {
  bool tracking_rect = false;
  // Whether an XOR frame is on screen, so that erasing draws it once more and only once.
  bool rect_shown = false;
  bool tracking_range = false;
  Rect shown{};  // window coordinates
  Rect last{};   // the last dragged rectangle, fill-image coordinates
  Point click{};
};
bucket_drag drag;

// The bucket answers to the letter 'c' in document and model windows.
constexpr tool_entry bucket_letter[] = {{bucket_tool, 'c', tool_window::document_or_model}};

void set_fill_cursor() {
  // The colour cursor is loaded on first use and kept; a failed load is tried again next time.
  static CCrsrHandle cursor = nullptr;
  if (cursor == nullptr) cursor = GetCCursor(bucket_colour_cursor);
  if (cursor) SetCCursor(cursor);
}

Rect whole(const image_record* image) { return {0, 0, image->height, image->width}; }

// A window point of the current document in fill-image coordinates.
Point fill_image_point(Point local) {
  image_record* document = fill_state.document;
  // Snapping happens in window coordinates, before the point is converted.
  if (stroke_tracking_neighbours.guide_snap_on(document)) stroke_tracking_neighbours.snap_to_guides(&local);
  Point at;
  window_point_to_image_point(document, &local, &at);
  // A floater's pixels start at its bounds' top-left, so the point is moved by that offset.
  if (fill_state.image != document) {
    at.h = int16_t(at.h - fill_state.image->header.bounds.left);
    at.v = int16_t(at.v - fill_state.image->header.bounds.top);
  }
  return at;
}

bool inside_image(Point p) {
  return p.h >= 0 && p.v >= 0 && p.h < fill_state.image->width && p.v < fill_state.image->height;
}

// The floating item made a fill image: false for a group, a shape with nothing to render, or a
// reference floater that cannot be committed.
bool take_floating_item(image_record* document) {
  cruiser* item = document->current_item;
  if (item == nullptr || is_group(item)) return false;
  // Conversion can replace the current item, so the checks below read it from the document again.
  if (item->kind == cruiser_shape && !convert_shape_to_floaters(item)) return false;
  if (!is_image_item(document->current_item)) return false;
  if (image_of(document->current_item)->reference_kind > 0) {
    // Without a commit hook a reference floater cannot be made a plain image, so there is nothing
    // to fill.
    if (still_default(effect_hooks, &effect_neighbours::commit_reference_floater)) return false;
    effect_hooks.commit_reference_floater();
    if (!is_image_item(document->current_item) || image_of(document->current_item)->reference_kind > 0) return false;
  }
  fill_state.image = image_of(document->current_item);
  return true;
}

// The rectangle in window coordinates, drawn (or erased) in XOR.
void draw_limit(const Rect& window_rect) {
  // In XOR, drawing the same frame twice leaves the screen as it was, which is how the frame is
  // erased.
  PenMode(patXor);
  FrameRect(&window_rect);
  PenMode(patCopy);
}

void erase_shown_limit() {
  if (!drag.rect_shown) return;
  draw_limit(drag.shown);
  drag.rect_shown = false;
}

void show_limit(const Rect& r) {
  erase_shown_limit();
  Rect in_document = r;
  // Fill-image coordinates become document coordinates before the conversion to the window.
  if (fill_state.image != fill_state.document)
    OffsetRect(&in_document, fill_state.image->header.bounds.left, fill_state.image->header.bounds.top);
  image_rect_to_window(fill_state.document, &in_document, &drag.shown);
  draw_limit(drag.shown);
  drag.rect_shown = true;
}

void set_port_to_document() {
  // Drawing and GetMouse work in the current port, so the document's window is made current first.
  if (fill_state.document && fill_state.document->window) SetPort(static_cast<WindowPtr>(fill_state.document->window));
}

}  // namespace

bool choose_fill_target(image_record* document) {
  fill_state.image = fill_state.document = document;
  // Mask mode on the document itself, with no floating item, needs both frisket bytes nonzero,
  // which is how the mask counts as shown here.
  if (fill_mode == fill_mode_mask && document->current_item == nullptr &&
      !(document->frisket_bytes[0] && document->frisket_bytes[1])) {
    report_error(message_mask_not_shown);
    return false;
  }
  uint8_t marquee = 0, floating = 0;
  // Nothing selected means a flood; the mask-region mode floods over mask bytes above 0 instead of
  // colours.
  if (!selection_state_of(document, &marquee, &floating)) {
    fill_target = fill_mode == fill_mode_mask_region ? fill_flood_by_mask : fill_flood;
  } else if (floating) {
    if (!take_floating_item(document)) return false;
    fill_target = fill_whole_image;
  } else {
    // A marquee gives the selection rectangle; a selection without one is filled through the mask.
    fill_target = marquee ? fill_selection_rect : fill_through_mask;
  }
  // The limits start as the whole fill image; a drag narrows them.
  fill_state.limits = whole(fill_state.image);
  return true;
}

void widen_fill_range_around(Point p, bool with_centre) {
  // The centre first, then left, right, above and below; Point holds v before h.
  const Point around[] = {p, {p.v, int16_t(p.h - 1)}, {p.v, int16_t(p.h + 1)}, {int16_t(p.v - 1), p.h},
                          {int16_t(p.v + 1), p.h}};
  for (const Point& q : around) {
    // The centre is skipped by its address, since it is always the first entry.
    if (&q == &around[0] && !with_centre) continue;
    if (inside_image(q)) effect_hooks.widen_color_range(get_pixel_wrapped(fill_state.image, q.h, q.v));
  }
}

bool bucket_fill(EventRecord* event, image_record* image) {
  // With no current document the image passed in is used as the document.
  image_record* document = current_document ? current_document : image;
  if (document == nullptr) return false;
  if (document->window) SetPort(static_cast<WindowPtr>(document->window));
  if (!choose_fill_target(document)) return false;
  const Point at = fill_image_point(event->where);
  drag = {};
  drag.click = at;
  if (fill_target == fill_flood) {
    const uint32_t clicked = get_pixel_wrapped(fill_state.image, at.h, at.v);
    effect_hooks.set_color_range(clicked);
    // Without a widen hook a Control click behaves as a plain flood with a rectangle drag.
    const bool range_built = !still_default(effect_hooks, &effect_neighbours::widen_color_range);
    if ((event->modifiers & controlKey) && range_built) {
      drag.tracking_range = true;
      // The clicked pixel already seeded the range, so only its neighbours are added here.
      widen_fill_range_around(at, false);
      return true;
    }
  }
  // Targets other than a flood fill now; false tells the caller that no drag or release follows.
  if (fill_target != fill_flood && fill_target != fill_flood_by_mask) {
    set_fill_cursor();
    apply_fill(at.h, at.v);
    return false;
  }
  drag.tracking_rect = true;
  return true;
}

bool bucket_tracking() { return drag.tracking_rect || drag.tracking_range; }

void bucket_tool_drag() {
  if (!bucket_tracking()) return;
  set_port_to_document();
  Point mouse;
  GetMouse(&mouse);
  const Point at = fill_image_point(mouse);
  if (drag.tracking_range) {
    widen_fill_range_around(at, true);
    return;
  }
  // With the pointer back on the click the rectangle is empty: the frame is erased, while the
  // limits and the last rectangle keep the previous drag.
  const Rect r = dragged_limit_rect(drag.click, at);
  if (r.right <= r.left || r.bottom <= r.top) {
    erase_shown_limit();
    return;
  }
  show_limit(r);
  drag.last = r;
  fill_state.limits = r;
}

void bucket_tool_up() {
  if (!bucket_tracking()) return;
  set_port_to_document();
  if (drag.tracking_range) {
    drag.tracking_range = false;
    // A widened range keeps the limits set by choose_fill_target, which cover the whole fill
    // image.
    effect_hooks.build_color_range();
  } else {
    drag.tracking_rect = false;
    erase_shown_limit();
    // With no drag the last rectangle is empty, 0 wide, so the flood is left unlimited.
    fill_state.limits = flood_limits(drag.last, fill_state.image);
    // A flood by mask matches mask bytes, so no colour range is built for it.
    if (fill_target == fill_flood) effect_hooks.build_color_range();
  }
  set_fill_cursor();
  // The fill starts at the original click, not at the release point.
  apply_fill(drag.click.h, drag.click.v);
}

Rect dragged_limit_rect(Point click, Point pointer) {
  // The pointer mirrored across the click gives the opposite corner: click (h 100, v 50) and
  // pointer (130, 60) mirror to (70, 40), giving {40, 70, 60, 130}, 60 wide and 20 high.
  const int16_t mirrored_h = int16_t(2 * click.h - pointer.h), mirrored_v = int16_t(2 * click.v - pointer.v);
  return {std::min(pointer.v, mirrored_v), std::min(pointer.h, mirrored_h), std::max(pointer.v, mirrored_v),
          std::max(pointer.h, mirrored_h)};
}

Rect flood_limits(const Rect& dragged, const image_record* image) {
  // Either side under 16 cancels the limit: a 60 by 10 drag floods the whole image, a 60 by 20 one
  // does not.
  if (dragged.right - dragged.left < bucket_least_limit || dragged.bottom - dragged.top < bucket_least_limit)
    return whole(image);
  // Top and left are raised to 0, bottom and right cut to the image's height and width.
  return {std::max<int16_t>(dragged.top, 0), std::max<int16_t>(dragged.left, 0), std::min(dragged.bottom, image->height),
          std::min(dragged.right, image->width)};
}

void install_bucket_tool() {
  register_tools(bucket_letter);
  // The cursor callback sets the bucket cursor itself and tells the registry so.
  register_document_tool(bucket_tool, {.click = bucket_fill, .cursor = [](EventModifiers) {
                                         set_fill_cursor();
                                         return tool_sets_own_cursor;
                                       }});
  // Drags and releases in the document reach the bucket through these hooks.
  document_hooks.bucket = {bucket_tracking, bucket_tool_drag, bucket_tool_up};
}
