// The tool group's procedures, the selection tool's sub-mode and the tool options palette that
// follows the current tool.
#include "palettes/tool_selection.h"

#include "imagestore/image/image_neighbours.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_windows.h"
#include "palettes/record_walks.h"
#include "scene3d/camera.h"
#include "scene3d/scene_record.h"
#include "scene3d/windows/model_windows.h"
#include "shell/main_loop/window_objects.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/events/events.h"

namespace {

// The tool group's values are tool numbers minus one, so button 5 of group 22 is tool 6's icon.
// Page 7 is the tool options page shown while Command is held.
constexpr int16_t brush_palette_number = 2, colour_palette_number = 3, colour_selector_group = 3;
constexpr int16_t selection_tool_button = 5, command_page = 7;

// The sub-mode last chosen in group 35. It starts at 0, the sub-mode whose picture is the icon's
// own.
int16_t tool6_submode;
// The selection tool icon's own picture. It is saved on the first swap away from sub-mode 0 and
// put back on the return to 0. It stays null with id -1 until then.
picture_ref saved_tool6_picture = {nullptr, -1};
// The tool options palette's page before Command showed its page 7; -1 while none is saved.
int16_t page_before_command = -1;

// Returns null for a palette the table does not hold, so every caller checks the result.
palette_record* palette_numbered(int16_t n) { return table_entry(palette_tables.palette_by_number, n); }

// Flips the palette window between shown and hidden through its floating window object. It does
// nothing for a missing palette or window.
void toggle_palette(palette_record* palette) {
  if (palette == nullptr || palette->window == nullptr) return;
  if (window_object* object = window_record(palette->window))
    static_cast<floating_window_object*>(object)->toggle(object);
}

// Toggles only when the window is hidden, so the palette always ends up shown. It then shows page
// 1 and resyncs the selector group 3.
void show_colour_palette() {
  palette_record* colours = palette_numbered(colour_palette_number);
  if (colours == nullptr || colours->window == nullptr) return;
  if (window_object* object = window_record(colours->window); object != nullptr && !object->shown)
    static_cast<floating_window_object*>(object)->toggle(object);
  redraw_control_set(colours, 1, true);
  sync_radio_group(colour_selector_group, true);
}

// In the active model window this refits the camera to the scene. In the active document window it
// returns to zoom index 0 and centres the view. In any other window it does nothing.
void zoom_back_and_centre() {
  if (active_content_window != nullptr && active_content_window == current_model_window) {
    if (scene_record* scene = current_scene()) fit_camera(scene);
    return;
  }
  image_record* image = document_of_window(current_document_window);
  if (image == nullptr || active_content_window != current_document_window) return;
  // The zoom is set only when it is not already at index 0; the view is centred either way.
  if (image->zoom_index != 0) set_zoom(0, nullptr);
  center_view();
}

// This acts on the current document window whether or not that window is the active one.
void fit_and_centre() {
  if (document_of_window(current_document_window) == nullptr) return;
  zoom_to_fit_screen();
  center_view();
}

// A selection is cleared when selection_state_of reports one; otherwise the visible area is
// selected.
void toggle_visible_selection() {
  image_record* image = document_of_window(current_document_window);
  if (image == nullptr) return;
  bool floating = false;
  if (document_hooks.selection_state_of(image, &floating))
    image_neighbours.clear_selection(image);
  else
    document_hooks.select_visible_area(image);
}

// The tool icons that the front window offers; a tool whose work is not built stays dimmed.
void set_tool_buttons(const bool enabled[12]) {
  // Entry v stands for tool v + 1. A tool is enabled only if the window allows it and its work is
  // built. For example, enabled[5] true with tool 6 unbuilt leaves that icon dimmed.
  for (int16_t v = 0; v < 12; ++v)
    (enabled[v] && tool_is_built(int16_t(v + 1)) ? enable_radio_item : disable_radio_item)(tool_group_number, v, false);
}

}  // namespace

void install_tool_selection() {
  // The tool group is redrawn to whatever tool is current.
  document_hooks.sync_tool_group = [] { sync_radio_group(tool_group_number, true); };
  document_hooks.show_tool_options = show_tool_options;
  document_hooks.adjust_layer_tool_cursor = adjust_layer_tool_cursor;
  model_window_hooks.set_tool_buttons = set_tool_buttons;
}

// The group is resynced only when select_tool accepts the tool. A refused tool leaves both the
// tool and the icons as they were.
void select_tool_from_outside(int16_t tool) {
  if (select_tool(tool)) sync_radio_group(tool_group_number, false);
}

int16_t current_tool_number() { return current_tool; }

// Group 35 gets only get and set procedures, so pressing or double-clicking a sub-mode does
// nothing beyond choosing it.
void register_tool_controls() {
  control_tables& t = palette_tables;
  t.radio_get_procs[tool_group_number] = tool_group_get;
  t.radio_set_procs[tool_group_number] = tool_group_set;
  t.radio_press_procs[tool_group_number] = tool_group_press;
  t.radio_double_click_procs[tool_group_number] = tool_double_click;
  t.radio_get_procs[submode_group_number] = submode_group_get;
  t.radio_set_procs[submode_group_number] = submode_group_set;
}

void show_tool_options(int16_t tool) {
  // The options palette's page numbers are tool numbers.
  if (palette_record* options = palette_numbered(tool_options_palette_number)) redraw_control_set(options, tool, false);
}

// Tool 6 reads as value 5.
int16_t tool_group_get() { return int16_t(current_tool - 1); }

void tool_group_set(int16_t v) {
  // A tool whose work is not built yet is refused: the group goes back to the current tool.
  if (!select_tool(int16_t(v + 1))) {
    sync_radio_group(tool_group_number, true);
    return;
  }
  // The pop-out opens only while the button is still held, so a quick click just selects the tool.
  if (StillDown()) tool_submode_popout();
}

void tool_group_press(int16_t v) {
  palette_record* options = palette_numbered(tool_options_palette_number);
  // The options page for the pressed tool is shown during the press itself, and is redrawn only
  // when it differs from the current page.
  if (options != nullptr && options->current_state != v + 1) redraw_control_set(options, int16_t(v + 1), false);
  if (StillDown()) tool_submode_popout();
}

void tool_double_click(int16_t v) {
  // Dispatches on the tool number. The text tool answers with a beep, and tools not listed do
  // nothing.
  switch (v + 1) {
    case magnifier_tool: zoom_back_and_centre(); break;
    case grabber_tool: fit_and_centre(); break;
    case painting_tool: toggle_palette(palette_numbered(brush_palette_number)); break;
    case dropper_tool: show_colour_palette(); break;
    case selection_tool: toggle_visible_selection(); break;
    case text_tool: SysBeep(3); break;
    default: break;
  }
}

int16_t submode_group_get() { return tool6_submode; }

void submode_group_set(int16_t v) {
  // Re-choosing the current sub-mode must return early; otherwise a second swap from 0 would
  // overwrite the saved original picture.
  if (v == tool6_submode) return;
  if (v == 0) {
    Handle old = nullptr;
    int16_t old_id = 0;
    // Going back to 0 restores the saved original picture, and the displaced sub-mode picture is
    // dropped.
    swap_radio_item_picture(tool_group_number, selection_tool_button, saved_tool6_picture.pic, saved_tool6_picture.id,
                            &old, &old_id);
  } else {
    Handle picture = nullptr;
    int16_t id = -1;
    // Sub-mode v's own icon in group 35 goes onto the selection tool's button. The displaced
    // picture is saved only when leaving 0. For example, 0 → 1 saves the original, while 1 → 2
    // keeps it and drops sub-mode 1's picture.
    if (get_radio_item_picture(submode_group_number, v, &picture, &id)) {
      Handle old = nullptr;
      int16_t old_id = -1;
      if (swap_radio_item_picture(tool_group_number, selection_tool_button, picture, id, &old, &old_id) &&
          tool6_submode == 0)
        saved_tool6_picture = {old, old_id};
    }
  }
  // The value is recorded even when fetching or swapping the picture failed.
  tool6_submode = v;
}

int16_t get_tool6_submode() { return current_tool == selection_tool ? tool6_submode : int16_t(0); }

void set_tool6_submode(int16_t v) {
  // Outside the selection tool the sub-mode stays as it was.
  if (current_tool != selection_tool) return;
  submode_group_set(v);
  sync_radio_group(submode_group_number, false);
}

palette_object* find_group_button(radio_group_record* group, int16_t v) {
  // Only the page that holds the group's chosen icon is searched. A null group, choice or page
  // gives null.
  if (group == nullptr || group->chosen == nullptr || group->chosen->state == nullptr) return nullptr;
  return find_record<palette_object>(group->chosen->state->objects, [group, v](const palette_object* o) {
    return o->kind == kind_radio_button_icon && o->radio_button_icon.group == group && o->radio_button_icon.value == v;
  });
}

void adjust_layer_tool_cursor(EventModifiers modifiers) {
  const bool command = command_alone(modifiers);
  palette_record* options = palette_numbered(tool_options_palette_number);
  if (command) {
    // A saved page (>= 0) means Command is already handled, so repeated calls while it is held do
    // nothing. Without the options palette nothing is saved.
    if (page_before_command >= 0 || options == nullptr) return;
    page_before_command = options->current_state;
    // For example, with page 6 showing, 6 is saved and page 7 is shown. If page 7 was already
    // showing, 7 is saved and no redraw happens.
    if (options->current_state != command_page) redraw_control_set(options, command_page, false);
  } else if (page_before_command >= 0) {
    // The saved page comes back and -1 marks that no page is saved.
    if (options != nullptr) redraw_control_set(options, page_before_command, false);
    page_before_command = -1;
  }
}
