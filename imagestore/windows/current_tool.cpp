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
    case painting_tool: return hooks.track_stroke_down != nullptr;
    case dropper_tool: return hooks.dropper_mouse_down != nullptr;
    case selection_tool: return hooks.rect_marquee_click && hooks.oval_marquee_click;
    case adjuster_tool: return hooks.floater_adjuster_click != nullptr;
    case bucket_tool: return hooks.bucket_fill != nullptr;
    case text_tool: return hooks.text_tool_click != nullptr;
    case frisket_tool: return hooks.draw_frisket_tool_click != nullptr;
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
    if (current_tool == painting_tool && document_hooks.cancel_straight_line) document_hooks.cancel_straight_line();
    if (document_hooks.tool_entered) document_hooks.tool_entered(tool, current_tool);
  }
  current_tool = tool;
  adjust_program_menus();
}
