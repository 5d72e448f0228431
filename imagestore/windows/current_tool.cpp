// The current tool. A tool whose work no part has registered is refused.
#include "imagestore/windows/current_tool.h"

#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/main_loop/event_loop.h"

int16_t current_tool = painting_tool;

bool tool_is_built(int16_t tool) {
  static const document_tool no_document_work{};
  static const model_tool no_model_work{};
  return document_tool_of(tool).click != no_document_work.click || model_tool_of(tool).click != no_model_work.click;
}

int16_t acting_tool(EventModifiers modifiers) {
  if (current_tool == text_tool || !space_bar_down()) return current_tool;
  if (modifiers & cmdKey) return magnifier_tool;
  return (modifiers & optionKey) ? rotation_tool : grabber_tool;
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
