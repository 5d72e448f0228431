#include "effects/effect_dialog.h"

#include <cstring>

#include "effects/effect_neighbours.h"
#include "floaters/floater_neighbours.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t ok_item = 1, cancel_item = 2;
constexpr int16_t message_no_memory = 11;

// The dialog that runs now, for the preview item's drawing procedure.
const effect_dialog* running = nullptr;
bool running_through_mask = false;

void draw_effect_preview(DialogPtr, int16_t) {
  if (running == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  if (running->preview != nullptr)
    running->preview(running_through_mask);
  else
    preview_effect_rows(running_through_mask, running->kernel());
  SetCursor(&arrow_cursor);
  draw_preview();
}

void close_effect_dialog(const effect_dialog& effect, DialogPtr dialog) {
  dispose_preview();
  if (effect.dispose != nullptr) effect.dispose(dialog);
  DisposeDialog(dialog);
  running = nullptr;
}

}  // namespace

bool run_effect_dialog(const effect_dialog& effect, const effect_target& target) {
  SetCursor(&arrow_cursor);
  Ptr kept = NewPtr(Size(effect.settings_size));
  if (kept == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  std::memcpy(kept, effect.settings, effect.settings_size);
  DialogPtr dialog = new_dialog_centred_half(effect.dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    DisposePtr(kept);
    return false;
  }
  SetPort(dialog);
  running = &effect;
  running_through_mask = target.through_mask;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, effect.preview_item, &kind, &handle, &box);
  SetDialogItem(dialog, effect.preview_item, kind, reinterpret_cast<Handle>(draw_effect_preview), &box);
  const bool installed = effect.install == nullptr || effect.install(dialog);
  if (!installed || !begin_preview(dialog, target.image, &target.rect, &box)) {
    if (!installed) report_error(message_no_memory);
    close_effect_dialog(effect, dialog);
    DisposePtr(kept);
    return false;
  }
  ShowWindow(dialog);
  draw_default_ring(dialog);
  effect_hooks.disable_menu_bar();
  int16_t hit = 0;
  for (;;) {
    ModalDialog(preview_dialog_filter, &hit);
    if (hit == cancel_item || (hit == ok_item && !preview.busy)) break;
    if (hit == ok_item) continue;
    if (hit != effect.preview_item && effect.item_hit != nullptr && effect.item_hit(dialog, hit))
      invalidate_preview();
  }
  if (hit == cancel_item) std::memcpy(effect.settings, kept, effect.settings_size);
  DisposePtr(kept);
  close_effect_dialog(effect, dialog);
  if (target.document->window != nullptr) SetPort(static_cast<WindowPtr>(target.document->window));
  // The menus come back whether or not the effect goes on.
  adjust_menus_now();
  return hit == ok_item;
}
