// The modal loop every effect with a dialog runs before its rows: the effect's items installed
// from its stored settings, a live before/after preview of the target, OK and Cancel (Return
// or Enter, Escape). Cancel puts the stored settings back as they were. What the dialog does
// not claim goes on to the program's dialog filter, so that the other windows redraw (a tonal
// dialog previews on the document itself) and the palettes keep working.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect_frame.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"

struct effect_dialog {
  int16_t dialog_id;
  int16_t preview_item;  // the user item the preview box fills; 0: none, the view is the preview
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
  // A click outside the dialog, before the program's filter sees it (an effect picks its key
  // colour in the document); true when a setting changed. Unset: the filter alone has it.
  bool (*outside_click)(DialogPtr dialog, const EventRecord* event) = nullptr;
  // The cursor while the mouse rests over the dialog, at the point in its coordinates; true
  // when the effect set one. Unset, or false: the hand over the preview, the arrow elsewhere.
  bool (*rest_cursor)(DialogPtr dialog, Point where) = nullptr;
  // Between events: the dialog follows a setting changed outside it (a palette click passed on
  // to the program); true when the preview must be recomputed. Unset: nothing is followed.
  bool (*follow_settings)(DialogPtr dialog) = nullptr;
  // A key other than Return, Enter and Escape (Backspace removes a light); true when a setting
  // changed. Unset: such keys do nothing.
  bool (*key)(DialogPtr dialog, const EventRecord* event) = nullptr;
  // OK is refused (the dialog goes on) while this answers false; unset: OK is always taken.
  bool (*ok_allowed)(DialogPtr dialog) = nullptr;
  // A target that edits its mask is previewed as the grey of its mask bytes.
  bool mask_shown_grey = false;
};

// Recomputes the running dialog's preview box and draws it at once: a slider's live change.
void preview_effect_now();

// Runs the dialog over the target; true when the user chose OK, with the settings stored.
// False when it was cancelled or could not be opened.
bool run_effect_dialog(const effect_dialog& dialog, const effect_target& target);
