// The current tool: choosing one (a tool whose work is not built yet is refused), and what
// leaving one tool for another asks of the parts that serve them.
#include "imagestore/windows/current_tool.h"

#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"

int16_t current_tool = painting_tool;

bool tool_is_built(int16_t tool) {
  const document_window_neighbours& hooks = document_hooks;
  switch (tool) {
    case magnifier_tool:
    case grabber_tool:
    case rotation_tool: return true;
    case painting_tool: return !still_default(hooks, &document_window_neighbours::track_stroke_down);
    case dropper_tool: return !still_default(hooks, &document_window_neighbours::dropper_mouse_down);
    case selection_tool:
      return !still_default(hooks, &document_window_neighbours::rect_marquee_click) &&
             !still_default(hooks, &document_window_neighbours::oval_marquee_click);
    case adjuster_tool: return !still_default(hooks, &document_window_neighbours::floater_adjuster_click);
    case bucket_tool: return !still_default(hooks, &document_window_neighbours::bucket_fill);
    case text_tool: return !still_default(hooks, &document_window_neighbours::text_tool_click);
    case frisket_tool: return !still_default(hooks, &document_window_neighbours::draw_frisket_tool_click);
    default: return false;  // the model windows' tools come with the model windows
  }
}

bool select_tool(int16_t tool) {
  if (!tool_is_built(tool)) return false;
  document_hooks.show_tool_options(tool);
  set_current_tool(tool);
  return true;
}

void set_current_tool(int16_t tool) {
  const int16_t previous = current_tool;
  if (tool != previous) {
    image_record* document = current_document;
    if (previous == text_tool && document) layer_neighbours.end_text_entry(document);
    if (previous == painting_tool) document_hooks.cancel_straight_line();
    if (document && previous == text_tool) {
      document_hooks.invalidate_shape_handles(document);
    } else if (document && tool == text_tool) {
      bool floating = false;
      if (document_hooks.selection_state_of(document, &floating) && !floating) image_neighbours.clear_selection(document);
      document_hooks.invalidate_shape_handles(document);
      document_hooks.deselect_all_items(document);
    }
    if (tool == painting_tool) {
      if (document) document_hooks.prepare_method_for_document(document);
      document_hooks.cancel_straight_line();
    }
  }
  current_tool = tool;
  adjust_program_menus();
}
