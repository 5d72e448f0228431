/*
 * Runs the dialog for one map channel of the selected object, in which the user picks how its
 * texture is made and the numbers for it; on OK it passes the resulting texture_request to
 * set_channel_texture. A channel_context, handed through run_model_dialog to handle_channel_item,
 * holds the request, the remembered blank size and repeats, the document popup and the channel's
 * current texture. Picking a radio item sets request.choice and shows or hides items 9–16. Edits
 * to items 9 and 10 are read back into the request, and new_texture_size decides whether OK is
 * enabled.
 */
#include "scene3d/dialogs/map_channel_dialog.h"

#include <algorithm>
#include <cstdint>

#include "imagestore/image/image_record.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/numeric_items.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  first_choice_item = 3,  // items 3..8: choices 0..5
  height_item = 9,
  width_item = 10,
  height_label_item = 11,
  width_label_item = 12,
  height_result_item = 13,  // the pixel size that the repeats make
  width_result_item = 14,
  height_result_label_item = 15,
  width_result_label_item = 16,
  // Items 9 to 16 are shown or hidden together.
  first_size_item = 9,
  last_size_item = 16,
  document_popup_item = 17,
  separator_item = 18,
  first_group_item = 19,
  second_group_item = 21,
};
enum : int16_t {
  channel_title_string = 38,
  no_texture_string = 43,
  height_label_string = 5,  // 6 the width's
  down_label_string = 7,    // 8 across
};
constexpr int16_t first_texture_side = 300;
constexpr int16_t document_menu_id = 92;

// Passed to both new_placed_dialog and dispose_placed_dialog; it lives longer than each dialog.
dialog_place channel_dialog_place;

struct channel_context {
  texture_request request;  // the choice and, for it, the size or the repeats shown in items 9 and 10
  int16_t size[2];          // a blank image's height and width
  int16_t repeats[2];       // the pattern's or paper's repeats down and across
  bool valid_size;
  dialog_popup documents;
  int16_t document_item;    // from 1
  image_record* texture;    // the channel's texture now, or none
};

ControlHandle control_of(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

// True for blank_image_choice and every choice numbered after it.
bool makes_sized_image(int16_t choice) { return choice >= blank_image_choice; }

// A source of textures is there when both its procedures are.
template <typename First, typename Second>
bool installed(First scene_hooks_table::*first, Second scene_hooks_table::*second) {
  // A source counts only when neither of its hooks is still the default.
  return !still_default(scene_hooks, first) && !still_default(scene_hooks, second);
}

void set_item_string(DialogPtr dialog, int16_t item, int16_t string) {
  Str255 text = {0};
  // A string of 0 or below leaves the item with a zero-length text.
  if (string > 0) GetIndString(text, model_strings, string);
  SetDialogItemText(dialog_item_handle(dialog, item), text);
}

void set_item_number(DialogPtr dialog, int16_t item, int16_t value) {
  set_item_int(dialog_item_handle(dialog, item), value);
}

// The pixel size of the pattern or paper repeats in items 13 and 14.
void show_repeated_size(DialogPtr dialog, const channel_context& context) {
  int16_t height = 0, width = 0;
  // The result of new_texture_size is not checked here; the sizes start at 0.
  new_texture_size(context.request, &height, &width);
  set_item_number(dialog, height_result_item, height);
  set_item_number(dialog, width_result_item, width);
}

void check_size(DialogPtr dialog, channel_context& context) {
  int16_t height = 0, width = 0;
  // A choice that makes no sized image is always valid; 255 dims OK.
  context.valid_size = !makes_sized_image(context.request.choice) || new_texture_size(context.request, &height, &width);
  HiliteControl(control_of(dialog, ok_item), context.valid_size ? 0 : 255);
}

// Items 9-16 for the choice: hidden but for a blank, pattern or paper image; the size of a
// blank image, or the repeats with the size they make.
void show_choice_items(DialogPtr dialog, channel_context& context) {
  const int16_t choice = context.request.choice;
  // Items 9 to 16 are shown for a sized choice and hidden for the others.
  for (int16_t item = first_size_item; item <= last_size_item; ++item)
    makes_sized_image(choice) ? ShowDialogItem(dialog, item) : HideDialogItem(dialog, item);
  if (makes_sized_image(choice)) {
    const bool blank = choice == blank_image_choice;
    // A blank image and the repeats keep separate numbers, so changing the choice brings back the
    // last ones of each kind: 300 × 300 and 1 × 1 at first.
    const int16_t* values = blank ? context.size : context.repeats;
    context.request.height = values[0];
    context.request.width = values[1];
    set_item_number(dialog, height_item, values[0]);
    set_item_number(dialog, width_item, values[1]);
    const int16_t label = blank ? height_label_string : down_label_string;
    set_item_string(dialog, height_label_item, label);
    // Each width label string follows its height label: 5 and 6, 7 and 8.
    set_item_string(dialog, width_label_item, int16_t(label + 1));
    // Only repeats get result labels; for a blank image they are cleared.
    set_item_string(dialog, height_result_label_item, blank ? 0 : height_label_string);
    set_item_string(dialog, width_result_label_item, blank ? 0 : int16_t(height_label_string + 1));
    if (blank) {
      set_item_string(dialog, height_result_item, 0);
      set_item_string(dialog, width_result_item, 0);
    } else {
      show_repeated_size(dialog, context);
    }
    // The whole height text is selected, ready for typing.
    SelectDialogItemText(dialog, height_item, 0, 32767);
  }
  check_size(dialog, context);
}

void choose(DialogPtr dialog, channel_context& context, int16_t choice) {
  // Picking the current choice again changes nothing.
  if (choice == context.request.choice) return;
  context.request.choice = choice;
  // Six radio items, numbered from 1, so choice 0 is button 1.
  set_radio_group(dialog, first_choice_item, 6, int16_t(choice + 1));
  show_choice_items(dialog, context);
}

// Items 9 and 10 read as whole numbers; while either does not, OK is dimmed.
void read_size(DialogPtr dialog, channel_context& context) {
  int32_t height = 0, width = 0;
  // While either field does not read, OK is dimmed and the stored numbers keep their values.
  if (!get_item_long(dialog_item_handle(dialog, height_item), &height, 1, 0) ||
      !get_item_long(dialog_item_handle(dialog, width_item), &width, 1, 0)) {
    HiliteControl(control_of(dialog, ok_item), 255);
    return;
  }
  int16_t* values = context.request.choice == blank_image_choice ? context.size : context.repeats;
  // The numbers are clamped to fit int16_t, so 40000 becomes 32767 and −5 becomes −1; check_size
  // then judges them.
  values[0] = context.request.height = int16_t(std::clamp<int32_t>(height, -1, INT16_MAX));
  values[1] = context.request.width = int16_t(std::clamp<int32_t>(width, -1, INT16_MAX));
  if (context.request.choice != blank_image_choice) show_repeated_size(dialog, context);
  check_size(dialog, context);
}

image_record* popup_document(const channel_context& context) {
  // The popup counts from 1 and the documents from 0.
  return scene_hooks.document_with_window(int16_t(context.document_item - 1));
}

// Menu 92: the documents with windows, the channel's own texture disabled; none when there are none.
MenuHandle build_document_menu(const channel_context& context) {
  // With no document there is no menu, and the popup is disabled later.
  if (!scene_hooks.document_with_window(0)) return nullptr;
  MenuHandle menu = NewMenu(document_menu_id, reinterpret_cast<const unsigned char*>("\x08" "Document"));
  if (!menu) return nullptr;
  // One item per document until document_with_window returns none. The name is set with
  // SetMenuItemText after a one-character placeholder, because AppendMenu would read characters in
  // the name as menu commands.
  for (int16_t n = 0; image_record* document = scene_hooks.document_with_window(n); ++n) {
    AppendMenu(menu, reinterpret_cast<const unsigned char*>("\x01" "x"));
    SetMenuItemText(menu, int16_t(n + 1), document->header.name);
    // The channel's own texture cannot be chosen; set_channel_texture would refuse it anyway.
    if (document == context.texture) DisableItem(menu, int16_t(n + 1));
  }
  return menu;
}

dialog_answer handle_channel_item(DialogPtr dialog, int16_t item, void* data) {
  auto& context = *static_cast<channel_context*>(data);
  if (item == cancel_item) return dialog_answer::cancel;
  // OK does nothing while the size is invalid.
  if (item == ok_item) return context.valid_size ? dialog_answer::confirm : dialog_answer::stay;
  // A choice from the document popup also selects the copy-document choice.
  if (item == height_item || item == width_item) {
    read_size(dialog, context);
  } else if (item == document_popup_item && context.documents.menu) {
    track_dialog_popup(&context.documents);
    sync_dialog_popup_checks(&context.documents);
    context.request.document = popup_document(context);
    choose(dialog, context, copy_document_choice);
  } else if (item >= first_choice_item && item < first_choice_item + 6) {
    choose(dialog, context, int16_t(item - first_choice_item));
  }
  return dialog_answer::stay;
}

}  // namespace

bool map_channel_dialog(int16_t channel, const texture_windows& windows) {
  scene_record* scene = current_scene();
  int16_t object = 0;
  // The same checks as set_channel_texture, so the dialog is not shown for a request that would be
  // refused.
  if (!scene || channel < 0 || channel >= map_channels || !selected_object(&object)) return false;
  const int16_t slot = scene->objects[object].channel_slot[channel];
  channel_context context = {};
  context.texture = slot >= 0 ? scene->texture_slots[slot].image : nullptr;
  Str255 texture_name;
  // The name, with its length byte, is copied for the ^0 placeholder set by ParamText.
  if (context.texture)
    BlockMoveData(context.texture->header.name, texture_name, context.texture->header.name[0] + 1);
  else
    GetIndString(texture_name, model_strings, no_texture_string);
  ParamText(texture_name, nullptr, nullptr, nullptr);

  DialogPtr dialog = new_placed_dialog(map_channel_dialog_id, channel_dialog_place);
  if (!dialog) return false;
  Str255 title;
  GetIndString(title, model_strings, int16_t(channel_title_string + channel));
  SetWTitle(dialog, title);
  install_group_box_item(dialog, first_group_item);
  install_group_box_item(dialog, second_group_item);
  set_dialog_item_proc(dialog, separator_item, draw_separator_item);
  // request.choice is set directly because choose() would see no change. The radio group and items
  // 9–16 are then set up by hand.
  context.request.choice = blank_image_choice;
  context.size[0] = context.size[1] = first_texture_side;
  context.repeats[0] = context.repeats[1] = 1;
  set_radio_group(dialog, first_choice_item, 6, int16_t(blank_image_choice + 1));
  show_choice_items(dialog, context);
  // Remove is dimmed when there is no texture to remove.
  if (!context.texture) HiliteControl(control_of(dialog, int16_t(first_choice_item + int16_t(remove_texture_choice))), 255);

  init_dialog_popups(dialog);
  // The first document is preselected, and request.document holds it even if the popup is never
  // used.
  context.document_item = 1;
  MenuHandle documents = build_document_menu(context);
  install_dialog_popup(&context.documents, dialog, map_channel_dialog_id, document_popup_item, -1, document_menu_id, documents,
                       &context.document_item, nullptr, true);
  context.request.document = popup_document(context);
  if (!documents) {
    HiliteControl(control_of(dialog, int16_t(first_choice_item + int16_t(copy_document_choice))), 255);
    disable_dialog_popup(&context.documents);
  }
  // A choice whose source is not there is dimmed.
  const struct {
    int16_t choice;
    bool offered;
  } sources[] = {
      {open_file_choice, installed(&scene_hooks_table::choose_image_file, &scene_hooks_table::open_image_file)},
      {pattern_image_choice, installed(&scene_hooks_table::pattern_size, &scene_hooks_table::pattern_row)},
      {paper_image_choice, installed(&scene_hooks_table::paper_size, &scene_hooks_table::paper_row)},
  };
  // Each choice whose source is missing is dimmed.
  for (const auto& source : sources)
    if (!source.offered) HiliteControl(control_of(dialog, int16_t(first_choice_item + source.choice)), 255);

  const bool confirmed = run_model_dialog(dialog, handle_channel_item, &context);
  // The popups and the dialog are gone before the texture is set, and it is set only on OK.
  dispose_dialog_popups(dialog);
  dispose_placed_dialog(dialog, channel_dialog_place);
  return confirmed && set_channel_texture(channel, context.request, windows);
}
