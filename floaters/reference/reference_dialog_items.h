// Items of the reference floaters' two dialogs: check boxes and radio buttons, group boxes
// titled by the item after them, and labels that put the insertion point into their field.
#pragma once

#include <cstdint>
#include <span>

#include "toolbox/dialogs.h"

bool control_on(DialogPtr dialog, int16_t item);
void set_control_on(DialogPtr dialog, int16_t item, bool on);
// The item draws as a group box titled by the next item, which is hidden.
void install_group_box(DialogPtr dialog, int16_t item);

struct label_field {
  int16_t label, field;
};
// When the hit item is a label of the table, its field's text is selected.
void select_field_of_label(DialogPtr dialog, int16_t hit, std::span<const label_field> labels);
