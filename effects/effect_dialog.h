// The modal loop every effect with a dialog runs before its rows: the effect's items installed
// from its stored settings, a live before/after preview of the target, OK and Cancel (Return
// or Enter, Escape). Cancel puts the stored settings back as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect_frame.h"
#include "toolbox/dialogs.h"

struct effect_dialog {
  int16_t dialog_id;
  int16_t preview_item;  // the user item the preview box fills
  // Installs the effect's own items (sliders, pop-ups, swatches) from the stored settings;
  // false when memory is short.
  bool (*install)(DialogPtr dialog);
  // An item other than OK, Cancel and the preview was hit; true when a setting changed.
  bool (*item_hit)(DialogPtr dialog, int16_t item);
  // The kernel over the settings as they stand.
  effect_kernel (*kernel)();
  // Frees what install made; before the dialog is disposed.
  void (*dispose)(DialogPtr dialog);
  // The stored settings, put back as they were when the user cancels.
  void* settings;
  size_t settings_size;
  // Effects that are not a row kernel fill the preview box themselves (the kernel is then not
  // asked for); one that cannot sets the box busy, and OK is refused while it is.
  void (*preview)(bool through_mask) = nullptr;
};

// Runs the dialog over the target; true when the user chose OK, with the settings stored.
// False when it was cancelled or could not be opened.
bool run_effect_dialog(const effect_dialog& dialog, const effect_target& target);
