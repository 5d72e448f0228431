#include "scene3d/dialogs/map_channel_dialog.h"

#include "imagestore/image/image_record.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/dialogs/window_position.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/dialog_helpers.h"
#include "shell/numeric_items.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  first_choice_item = 3,  // items 3..8: choices 0..5
  height_item = 9,
  width_item = 10,
  first_size_item = 9,
  last_size_item = 16,
  document_popup_item = 17,
  separator_item = 18,
  first_group_item = 19,
  second_group_item = 21,
};
enum : int16_t { channel_title_string = 38, no_texture_string = 43 };
constexpr int16_t first_texture_side = 300;

// Centred the first time; later where it was last closed (global content corner).
bool dialog_first_use = true;
int16_t last_place_h, last_place_v;

struct channel_context {
  int16_t choice;
  int16_t height;
  int16_t width;
  bool valid_size;
};

ControlHandle control_of(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

void show_size_items(DialogPtr dialog, bool shown) {
  for (int16_t item = first_size_item; item <= last_size_item; ++item)
    shown ? ShowDialogItem(dialog, item) : HideDialogItem(dialog, item);
}

void read_size(DialogPtr dialog, channel_context& context) {
  int32_t height = 0, width = 0;
  if (!get_item_long(dialog_item_handle(dialog, height_item), &height, 1, 0) ||
      !get_item_long(dialog_item_handle(dialog, width_item), &width, 1, 0)) {
    HiliteControl(control_of(dialog, ok_item), 255);
    return;
  }
  context.valid_size = height >= 1 && height < texture_size_limit && width >= 1 && width < texture_size_limit;
  if (context.valid_size) context.height = int16_t(height), context.width = int16_t(width);
  HiliteControl(control_of(dialog, ok_item), context.valid_size ? 0 : 255);
}

dialog_answer handle_channel_item(DialogPtr dialog, int16_t item, void* data) {
  auto& context = *static_cast<channel_context*>(data);
  if (item == cancel_item) return dialog_answer::cancel;
  if (item == ok_item) return context.valid_size ? dialog_answer::confirm : dialog_answer::stay;
  if (item == height_item || item == width_item) {
    read_size(dialog, context);
  } else if (item >= first_choice_item && item < first_choice_item + 6) {
    const int16_t choice = int16_t(item - first_choice_item);
    if (choice != context.choice) {
      context.choice = choice;
      set_radio_group(dialog, first_choice_item, 6, int16_t(choice + 1));
      show_size_items(dialog, choice == blank_image_choice);
      if (choice == blank_image_choice) SelectDialogItemText(dialog, height_item, 0, 32767);
    }
  }
  return dialog_answer::stay;
}

}  // namespace

bool map_channel_dialog(int16_t channel, const texture_windows& windows) {
  scene_record* scene = current_scene();
  int16_t object = 0;
  if (!scene || channel < 0 || channel >= map_channels || !selected_object(&object)) return false;
  const int16_t slot = scene->objects[object].channel_slot[channel];
  const image_record* texture = slot >= 0 ? scene->texture_slots[slot].image : nullptr;
  Str255 texture_name;
  if (texture)
    BlockMoveData(texture->header.name, texture_name, texture->header.name[0] + 1);
  else
    GetIndString(texture_name, model_strings_id, no_texture_string);
  ParamText(texture_name, nullptr, nullptr, nullptr);

  DialogPtr dialog = new_dialog_centred_half(map_channel_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  if (!dialog_first_use) {
    int16_t h = 0, v = 0;
    frame_point_to_global(last_place_h, last_place_v, &h, &v, 1);
    MoveWindow(dialog, h, v, true);
  }
  Str255 title;
  GetIndString(title, model_strings_id, int16_t(channel_title_string + channel));
  SetWTitle(dialog, title);
  install_group_box_item(dialog, first_group_item);
  install_group_box_item(dialog, second_group_item);
  set_dialog_item_proc(dialog, separator_item, draw_separator_item);
  channel_context context = {blank_image_choice, first_texture_side, first_texture_side, true};
  set_radio_group(dialog, first_choice_item, 6, int16_t(blank_image_choice + 1));
  set_item_int(dialog_item_handle(dialog, height_item), context.height);
  set_item_int(dialog_item_handle(dialog, width_item), context.width);
  SelectDialogItemText(dialog, height_item, 0, 32767);
  if (!texture) HiliteControl(control_of(dialog, int16_t(first_choice_item + int16_t(remove_texture_choice))), 255);
  // Copies of documents and pattern or paper fills are not offered yet; files need the image
  // readers.
  for (int16_t choice : {copy_document_choice, pattern_image_choice, paper_image_choice})
    HiliteControl(control_of(dialog, int16_t(first_choice_item + int16_t(choice))), 255);
  if (!scene_hooks.choose_image_file || !scene_hooks.open_image_file)
    HiliteControl(control_of(dialog, int16_t(first_choice_item + int16_t(open_file_choice))), 255);
  const bool confirmed = run_model_dialog(dialog, handle_channel_item, &context);
  window_content_origin(dialog, &last_place_h, &last_place_v, 1);
  dialog_first_use = false;
  DisposeDialog(dialog);
  return confirmed && set_channel_texture(channel, context.choice, context.height, context.width, windows);
}
