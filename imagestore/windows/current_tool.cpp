// The current tool. Until the tool options palette exists a tool is chosen directly, and a tool
// whose work is not built is refused.
#include "imagestore/windows/current_tool.h"

#include "imagestore/windows/document_window_neighbours.h"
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
  set_current_tool(tool);
  return true;
}

void set_current_tool(int16_t tool) {
  if (tool != current_tool) {
    if (current_tool == painting_tool) document_hooks.cancel_straight_line();
    document_hooks.tool_entered(tool, current_tool);
  }
  current_tool = tool;
  adjust_program_menus();
}
