/*
 * Runs the placement dialog for one map channel of the selected object and applies the answers on
 * OK. It measures the object once, saves a copy of the slot and shows the default scales.
 * handle_placement_item then keeps a placement_context up to date for each click. Choosing planar,
 * and the planar defaults, write the slot while the dialog is open, so a cancel restores the saved
 * copy. On confirm, kind, reference, source and values go to apply_placement. The file-level
 * `shown` pointer lets the kind buttons' drawing procedure know the chosen kind while
 * run_model_dialog runs.
 */
#include "scene3d/dialogs/texture_placement_dialog.h"

#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/dialogs/texture_placement.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/numeric_items.h"
#include "shell/resource_ids.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  first_kind_item = 3,  // items 3..7: kinds 0..4
  last_kind_item = 7,
  su_item = 8,
  sv_item = 9,
  ou_item = 10,
  ov_item = 11,
  first_reference_item = 12,  // items 12..14: object, view, another channel
  other_channel_item = 14,
  channel_popup_item = 15,
  group_item = 16,
  first_caption_item = 18,  // items 18..22: the kinds' captions, string list 600 items 27..31
  last_caption_item = 22,
};
// Picture resource ids indexed by kind 0..4, matching items 3..7.
constexpr int16_t kind_pictures[] = {600, 601, 602, 603, 613};

dialog_place placement_dialog_place;

struct placement_context {
  placement_frame frame;
  uint8_t cancel_allowed;
  int16_t kind;
  int16_t reference;
  const texture_slot* source;  // the other channel's slot, none when no other channel has one
  placement_values values;
  dialog_popup popup;
  int16_t popup_channel;  // 1-based
};
// The dialog open now, for its user-item procedures.
const placement_context* shown;

void draw_kind_button_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  if (item == group_item) {
    draw_group_box_item(dialog, item);
  } else if (item >= first_caption_item && item <= last_caption_item) {
    Str255 caption;
    // Adding 9 maps caption items 18..22 onto strings 27..31 of the model string list.
    GetIndString(caption, model_strings, int16_t(item + 9));
    use_ui_font();
    MoveTo(int16_t((box.left + box.right - StringWidth(caption)) / 2), int16_t(box.bottom - 2));
    DrawString(caption);
    // Puts the port back to font 0 at 12 points after drawing in the interface font.
    TextFont(0);
    TextSize(12);
  } else if (item >= first_kind_item && item <= last_kind_item) {
    const int16_t kind = int16_t(item - first_kind_item);
    Rect inner = box;
    InsetRect(&inner, 5, 5);
    if (Handle picture = GetResource(four_cc("PICT"), kind_pictures[kind]))
      DrawPicture(reinterpret_cast<PicHandle>(picture), &inner);
    // The button of the current kind gets the highlighted frame.
    paint_choice_frame(box, 5, shown && shown->kind == kind);
  }
}

void show_values(DialogPtr dialog, const placement_values& values) {
  set_item_real1(dialog_item_handle(dialog, su_item), values.su);
  set_item_real1(dialog_item_handle(dialog, sv_item), values.sv);
  set_item_real1(dialog_item_handle(dialog, ou_item), values.ou);
  set_item_real1(dialog_item_handle(dialog, ov_item), values.ov);
}

// The defaults of the chosen kind and reference, with offsets 0.
void offer_defaults(DialogPtr dialog, placement_context& context) {
  placement_defaults(context.frame, context.kind, context.reference, &context.values);
  // Typed offsets are discarded on each change of kind or reference, because defaults always start
  // from zero offsets.
  context.values.ou = context.values.ov = 0;
  show_values(dialog, context.values);
}

void invalidate_item(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  SetPort(dialog);
  InvalRect(&box);
}

bool read_number(DialogPtr dialog, int16_t item, float* value) {
  double number = 0;
  // On failure *value keeps its previous number.
  if (!get_dialog_item_number(dialog_item_handle(dialog, item), &number, 1, 0)) return false;
  *value = float(number);
  return true;
}

void choose_reference(DialogPtr dialog, placement_context& context, int16_t reference) {
  // Returns early so that clicking the current reference does not overwrite typed scales with
  // defaults.
  if (reference == context.reference) return;
  context.reference = reference;
  // Radio buttons are counted from 1, so reference 0 (object) is button 1.
  set_radio_group(dialog, first_reference_item, 3, int16_t(reference + 1));
  offer_defaults(dialog, context);
}

dialog_answer handle_placement_item(DialogPtr dialog, int16_t item, void* data) {
  auto& context = *static_cast<placement_context*>(data);
  texture_slot& slot = current_scene()->texture_slots[context.frame.slot];
  if (item >= first_kind_item && item <= last_kind_item) {
    const int16_t kind = int16_t(item - first_kind_item);
    if (kind != context.kind) {
      // Invalidates both the old and the new kind button so that the highlight frame moves.
      invalidate_item(dialog, int16_t(first_kind_item + context.kind));
      invalidate_item(dialog, item);
      context.kind = kind;
      // Planar measures the texels through its own frame, so the slot becomes planar now.
      if (kind == projection_planar) slot.projection = projection_planar;
      offer_defaults(dialog, context);
    }
  } else if (item == su_item || item == sv_item) {
    // Scales are read each time their field is clicked. A bad entry beeps and keeps the last good
    // value. Offsets are read only on OK.
    if (!read_number(dialog, item, item == su_item ? &context.values.su : &context.values.sv)) scene_beep();
  } else if (item >= first_reference_item && item <= other_channel_item) {
    // The other-channel button is ignored when no other channel has a texture.
    if (item != other_channel_item || context.source) choose_reference(dialog, context, int16_t(item - first_reference_item));
  } else if (item == channel_popup_item && context.source) {
    track_dialog_popup(&context.popup);
    const scene_record* scene = current_scene();
    // The pop-up's 1-based choice minus one is a channel. The source changes only when that
    // channel has a slot. If it is already the reference, choose_reference returns early and the
    // scales are not reset.
    const int16_t source = scene->objects[context.frame.object].channel_slot[context.popup_channel - 1];
    if (source >= 0) context.source = &scene->texture_slots[source];
    choose_reference(dialog, context, placement_other_channel);
  } else if (item == cancel_item && context.cancel_allowed) {
    return dialog_answer::cancel;
  } else if (item == ok_item) {
    // The projection is written before the offsets are read. If they fail, the dialog stays with
    // the slot already changed, and that change is undone only by the saved copy on cancel.
    slot.projection = uint16_t(context.kind);
    if (!read_number(dialog, ou_item, &context.values.ou) || !read_number(dialog, ov_item, &context.values.ov)) {
      scene_beep();
      return dialog_answer::stay;
    }
    return dialog_answer::confirm;
  }
  return dialog_answer::stay;
}

// The pop-up of channels to copy from: only the object's other textured channels can be
// chosen, the highest first. Answers that channel's slot, none when there is none.
const texture_slot* build_channel_popup(DialogPtr dialog, placement_context& context) {
  const scene_record* scene = current_scene();
  const object_record& object = scene->objects[context.frame.object];
  context.popup_channel = 1;
  init_dialog_popups(dialog);
  install_dialog_popup(&context.popup, dialog, texture_placement_dialog_id, channel_popup_item, -1,
                       placement_channel_menu_id, nullptr, &context.popup_channel, nullptr, false);
  const texture_slot* source = nullptr;
  // The highest eligible channel wins, because each later match replaces source and popup_channel.
  // Every other channel's menu item, including this one's own channel, is disabled.
  for (int16_t channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel];
    if (channel != context.frame.channel && slot >= 0 && scene->texture_slots[slot].image) {
      source = &scene->texture_slots[slot];
      context.popup_channel = int16_t(channel + 1);
    } else if (context.popup.menu) {
      // Menu items are 1-based, one per channel.
      DisableItem(context.popup.menu, int16_t(channel + 1));
    }
  }
  sync_dialog_popup_checks(&context.popup);
  return source;
}

}  // namespace

bool texture_placement_dialog(int16_t channel, uint8_t cancel_allowed) {
  int16_t object = 0;
  placement_context context = {};
  if (!current_scene() || !selected_object(&object) || !measure_placement(channel, object, &context.frame))
    return false;
  texture_slot& slot = current_scene()->texture_slots[context.frame.slot];
  const texture_slot saved = slot;

  DialogPtr dialog = new_placed_dialog(texture_placement_dialog_id, placement_dialog_place);
  if (!dialog) return false;
  context.cancel_allowed = cancel_allowed;
  // A stored projection beyond projection_mesh_uv has no kind button and is shown as cylindrical.
  context.kind = slot.projection <= projection_mesh_uv ? int16_t(slot.projection) : int16_t(projection_cylindrical);
  context.reference = placement_object;
  set_radio_group(dialog, first_reference_item, 3, 1);
  context.source = build_channel_popup(dialog, context);
  if (!context.source) {
    // Part code 255 dims the button.
    HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, other_channel_item)), 255);
    disable_dialog_popup(&context.popup);
  }
  offer_defaults(dialog, context);
  for (int16_t item = first_kind_item; item <= last_kind_item; ++item)
    set_dialog_item_proc(dialog, item, draw_kind_button_item);
  for (int16_t item = first_caption_item; item <= last_caption_item; ++item)
    set_dialog_item_proc(dialog, item, draw_kind_button_item);
  set_dialog_item_proc(dialog, group_item, draw_kind_button_item);
  HideDialogItem(dialog, int16_t(group_item + 1));
  if (!cancel_allowed) HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, cancel_item)), 255);
  SelectDialogItemText(dialog, su_item, 0, 32767);

  shown = &context;
  // Must run while `shown` points at this context, because the kind buttons read it to draw.
  const bool confirmed = run_model_dialog(dialog, handle_placement_item, &context);
  shown = nullptr;
  dispose_dialog_popups(dialog);
  dispose_placed_dialog(dialog, placement_dialog_place);
  if (!confirmed) {
    // Undoes the planar writes made while choosing, as well as any projection written before a
    // failed OK.
    slot = saved;
    return false;
  }
  // Applied after the dialog is gone, using the reference and source last chosen.
  apply_placement(context.frame, context.kind, context.reference, context.source, context.values);
  return true;
}
