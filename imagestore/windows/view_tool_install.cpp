// The view tools in document windows: the magnifier, the grabber and the view rotation tool, with
// their letters, clicks and cursors.
#include "imagestore/image/image_record.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "imagestore/windows/view_tools.h"
#include "shell/resource_ids.h"

namespace {

constexpr tool_entry view_tool_letters[] = {
    {magnifier_tool, 'm', tool_window::document_or_model},
    {rotation_tool, 'v', tool_window::document_or_model},
};

bool magnifier_click(EventRecord* event, image_record*) {
  zoom_tool_click(event);
  return false;
}

int16_t magnifier_cursor(EventModifiers modifiers) {
  return (modifiers & optionKey) ? magnifier_out_cursor : magnifier_in_cursor;
}

// Shift with the image wrapped drags the image round its edges; otherwise the view follows.
bool grabber_click(EventRecord* event, image_record* image) {
  const bool offset_drag_built = !still_default(document_hooks, &document_window_neighbours::drag_offset_image);
  if ((event->modifiers & shiftKey) && image->wrap_on && offset_drag_built) {
    document_hooks.drag_offset_image(event);
    return false;
  }
  begin_grabber_drag(event);
  return true;
}

bool rotation_click(EventRecord* event, image_record*) {
  rotate_tool_click(event);
  return false;
}

}  // namespace

void install_view_tools() {
  register_tools(view_tool_letters);
  register_document_tool(magnifier_tool, {.click = magnifier_click, .cursor = magnifier_cursor});
  register_document_tool(grabber_tool, {.click = grabber_click, .cursor = answers<int16_t{grabber_cursor}>});
  // The rotation tool keeps the cursor its drag set.
  register_document_tool(rotation_tool, {.click = rotation_click});
}
