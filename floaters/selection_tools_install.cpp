/*
 * Installs the selection tool and the floater adjuster: their keys, click and cursor handlers, and
 * the Select All and Deselect commands. It also points document, floater and undo hooks at the
 * selection functions. Clicks go first to Command checks (the dropper), then to the marquee or
 * adjuster handlers. install_selection_tools loads the marquee patterns before anything is
 * registered.
 */
#include "floaters/selection_tools_install.h"

#include "floaters/floater_adjuster.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/layer_moves.h"
#include "floaters/marquee_drawing.h"
#include "floaters/marquee_tool.h"
#include "floaters/object_list_commands.h"
#include "floaters/reference/reference_handles.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "masks/frisket_selection.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"
#include "shell/rings.h"

namespace {

constexpr int16_t adjuster_cursor = 224, dropper_cursor = 204;

// Command alone: Command with Shift or Option is not a colour pick.
bool command_only(EventModifiers modifiers) {
  return (modifiers & cmdKey) && !(modifiers & (shiftKey | optionKey));
}

// Command picks a colour as the dropper does, and the dropper's drag follows from the idle.
bool pick_colour(EventRecord* event, image_record* image) {
  document_hooks.dropper_mouse_down(event, image);
  return true;
}

bool selection_click(EventRecord* event, image_record* image) {
  if (command_only(event->modifiers)) return pick_colour(event, image);
  // Selection submode 0 draws a rectangle; any other submode draws an oval.
  const int16_t answer = floater_hooks.selection_submode() == 0 ? rect_marquee_click(event) : oval_marquee_click(event);
  return answer != 0;
}

// A press on a reference floater's handle comes first, Command or not.
bool adjuster_click(EventRecord* event, image_record* image) {
  int16_t handled = 0;
  // When the handle hook claims the press, its handled value is the answer, and no dropper or
  // adjuster handling follows.
  if (floater_hooks.reference_handle_click(event, &handled)) return handled != 0;
  if (event->modifiers & cmdKey) return pick_colour(event, image);
  return floater_adjuster_click(event) != 0;
}

int16_t adjuster_cursor_for(EventModifiers modifiers) {
  int16_t handle_cursor = 0;
  // A handle under the mouse gives its own cursor first; Command shows the dropper instead of the
  // adjuster cursor.
  if (reference_cursor_at_mouse(modifiers, &handle_cursor)) return handle_cursor;
  return (modifiers & cmdKey) ? dropper_cursor : adjuster_cursor;
}

// 'r' needs a document window in front; 'f' works with a document or a model window.
constexpr tool_entry selection_letters[] = {
    {selection_tool, 'r', tool_window::document_in_front},
    {floater_adjuster_tool, 'f', tool_window::document_or_model},
};

// Adapts selection_state_of to the document hook's shape: the marquee byte is dropped and only
// floating is reported.
bool reports_selection(image_record* document, bool* floating) {
  uint8_t marquee_flag = 0, floats = 0;
  const bool any = selection_state_of(document, &marquee_flag, &floats);
  *floating = floats != 0;
  return any;
}

// With the adjuster and layer items every item is selected; otherwise the whole image becomes
// the marquee.
void select_all_command(int16_t, EventModifiers) {
  image_record* document = current_document;
  // Only the adjuster with at least one layer item selects items; any other case falls through to
  // the whole-image marquee.
  if (floater_hooks.current_tool() == floater_adjuster_tool && !ring_is_empty(&document->header.children)) {
    select_all_items();
    return;
  }
  bool floating = false;
  // An existing selection is cleared before the marquee is set, so items or friskets do not stay
  // selected under it.
  if (reports_selection(document, &floating)) clear_selection(document);
  document->header.bounds = {0, 0, document->height, document->width};
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  mark_selection_active(document);
  floater_hooks.sync_selection_readouts(0);
  marquee.last_tick = 0;
}

// Deselect; without a selection, every frisket is selected and shown as the selection.
void deselect_command(int16_t, EventModifiers) {
  image_record* document = current_document;
  bool floating = false;
  if (reports_selection(document, &floating)) {
    clear_selection(document);
    adjust_menus_now();
    return;
  }
  // Nothing is done when there are no friskets or when they already select.
  if (ring_is_empty(&document->frisket_ring) || friskets_select(document)) return;
  if (document->header.selected) clear_selection(document);
  select_all_friskets();
  // Mode 2 for both drawing and visibility is the frisket-selection state that selection_state.h
  // lists.
  floater_hooks.set_frisket_drawing_mode(2);
  floater_hooks.set_frisket_visibility(2);
  adjust_menus_now();
}

constexpr menu_command_entry selection_commands[] = {
    {edit_menu, edit_select_all, edit_select_all, has_current_document, select_all_command},
    {edit_menu, edit_deselect, edit_deselect, has_current_document, deselect_command},
};

}  // namespace

// Call once; the hooks it sets stay in place afterward.
void install_selection_tools() {
  load_marquee_patterns();
  register_tools(selection_letters);
  register_document_tool(selection_tool, {.click = selection_click,
                                          .cursor = selection_tool_cursor,
                                          .picks = picks_behind::with_command});
  register_document_tool(floater_adjuster_tool,
                         {.click = adjuster_click, .cursor = adjuster_cursor_for, .digit = adjuster_digit});
  register_menu_commands(selection_commands);
  floater_hooks.erase_marquee = erase_marquee;
  document_hooks.selection_state_of = reports_selection;
  document_hooks.erase_selected_items = delete_selected_items;
  document_hooks.nudge_floaters = nudge_selected_items;
  document_hooks.select_visible_area = select_view_area;
  document_hooks.animate_selection = [](image_record* image) {
    // Only the current document's marquee is animated; its tick is zeroed first.
    if (image != current_document) return;
    marquee.last_tick = 0;
    animate_marquee(1);
  };
  undo_neighbours.offset_layer_item = offset_layer_item;
  undo_neighbours.move_floater_by_drag = [](cruiser* item, int16_t dv, int16_t dh) {
    // The undo offsets are stored in drag_dh and drag_dv before move_floater_by_drag is called.
    drag_dh = dh;
    drag_dv = dv;
    move_floater_by_drag(item);
  };
}
