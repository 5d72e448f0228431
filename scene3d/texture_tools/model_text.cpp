// The text tool on a model: the pen goes to the texture point under the click, and typing sets
// text on the texture as it does in the texture's own window (the pen's placing also deselects
// the texture's layer items, makes its friskets inactive and clears its selection).
#include "masks/text/text_tool.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/scene.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "toolbox/system.h"
#include "toolbox/windows.h"

void model_text_click(EventRecord* event) {
  if (!prepare_model_paint_target(event)) return;
  SetPort(current_model_window);
  int32_t point[2];
  image_record* texture = nullptr;
  int16_t slot = -1;
  if (!screen_to_texture_nearest(current_scene(), event->where, point, &texture, &slot) || texture == nullptr ||
      !text_state.text_available || glyph_table == nullptr || !make_texture_current(texture)) {
    SysBeep(1);
    return;
  }
  if (text_state.entry_active && text_state.text_document != nullptr && text_state.caret_visible)
    toggle_caret(text_state.text_document);
  place_text_pen(texture, point);
}
