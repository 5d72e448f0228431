/*
 * Reads and sets check boxes and radio buttons as on/off control values, turns a dialog item into
 * a drawn group box and hides the item after it, and selects all of a field's text when its label
 * is hit.
 */
#include "floaters/reference/reference_dialog_items.h"

#include "shell/dialog_helpers.h"
#include "toolbox/controls.h"

namespace {

ControlHandle control(DialogPtr dialog, int16_t item) {
  // Meaningful only for items that are controls, since the item handle is read as a ControlHandle.
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

void draw_titled_group_box(DialogPtr dialog, int16_t item) {
  const Rect box = dialog_item_rect(dialog, item);
  draw_group_box(dialog, &box, item);
}

}  // namespace

bool control_on(DialogPtr dialog, int16_t item) { return GetControlValue(control(dialog, item)) != 0; }
void set_control_on(DialogPtr dialog, int16_t item, bool on) { SetControlValue(control(dialog, item), on ? 1 : 0); }

void install_group_box(DialogPtr dialog, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  // The item keeps its kind and rectangle; only its handle is replaced, by the drawing procedure.
  SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_titled_group_box), &box);
  HideDialogItem(dialog, int16_t(item + 1));
}

void select_field_of_label(DialogPtr dialog, int16_t hit, std::span<const label_field> labels) {
  for (const label_field& label : labels)
    if (label.label == hit) SelectDialogItemText(dialog, label.field, 0, 32767);
}
