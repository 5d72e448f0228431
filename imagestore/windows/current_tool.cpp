// The current tool: choosing one (a tool whose work no part has registered is refused), and
// what leaving one tool for another asks of the parts that serve them.
#include "imagestore/windows/current_tool.h"

#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/main_loop/event_loop.h"

// Starts as the painting tool.
int16_t current_tool = painting_tool;

bool tool_is_built(int16_t tool) {
  static const document_tool no_document_work{};
  static const model_tool no_model_work{};
  // Compares each click handler with that of a value-initialized entry, so a tool counts as built
  // once either registry holds a handler that differs from it.
  return document_tool_of(tool).click != no_document_work.click || model_tool_of(tool).click != no_model_work.click;
}

int16_t acting_tool(EventModifiers modifiers) {
  // While the space bar is down, except when the text tool is current, Command gives the
  // magnifier, Option the rotation tool and anything else the grabber.
  if (current_tool == text_tool || !space_bar_down()) return current_tool;
  if (modifiers & cmdKey) return magnifier_tool;
  return (modifiers & optionKey) ? rotation_tool : grabber_tool;
}

bool select_tool(int16_t tool) {
  // A tool that isn't built is refused before its options are shown or current_tool changes.
  if (!tool_is_built(tool)) return false;
  document_hooks.show_tool_options(tool);
  set_current_tool(tool);
  return true;
}

void set_current_tool(int16_t tool) {
  const int16_t previous = current_tool;
  // The leaving and entering work runs only on a real change; the menus are adjusted either way.
  if (tool != previous) {
    image_record* document = current_document;
    if (previous == text_tool && document) layer_neighbours.end_text_entry(document);
    if (previous == painting_tool) document_hooks.cancel_straight_line();
    // Leaving the text tool invalidates the shape handles. Entering it clears a selection that
    // isn't floating and deselects all items.
    if (document && previous == text_tool) {
      document_hooks.invalidate_shape_handles(document);
    } else if (document && tool == text_tool) {
      bool floating = false;
      if (document_hooks.selection_state_of(document, &floating) && !floating) image_neighbours.clear_selection(document);
      document_hooks.invalidate_shape_handles(document);
      document_hooks.deselect_all_items(document);
    }
    // Entering painting readies the method for the document and cancels any straight line.
    if (tool == painting_tool) {
      if (document) document_hooks.prepare_method_for_document(document);
      document_hooks.cancel_straight_line();
    }
  }
  current_tool = tool;
  adjust_program_menus();
}
