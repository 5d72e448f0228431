// The texture tools' work in model windows, with their cursors: Command alone makes the
// selection, layer-item and fill tools pick a colour from the model.
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/tool_registry.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"

namespace {

template <void (*tool_click)(EventRecord*)>
bool picks_or_acts(EventRecord* event) {
  if (command_alone(event->modifiers)) return model_window_hooks.pick_color_on_model(event);
  tool_click(event);
  return false;
}

// The selection tool has nothing to do on a model but pick.
void no_click(EventRecord*) {}

template <int16_t (*own_cursor)()>
int16_t picks_or_own_cursor(EventModifiers modifiers) {
  return command_alone(modifiers) ? int16_t{dropper_cursor} : own_cursor();
}

int16_t arrow() {
  SetCursor(&arrow_cursor);
  return tool_sets_own_cursor;
}

int16_t adjuster() { return adjuster_cursor; }

int16_t bucket() {
  static CCrsrHandle cursor = nullptr;
  if (cursor == nullptr) cursor = GetCCursor(bucket_colour_cursor);
  if (cursor) SetCCursor(cursor);
  return tool_sets_own_cursor;
}

bool text_click(EventRecord* event) {
  model_text_click(event);
  return false;
}

}  // namespace

void install_model_texture_tools() {
  register_model_tool(selection_tool, {.click = picks_or_acts<no_click>,
                                       .cursor = picks_or_own_cursor<arrow>,
                                       .picks = picks_behind::with_command});
  register_model_tool(adjuster_tool, {.click = picks_or_acts<model_adjuster_click>,
                                      .cursor = picks_or_own_cursor<adjuster>,
                                      .picks = picks_behind::with_command});
  register_model_tool(bucket_tool, {.click = picks_or_acts<model_fill_click>,
                                    .cursor = picks_or_own_cursor<bucket>,
                                    .picks = picks_behind::with_command});
  register_model_tool(text_tool, {.click = text_click, .cursor = answers<int16_t{cross_cursor}>});
}
