/*
 * Runs the projection dialog so that the model window becomes a tool surface while it is up.
 * run_model_dialog gets model_window_filter, which turns clicks in the scene's window into tool
 * steps and reports them as item 0. The handler, the button drawing proc and the filter share one
 * projection_context on the caller's stack. The drawing proc and the filter reach it through the
 * file-level pointer shown, which is set only for the run. Every texture slot is copied first so
 * that Cancel can restore them and render again.
 */
#include "scene3d/dialogs/projection_settings_dialog.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/dialogs/projection_tools.h"
#include "scene3d/render/render_view.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/resource_ids.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  first_tool_item = 3,  // items 3..6: the tools 0..3
  last_tool_item = 6,
  tool_title_item = 7,  // string list 600 item tool + 1
  group_item = 8,
};
constexpr int16_t tool_pictures[projection_tool_count] = {609, 610, 611, 612};

// File scope keeps the placement from one run to the next.
dialog_place projection_dialog_place;

struct projection_context {
  int16_t channel;
  int16_t tool;
  // A cleared bit hides that tool's button and ignores clicks on it.
  uint8_t available;  // bit 1 << tool
};
// The dialog open now, for its user items and its event filter.
const projection_context* shown;

bool tool_available(const projection_context& context, int16_t tool) { return context.available & (1 << tool); }

void draw_tool_button_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  const int16_t tool = int16_t(item - first_tool_item);
  // A button is blank when no dialog is running or its tool is not available.
  if (!shown || !tool_available(*shown, tool)) {
    EraseRect(&box);
    return;
  }
  Rect inner = box;
  InsetRect(&inner, 3, 3);
  if (Handle picture = GetResource(four_cc("PICT"), tool_pictures[tool]))
    DrawPicture(reinterpret_cast<PicHandle>(picture), &inner);
  // The frame is 3 pixels wide and marked only for the chosen tool.
  paint_choice_frame(box, 3, shown->tool == tool);
}

void show_tool_title(DialogPtr dialog, int16_t tool) {
  Str255 title;
  GetIndString(title, model_strings, int16_t(tool + 1));
  SetDialogItemText(dialog_item_handle(dialog, tool_title_item), title);
}

void invalidate_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  // InvalRect works on the current port, so the dialog is made current first. The later update
  // redraws through draw_tool_button_item.
  SetPort(dialog);
  InvalRect(&box);
}

// Calls step(row, column) for each new place of the pointer in the view until the button is
// released, the place of the release included; the pointer is held to the view's edge pixels.
template <typename Step>
void track_pointer(const scene_record* scene, Point start, Step step) {
  Point last = start;
  // StillDown is read before GetMouse, so the position where the button is released is still
  // handled once. Positions equal to the last one, including the start, are skipped, so step runs
  // only when the pointer moves.
  for (bool down = true; down;) {
    down = StillDown();
    Point at;
    GetMouse(&at);
    at.h = std::clamp<int16_t>(at.h, 0, int16_t(scene->pixel_width - 1));
    at.v = std::clamp<int16_t>(at.v, 0, int16_t(scene->pixel_height - 1));
    if (at.h == last.h && at.v == last.v) continue;
    step(at.v, at.h);
    last = at;
  }
}

// The current tool at a point of the model window (local, its port current).
void use_tool(const projection_context& context, Point at) {
  scene_record* scene = current_scene();
  projection_grip grip;
  // A click on a pixel that shows no adjustable slot on this channel does nothing.
  if (!grip_view_pixel(context.channel, at.v, at.h, &grip)) return;
  const texture_slot& slot = scene->texture_slots[grip.slot];
  switch (context.tool) {
    case move_texture_tool:
      // Each drag step renders again through render_view_rows, and only when the move succeeded.
      track_pointer(scene, at, [&](int16_t row, int16_t column) {
        if (move_texture_to(grip, row, column)) render_view_rows(scene);
      });
      break;
    case enlarge_texture_tool:
    case reduce_texture_tool:
      // Enlarge passes 0.5 and reduce passes 2 to scale_texture, about the clicked pixel.
      if (scale_texture(grip, context.tool == enlarge_texture_tool ? 0.5f : 2.0f, at.v, at.h)) render_view();
      break;
    case face_on_tool: {
      // This early return also skips the band update below.
      if (slot.projection != projection_planar || !slot.image) return;
      const auto face = [&](int16_t row, int16_t column) {
        if (face_texture_to(grip, row, column)) render_view();
      };
      // Faces the texture once at the click, then again at each new pointer position.
      face(at.v, at.h);
      track_pointer(scene, at, face);
      break;
    }
  }
  // Only for the map channel shown now: band_slot is reset and the bands of the gripped slot are
  // marked again.
  if (context.channel == current_map_channel) {
    scene->band_slot = -1;
    scene_hooks.mark_visible_texture_bands(grip.slot);
  }
}

// A click in the content of the model window is a tool step; the dialog sees it as item 0.
Boolean model_window_filter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  scene_record* scene = current_scene();
  WindowPtr window = nullptr;
  // Only a mouse-down in the content of the scene's own window, while the dialog runs, is taken.
  // Everything else goes to normal dialog handling.
  if (event->what != mouseDown || !shown || !scene || !scene->window ||
      FindWindow(event->where, &window) != inContent || window != reinterpret_cast<WindowPtr>(scene->window))
    return false;
  // The window must be the current port for GlobalToLocal to give its local point. The dialog
  // becomes current again afterwards.
  SetPort(window);
  Point at = event->where;
  GlobalToLocal(&at);
  use_tool(*shown, at);
  SetPort(dialog);
  *item = 0;
  return true;
}

dialog_answer handle_projection_item(DialogPtr dialog, int16_t item, void* data) {
  auto& context = *static_cast<projection_context*>(data);
  if (item == ok_item) return dialog_answer::confirm;
  if (item == cancel_item) return dialog_answer::cancel;
  const int16_t tool = int16_t(item - first_tool_item);
  // A click on the tool already chosen or on a missing one changes nothing. Otherwise both the old
  // and the new button are invalidated so both redraw.
  if (item >= first_tool_item && item <= last_tool_item && tool != context.tool && tool_available(context, tool)) {
    invalidate_item(dialog, int16_t(first_tool_item + context.tool));
    invalidate_item(dialog, item);
    context.tool = tool;
    show_tool_title(dialog, tool);
  }
  return dialog_answer::stay;
}

}  // namespace

void projection_settings_dialog(int16_t channel) {
  scene_record* scene = current_scene();
  if (!scene || channel < 0 || channel >= map_channels) return;
  // With no selected object, all tools are offered.
  projection_context context = {channel, move_texture_tool, (1 << projection_tool_count) - 1};
  int16_t object = 0;
  if (selected_object(&object)) {
    const int16_t slot = scene->objects[object].channel_slot[channel];
    // The dialog does not open when the object has no slot or UV set on the channel, or when its
    // projection allows no tool (projection_tools_for gives 0).
    if (slot < 0 || scene->objects[object].channel_uv_set[channel] < 0) return;
    context.available = projection_tools_for(scene->texture_slots[slot].projection);
    if (!context.available) return;
  }
  // Cancel needs the slots as they were, because every tool step changes them at once.
  const std::vector<texture_slot> saved(std::begin(scene->texture_slots), std::end(scene->texture_slots));

  DialogPtr dialog = new_placed_dialog(projection_settings_dialog_id, projection_dialog_place);
  if (!dialog) return;
  for (int16_t item = first_tool_item; item <= last_tool_item; ++item)
    set_dialog_item_proc(dialog, item, draw_tool_button_item);
  install_group_box_item(dialog, group_item);
  show_tool_title(dialog, context.tool);
  // shown points at this stack object only for the run and is cleared before the object goes away.
  shown = &context;
  const bool confirmed = run_model_dialog(dialog, handle_projection_item, &context, model_window_filter);
  shown = nullptr;
  dispose_placed_dialog(dialog, projection_dialog_place);
  if (!confirmed) {
    std::copy(saved.begin(), saved.end(), std::begin(scene->texture_slots));
    render_view();
  }
  if (scene->window) SetPort(reinterpret_cast<WindowPtr>(scene->window));
}
