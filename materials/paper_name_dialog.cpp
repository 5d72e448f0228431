/*
 * Runs dialog 98, the name field plus one slider over item 4 for the cross-fade width. The slider
 * works on a 16.16 copy of the fade, which is rounded back into *fade only when the dialog is
 * confirmed. The sliders are disposed before the dialog that holds them.
 */
#include "materials/paper_name_dialog.h"

#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/name_dialog.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t fade_item = 4;
constexpr int16_t fade_title = 66;  // string list 2
constexpr int16_t title_font = 3, title_size = 9;
constexpr Fixed most_fade = 100 << 16, fade_step = 1 << 16;

}  // namespace

bool paper_name_dialog(StringPtr name, int16_t* fade) {
  DialogPtr dialog = new_dialog_centred_half(paper_name_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  SetPort(dialog);
  set_name_item(dialog, name);
  Fixed width = Fixed(*fade) << 16;
  // The widest title is reset so the slider lines up only with this dialog's titles.
  widest_slider_title = 0;
  measure_slider_title(2, fade_title, title_font, title_size);
  dialog_slider* slider =
      install_item_slider(dialog, fade_item, fade_title, 0, most_fade, &width, fade_step, format_two_decimals, nullptr);
  if (slider == nullptr) {
    DisposeDialog(dialog);
    return false;
  }
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  const bool confirmed = run_name_dialog(dialog, name, [slider](int16_t hit) {
    if (hit == fade_item) track_item_slider(slider);
  });
  // Rounds to the nearest pixel: 50.5 (0x00328000) plus one half becomes 51.
  if (confirmed) *fade = int16_t((width + 32768) >> 16);
  dispose_item_sliders(dialog);
  DisposeDialog(dialog);
  return confirmed;
}
