// The floater commands in the program: the objects menu's rows, Canvas Size, the keys of the
// document windows and the undo store's seams.
#include "floaters/canvas_size.h"
#include "floaters/collapse_group.h"
#include "floaters/floater_commands.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_settings.h"
#include "floaters/layer_tree_walks.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

// These enable tests read current_document on every call, so they reflect the state at the moment
// the menus are adjusted.
cruiser* current_item() { return current_document != nullptr ? current_document->current_item : nullptr; }
bool has_current_item() { return current_item() != nullptr; }
bool current_item_is_group() { return current_item() != nullptr && is_group(current_item()); }
bool has_layer_items() { return current_document != nullptr && !ring_is_empty(&current_document->header.children); }

// This adapts a no-argument command to the registry's handler signature; the menu item and the
// modifier keys are ignored.
template <void (*command)()>
void run(int16_t, EventModifiers) {
  command();
}

// Group and Drop need a current item. Ungroup and the collapse row need the current item to be a
// group. Drop All needs a non-empty layer ring. Canvas Size needs only a document.
constexpr menu_command_entry floater_commands[] = {
    {objects_menu, 8, 8, has_current_item, run<group_selected_items>},
    {objects_menu, 9, 9, current_item_is_group, run<ungroup_selected_items>},
    {objects_menu, 10, 10, has_current_item, run<drop_command>},
    {objects_menu, 11, 11, has_layer_items, run<drop_all_command>},
    {objects_menu, 12, 12, current_item_is_group, run<collapse_command>},
    {canvas_menu, 2, 2, has_current_document, run<canvas_size>},
};

// The document argument is ignored: the count always comes from current_item_bounds on the current
// document, and is 0 when that call answers false.
int16_t selected_item_count(image_record*) {
  Rect window_rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  return current_item_bounds(&window_rect, &count, &first) ? count : int16_t(0);
}

// Command-Shift-H: the layer outlines on or off.
void toggle_layer_outlines() {
  // The opposite of the present show_layer_outlines value is applied. A null rectangle invalidates
  // the whole image so the outlines repaint, and the palette syncs at its next update rather than
  // at once.
  apply_to_selected_floaters(0, !show_layer_outlines);
  if (current_document != nullptr) invalidate_image_rect(current_document, nullptr);
  floater_hooks.sync_floater_palette(0);
}

}  // namespace

void install_floater_commands() {
  register_menu_commands(floater_commands);
  set_command_shift_action('D', drop_command);
  set_command_shift_action('G', ungroup_selected_group);
  set_command_shift_action('U', ungroup_selected_items);
  set_command_shift_action('H', toggle_layer_outlines);
  document_hooks.selected_item_count = selected_item_count;
  // These lambdas drop their document argument, so the hooks always act on current_document,
  // whatever document the caller passes.
  document_hooks.group_selected_items = [](image_record*) { group_selected_items(); };
  document_hooks.deselect_all_items = [](image_record*) { deselect_all_items(); };
  undo_neighbours.reselect_from_object_list = reselect_from_object_list;
  undo_neighbours.floater_value_restored = floater_value_restored;
}
