// The option flags (dialog 53): the memory options of the preferences record.
#include "imagestore/tiles/tile_store.h"
#include "shell/dialog_helpers.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"

namespace {

// Item 1 is OK and item 2 is Cancel. Items 3 and 4 are radio buttons for one bit. Items 5 to 7 are
// check boxes that map in order onto checked_flags.
constexpr int16_t option_dialog_id = 53;
enum : int16_t { ok_item = 1, cancel_item = 2, full_pool_item = 3, half_pool_item = 4, first_check_item = 5 };
// The check boxes 5, 6 and 7 in order.
constexpr uint16_t checked_flags[3] = {option_flag_1, option_flag_2, porting_option_flag};

ControlHandle control(DialogPtr dialog, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  return reinterpret_cast<ControlHandle>(handle);
}

// Items 3 and 4 show the half-pool bit as a pair, so exactly one is on. Each check box shows its
// own bit.
void show_flags(DialogPtr dialog, uint16_t flags) {
  SetControlValue(control(dialog, full_pool_item), (flags & half_tile_pool_flag) == 0);
  SetControlValue(control(dialog, half_pool_item), (flags & half_tile_pool_flag) != 0);
  for (int16_t i = 0; i < 3; ++i)
    SetControlValue(control(dialog, int16_t(first_check_item + i)), (flags & checked_flags[i]) != 0);
}

}  // namespace

// The XOR sees whether the half-pool bit changed, so the tile pool is resized only then. The whole
// preferences record is written as "PTRP" 2 only while a preferences file is open (number 0 or
// above).
void apply_memory_flags(uint16_t old_flags, uint16_t new_flags) {
  set_pref_u16_le(pref_memory_flags, new_flags);
  if ((old_flags ^ new_flags) & half_tile_pool_flag) set_tile_pool_halved((new_flags & half_tile_pool_flag) != 0);
  if (preferences_file >= 0)
    replace_settings_resource(preferences_file, four_cc("PTRP"), 2, preferences, preferences_size);
}

void option_flags_dialog() {
  DialogPtr dialog = show_centred_dialog(option_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return;
  // The flags from before the dialog are kept, so Cancel leaves the record alone and
  // apply_memory_flags can tell what changed.
  const uint16_t old_flags = pref_u16_le(pref_memory_flags);
  uint16_t flags = old_flags;
  show_flags(dialog, flags);
  int16_t hit = 0;
  while (hit != ok_item && hit != cancel_item) {
    ModalDialog(nullptr, &hit);
    if (hit == full_pool_item) flags = uint16_t(flags & ~half_tile_pool_flag);
    if (hit == half_pool_item) flags = uint16_t(flags | half_tile_pool_flag);
    // A check box flips its bit. For example, a hit on item 6 toggles option_flag_2 (0x04).
    if (hit >= first_check_item && hit < first_check_item + 3) flags ^= checked_flags[hit - first_check_item];
    show_flags(dialog, flags);
  }
  DisposeDialog(dialog);
  // Flags are applied only after the dialog is gone. Cancel drops every change.
  if (hit == ok_item) apply_memory_flags(old_flags, flags);
}
