/*
 * Installs the brush at start-up. It calls each brush engine's install routine, registers the
 * painting tool under the letter 'b' with its click, cursor and digit procedures, and fills the
 * hook tables of the document windows, the friskets and the brush's own neighbours with brush
 * procedures. A painting stroke runs through three hooks. stroke_active reports whether a stroke
 * is being tracked. stroke_step feeds the tracker a null event on each idle pass, and stroke_end
 * feeds it a mouse-up. Both events are built from the mouse position at the moment of the call.
 */
#include "brush/install_brush.h"

#include "brush/bristle_strokes.h"
#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/brush_size_drag.h"
#include "brush/captured_dab.h"
#include "brush/clone_source.h"
#include "brush/image_hose_commands.h"
#include "brush/method_preparation.h"
#include "brush/pen_store.h"
#include "brush/point_pattern.h"
#include "brush/tracking_dialog.h"
#include "brush/stroke_state.h"
#include "brush/stroke_tracking.h"
#include "brush/variant_commands.h"
#include "brush/wet_diffusion.h"
#include "floaters/marquee_drawing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "masks/frisket_state.h"
#include "shell/resource_ids.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/menu_bar.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// The painting tool's drag runs from the document window's idle and mouse-up slots, which hand
// it no event: the mouse is read where the step happens.
EventRecord mouse_event(EventKind what) {
  // Zero-initialised, so the event carries no modifier keys and no message; the stroke tracker
  // sees only its kind, time and place.
  EventRecord event{};
  event.what = what;
  event.when = TickCount();
  GetMouse(&event.where);
  // GetMouse gives coordinates local to the current port; they are made global, as in an event the
  // toolbox delivers.
  LocalToGlobal(&event.where);
  return event;
}
// A nonzero busy flag in stroke_tracking is taken to mean a stroke is in progress.
bool stroke_active() { return stroke_tracking.busy != 0; }
void stroke_step() {
  const EventRecord event = mouse_event(nullEvent);
  track_stroke_drag(&event);
}
void stroke_end() {
  const EventRecord event = mouse_event(mouseUp);
  track_stroke_up(&event);
}
constexpr tool_entry painting_letter[] = {{painting_tool, 'b', tool_window::document_or_model}};

// Command picks a colour (with Option it is the brush-size drag, which leaves the image alone); Shift sets the clone source; a plain click paints once the checks
// against the document pass.
bool painting_click(EventRecord* event, image_record* image) {
  const bool command = event->modifiers & cmdKey;
  // Command with Option and without Shift starts the size drag and returns false. Command, Option
  // and Shift together fall through to the dropper, because the plain Command test comes before
  // the Shift test.
  if (command && (event->modifiers & optionKey) && !(event->modifiers & shiftKey)) {
    track_brush_size_drag(event, image);
    return false;
  }
  // Command outranks Shift, so Command-Shift picks a colour and does not set the clone source.
  if (command) {
    document_hooks.dropper_mouse_down(event, image);
    return true;
  }
  if (event->modifiers & shiftKey) {
    set_clone_source_point(event);
    return true;
  }
  // painting_allowed is evaluated first, so track_stroke_down is never called for a document that
  // fails the checks.
  return painting_allowed(image) && track_stroke_down(event);
}

int16_t painting_cursor(EventModifiers modifiers) {
  // The cursor follows the click's modifier order: Command-Option gives the cross used for the
  // size drag, and Command alone gives the dropper.
  if (modifiers & cmdKey) return (modifiers & optionKey) ? cross_cursor : dropper_cursor;
  if (modifiers & shiftKey) return cross_cursor;
  // The tool sets its own cursor here; the returned value tells the caller to leave the cursor as
  // it is.
  set_tool_cursor();
  return tool_sets_own_cursor;
}

// The D key: the selection's wet paint bleeds once more, and the window shows it.
void rewet_selection_and_redraw(image_record* image) {
  rewet_selection(image);
  Rect area;
  // With no window, or bounds that do not map into it, the selection is still rewetted; only the
  // redraw is skipped.
  if (image->window == nullptr || !image_rect_to_window(image, &image->header.bounds, &area)) return;
  // Widens the invalidated area by two pixels on every side.
  InsetRect(&area, -2, -2);
  // InvalRect works on the current port, so the image's window must be made current first.
  SetPort(static_cast<GrafPtr>(image->window));
  InvalRect(&area);
}

}  // namespace

// The engines are installed before the tool is registered and before the hooks that lead into them
// are filled.
void install_brush() {
  install_brush_methods();
  install_bristle_strokes();
  install_point_pattern();
  install_captured_dab();
  install_image_hose();
  install_wet_layer();
  install_variant_commands();
  install_tracking_dialog();
  init_dither_noise();
  register_tools(painting_letter);
  // The painting tool's click, cursor and digit-key procedures; the digit sets the opacity.
  register_document_tool(painting_tool,
                         {.click = painting_click,
                          .cursor = painting_cursor,
                          .digit = set_opacity_from_key,
                          .picks = picks_behind::with_command});
  document_hooks.brush_changed = brush_changed;
  document_hooks.rebuild_brush = build_brush_command;
  document_hooks.stroke = {stroke_active, stroke_step, stroke_end};
  document_hooks.cancel_straight_line = cancel_straight_line;
  document_hooks.prepare_method_for_document = prepare_method_for_document;
  document_hooks.forget_clone_source = forget_clone_source;
  document_hooks.paints_from_clone_source = brush_paints_from_clone_source;
  // These lambdas read the brush globals each time they are called, so they reflect whatever brush
  // is current at that moment.
  document_hooks.clone_source_missing = [] { return clone_source_image == nullptr; };
  document_hooks.paints_into_wet_layer = [] { return store_proc == pen_store_wet; };
  document_hooks.brush_method = [] { return current_pen_method.method; };
  document_hooks.diffuse_wet_layer = rewet_selection_and_redraw;
  stroke_tracking_neighbours.set_tool_cursor = set_tool_cursor;
  pen_store_neighbours.rebuild_window_menu = rebuild_window_menu;
  stroke_neighbours.adjust_menus = adjust_menus;
  // A nonzero outline_display is reported as the marquee display being on.
  stroke_neighbours.marquee_display_on = [] { return outline_display != 0; };
  stroke_neighbours.show_busy_cursor = [] {
    // If the watch cursor cannot be loaded, the cursor is left unchanged.
    if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  };
  frisket_hooks.select_span_procs = select_span_procs;
}
