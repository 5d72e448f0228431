/*
 * Registers the frisket tool's letter with the tool table, then gives documents its click handler
 * and a fixed cross cursor, and points the document windows' shape-handle hook at the image's
 * header item.
 */
#include "masks/frisket_tool/frisket_tool_install.h"

#include "imagestore/image/image_record.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/tool_registry.h"
#include "masks/frisket_tool/freehand_tool.h"
#include "masks/shape_points.h"
#include "shell/resource_ids.h"

namespace {

// The tool answers the letter 'l', and only while a document window is in front.
constexpr tool_entry frisket_letter[] = {{frisket_tool, 'l', tool_window::document_in_front}};

}  // namespace

void install_frisket_tool() {
  register_tools(frisket_letter);
  register_document_tool(frisket_tool,
                         {.click = draw_frisket_tool_click, .cursor = answers<int16_t{cross_cursor}>});
  document_hooks.invalidate_shape_handles = [](image_record* image) { invalidate_shape_handles(&image->header); };
}
