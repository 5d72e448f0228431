// Clicks and cursors in document windows: the background dropper in windows behind the current
// one, the rulers and frame, the space-bar modifiers, and the current tool's registered work.
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"

// Chosen painting cursor, counted from 1; set_tool_cursor turns it into a cursor resource and
// leaves the cursor alone when it is outside 1 to painting_cursor_count.
int16_t painting_cursor_index = 1;

namespace {

constexpr int16_t space_key_code = 49;
// Pixels the rulers take along the top and the left of the content while they are shown;
// click_content removes them, so a click there goes to the ruler instead of the tool.
constexpr int16_t ruler_band = 15;
// Brush-method numbers that painting_allowed checks: 22 to 24 make the wet layer when it is off,
// and 28 to 33 are refused when there is no current layer item, unless frisket_bytes[1] is 1.
enum : int16_t { first_wet_method = 22, last_wet_method = 24, first_mask_method = 28, last_mask_method = 33 };

// When GetCursor gives null (no such resource), the current cursor stays as it is.
void set_cursor_resource(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

// Whether a click with the current tool picks a colour from a window behind the current one.
bool picks_from_behind(const EventRecord* event) {
  switch (document_tool_of(current_tool).picks) {
    case picks_behind::always: return true;
    case picks_behind::with_command: return event->modifiers & cmdKey;
    case picks_behind::never: return false;
  }
  return false;
}

bool rulers_shown(const image_record* image) { return image->ruler && image->ruler->shown; }

Rect click_content(WindowPtr window, const image_record* image, bool always_less_bars) {
  Rect content = document_content_rect(window, always_less_bars);
  if (rulers_shown(image)) {
    content.top = int16_t(content.top + ruler_band);
    content.left = int16_t(content.left + ruler_band);
  }
  return content;
}

// The arrow is set first so the alert is not shown under a tool cursor; the caller gets the
// alert's result, and the callers treat 1 as consent to the remedy.
int16_t alert_with_arrow(int16_t (*show)(int16_t), int16_t id) {
  SetCursor(&arrow_cursor);
  return show(id);
}

// A click in a document window that does not take tool clicks: a colour may be picked there;
// otherwise the window's document becomes current.
void background_click(window_object* self, EventRecord* event, image_record* image) {
  const Rect content = document_content_rect(self->window, true);
  if (PtInRect(event->where, &content) && picks_from_behind(event) &&
      !still_default(document_hooks, &document_window_neighbours::dropper_mouse_down)) {
    document_hooks.dropper_mouse_down(event, image);
    // Marks the dropper's drag as running: document_click ignores clicks until the mouse-up slot
    // clears this, and in the meantime the idle slot steps the drag.
    self->wants_idle = 1;
    return;
  }
  // With no current document window, or with one that is also active, the active content window is
  // the one compared; a click in that window only adjusts the menus.
  WindowPtr counting = current_document_window && current_document_window != active_content_window
                           ? current_document_window
                           : active_content_window;
  if (self->window != counting) make_document_current(image);
  adjust_program_menus();
}

}  // namespace

bool painting_allowed(image_record* image) {
  const document_window_neighbours& hooks = document_hooks;
  if (hooks.brush_changed()) {
    // Each check that stops the stroke returns false even when its remedy (button 1) runs, so the
    // user has to click again to paint.
    if (alert_with_arrow(show_caution_alert, brush_changed_alert) == 1) hooks.rebuild_brush();
    return false;
  }
  if (hooks.paints_from_clone_source() && hooks.clone_source_missing()) {
    alert_with_arrow(show_stop_alert, no_clone_source_alert);
    return false;
  }
  const int16_t method = hooks.brush_method();
  if (hooks.paints_into_wet_layer()) {
    if (method >= first_wet_method && method <= last_wet_method && !image->wet_on) hooks.make_wet_layer(image);
    // This check comes after any wet-layer creation: a current layer item stops the stroke
    // whatever method is chosen.
    if (image->current_item) {
      alert_with_arrow(show_stop_alert, wet_layer_item_alert);
      return false;
    }
  }
  const bool both_drawing_flags = image->frisket_bytes[1] == 1;
  if (method >= first_mask_method && method <= last_mask_method && !image->current_item && !both_drawing_flags) {
    SetCursor(&arrow_cursor);
    report_error(mask_method_message);
    return false;
  }
  if (hooks.needs_image_hose()) {
    if (alert_with_arrow(show_caution_alert, no_image_hose_alert) == 1) hooks.load_image_hose();
    return false;
  }
  // A group as the current item stops the click silently, with no alert.
  if (image->current_item && image->current_item->kind == cruiser_group) return false;
  if (hooks.is_reference_floater(image)) hooks.commit_reference_floater(image);
  return true;
}

bool space_bar_down() {
  KeyMap keys;
  GetKeys(keys);
  // The map holds one bit per key code: 49 falls in byte 6 (49 / 8) at bit 1 (49 % 8).
  return keys[space_key_code / 8] & (1 << (space_key_code % 8));
}

void document_click(window_object* self, EventRecord* event) {
  // Set while a drag that an earlier click started is still running; the mouse-up slot clears it.
  if (self->wants_idle) return;
  image_record* image = static_cast<document_window*>(self)->image;
  if (self->window != current_document_window || current_document_window != active_content_window) {
    background_click(self, event, image);
    return;
  }
  const Rect content = click_content(self->window, image, false);
  if (!PtInRect(event->where, &content)) {
    // A point outside the content but above its bottom and left of its right edge lies in the
    // ruler bands. With content top 15 and left 15, a point at v 5, h 100 is a ruler click, while
    // a point right of content.right goes to the frame (scroll bars, mode buttons).
    if (event->where.v < content.bottom && event->where.h < content.right) {
      document_hooks.ruler_click(event);
      adjust_program_menus();
    } else {
      document_frame_click(event);
    }
    return;
  }
  // The tool's click answers whether it started a drag, and that answer decides whether later
  // clicks wait for the mouse-up.
  self->wants_idle = document_tool_of(acting_tool(event->modifiers)).click(event, image);
}

void set_tool_cursor() {
  if (painting_cursor_index >= 1 && painting_cursor_index <= painting_cursor_count)
    set_cursor_resource(int16_t(painting_cursor_first + painting_cursor_index - 1));
}

void document_adjust_cursor(window_object* self, EventRecord* event) {
  image_record* image = static_cast<document_window*>(self)->image;
  if (self->window != current_document_window || self->window != active_content_window) {
    const Rect content = document_content_rect(self->window, true);
    // Windows behind the current one show the dropper only where picks_from_behind agrees, which
    // is the same test background_click makes.
    if (PtInRect(event->where, &content) && picks_from_behind(event)) set_cursor_resource(dropper_cursor);
    else SetCursor(&arrow_cursor);
    return;
  }
  const Rect content = click_content(self->window, image, true);
  if (!PtInRect(event->where, &content)) {
    SetCursor(&arrow_cursor);
    return;
  }
  const int16_t cursor = document_tool_of(acting_tool(event->modifiers)).cursor(event->modifiers);
  // tool_sets_own_cursor means the tool's cursor procedure has already set the cursor itself.
  if (cursor != tool_sets_own_cursor) set_cursor_resource(cursor);
}
