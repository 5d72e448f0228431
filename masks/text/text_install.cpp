/*
 * Connects the text tool to the rest of the program: it registers the letter 't' for document or
 * model windows, the tool's click and its cross cursor, and sets the hooks through which
 * documents, floaters, layers, images and the main loop reach its typing, its idle work and the
 * end of text entry.
 */
#include "masks/text/text_install.h"

#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "masks/text/text_tool.h"
#include "shell/main_loop/event_loop.h"
#include "shell/resource_ids.h"

namespace {

constexpr tool_entry text_letter[] = {{text_tool, 't', tool_window::document_or_model}};

void forget_text_document(image_record* document) {
  // Text entry ends only when the forgotten document is the one being typed in.
  if (text_state.text_document == document) end_text_entry();
}

}  // namespace

void install_text_tool(main_loop_services* services) {
  register_tools(text_letter);
  register_document_tool(text_tool, {.click = text_tool_click, .cursor = answers<int16_t{cross_cursor}>});
  document_hooks.text_entry_active = text_entry_active;
  document_hooks.text_tool_key = text_tool_key;
  document_hooks.text_tool_backspace = text_tool_backspace;
  document_hooks.text_tool_newline = text_tool_newline;
  document_hooks.forget_text_document = forget_text_document;
  services->text_tool_idle = text_tool_idle;
  floater_hooks.end_text_entry = hide_caret_and_end_entry;
  layer_neighbours.end_text_entry = hide_caret_and_end_entry;
  image_neighbours.space_is_text = text_entry_active;
}
