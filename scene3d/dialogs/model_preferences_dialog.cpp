/*
 * Runs the 3D preferences dialog over a preferences_context that holds the edits until OK. The
 * swatch user items cannot receive a context, so they read it through the file-level pointer
 * shown, which is set only while run_model_dialog runs. Most edits stay in the context. The
 * wireframe colour, however, is written into model_preferences as soon as it is picked. With a
 * current scene, the background swatch edits that scene's background directly, so both of these
 * changes stand whether the dialog is confirmed or cancelled. On OK the blend must read within
 * -1..1 before the rest is copied in. The preferences are then saved when the preferences file
 * hook gives something other than -1.
 */
#include "scene3d/dialogs/model_preferences_dialog.h"

#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_record.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/numeric_items.h"
#include "shell/resource_ids.h"
#include "toolbox/color_picker.h"
#include "toolbox/controls.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  drag_mode_item = 3,
  background_item = 4,
  wireframe_item = 5,
  blend_item = 6,
  linked_item = 7,
};
enum : int16_t { background_prompt_string = 22, wireframe_prompt_string = 23 };

struct preferences_context {
  uint32_t background;  // of new models; edited here while no model is current
  // Set when a picked colour went to background_target; after a confirm it makes the current
  // scene's window redraw.
  bool background_changed;
  // Kept as 0 or 1, the value shown in the checkbox.
  int16_t linked;
  // Bound to the drag-mode pop-up; OK copies it into the preferences.
  int16_t drag_mode;
  dialog_popup popup;
};
// Non-null only during run_model_dialog; draw_colour_swatch_item draws nothing while it is null.
const preferences_context* shown;

// With a model current, the background swatch is that model's background.
uint32_t* background_target(preferences_context& context) {
  scene_record* scene = current_scene();
  return scene ? &scene->background_color : &context.background;
}

void draw_colour_swatch_item(DialogPtr dialog, int16_t item) {
  if (!shown) return;
  Rect box = dialog_item_rect(dialog, item);
  const scene_record* scene = current_scene();
  // The background swatch follows the same choice as background_target; the wireframe swatch
  // always shows the stored preference.
  const uint32_t packed = item == background_item ? (scene ? scene->background_color : shown->background)
                                                  : model_preferences.wireframe_colour;
  const RGBColor colour = colour_of_packed(packed);
  RGBForeColor(&colour);
  PaintRect(&box);
  ForeColor(blackColor);
  FrameRect(&box);
}

// The picker on a swatch; true when a colour was picked (stored in target).
bool pick_swatch_colour(DialogPtr dialog, int16_t item, int16_t prompt_string, uint32_t* target) {
  Str255 prompt;
  GetIndString(prompt, model_strings, prompt_string);
  const RGBColor start = colour_of_packed(*target);
  RGBColor picked = start;
  // GetColor starts from start and returns true only when the user confirms the picker; picked
  // then holds the choice.
  const bool chosen = GetColor(Point{0, 0}, prompt, &start, &picked);
  if (chosen) {
    *target = packed_of_colour(picked);
    const Rect box = dialog_item_rect(dialog, item);
    // InvalRect works on the current port, so the port is set first; the swatch redraws at the
    // next update.
    SetPort(dialog);
    InvalRect(&box);
  }
  return chosen;
}

dialog_answer handle_preferences_item(DialogPtr dialog, int16_t item, void* data) {
  auto& context = *static_cast<preferences_context*>(data);
  switch (item) {
    case cancel_item:
      return dialog_answer::cancel;
    case background_item:
      if (pick_swatch_colour(dialog, item, background_prompt_string, background_target(context)))
        context.background_changed = true;
      break;
    case wireframe_item:
      pick_swatch_colour(dialog, item, wireframe_prompt_string, &model_preferences.wireframe_colour);
      break;
    case linked_item:
      // The checkbox's value is toggled here and set by hand, not by the click itself.
      context.linked = context.linked ? 0 : 1;
      SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, linked_item)), context.linked);
      break;
    case drag_mode_item:
      track_dialog_popup(&context.popup);
      break;
    case ok_item: {
      double blend = 0;
      // A blend that does not read as a number within -1..1 keeps the dialog open and changes
      // nothing.
      if (!get_dialog_item_number(dialog_item_handle(dialog, blend_item), &blend, -1.0, 1.0)) break;
      model_preferences.normal_blend = float(blend);
      model_preferences.linked_placements = uint16_t(context.linked);
      // Without a current scene this is the picked colour; with one it is still the starting
      // value, since picks went to the scene instead.
      model_preferences.new_scene_background = context.background;
      model_preferences.drag_draw_mode = context.drag_mode;
      return dialog_answer::confirm;
    }
    default:
      break;
  }
  return dialog_answer::stay;
}

}  // namespace

RGBColor colour_of_packed(uint32_t packed) {
  // Multiplying by 257 spreads 0..255 over 0..65535: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  return {uint16_t(((packed >> 16) & 0xFF) * 257), uint16_t(((packed >> 8) & 0xFF) * 257),
          uint16_t((packed & 0xFF) * 257)};
}

// Division by 257 undoes the widening exactly, so a colour picked unchanged stays the same.
uint32_t packed_of_colour(const RGBColor& colour) {
  // For example 0x8080 / 257 gives 0x80; any component between two multiples of 257 rounds down.
  return uint32_t(colour.red / 257) << 16 | uint32_t(colour.green / 257) << 8 | uint32_t(colour.blue / 257);
}

void model_preferences_dialog() {
  DialogPtr dialog = new_dialog_centred_half(model_preferences_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return;
  // The context starts from the stored preferences, with the linked flag made 0 or 1.
  preferences_context context = {model_preferences.new_scene_background, false,
                                 int16_t(model_preferences.linked_placements ? 1 : 0), model_preferences.drag_draw_mode,
                                 {}};
  init_dialog_popups(dialog);
  install_dialog_popup(&context.popup, dialog, model_preferences_dialog_id, drag_mode_item, -1, drag_draw_menu_id,
                       nullptr, &context.drag_mode, nullptr, true);
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, linked_item)), context.linked);
  set_item_real1(dialog_item_handle(dialog, blend_item), model_preferences.normal_blend);
  // Selects the whole blend text so that typing replaces it.
  SelectDialogItemText(dialog, blend_item, 0, 32767);
  set_dialog_item_proc(dialog, background_item, draw_colour_swatch_item);
  set_dialog_item_proc(dialog, wireframe_item, draw_colour_swatch_item);
  // Set before the dialog is shown, because its first update already draws the swatches.
  shown = &context;
  const bool confirmed = run_model_dialog(dialog, handle_preferences_item, &context);
  shown = nullptr;
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  if (!confirmed) return;
  scene_record* scene = current_scene();
  // Only a background picked for a scene that has a window needs this; that window's whole content
  // is invalidated.
  if (context.background_changed && scene && scene->window) {
    auto* window = reinterpret_cast<WindowPtr>(scene->window);
    SetPort(window);
    InvalRect(&window->portRect);
  }
  const int16_t preferences_file = render_hooks.preferences_file();
  // When the hook gives -1 nothing is written, and the changes stay in memory only.
  if (preferences_file != -1) save_model_preferences(preferences_file);
}
