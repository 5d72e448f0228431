/*
 * Links each slider of the open paper dialogs to its dialog and item in a table of 12 entries,
 * because a user item's drawing procedure receives only the dialog and item number. Installing a
 * slider claims a free entry and places the track after the widest measured title. It then creates
 * the slider and redirects the item's drawing to draw_item_slider. widest_slider_title must be set
 * before installing, and dispose_item_sliders frees a dialog's entries.
 */
#include "materials/paper_dialog_items.h"

#include <cstdio>
#include <cstring>

#include "shell/dialog_helpers.h"
#include "toolbox/controls.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t slider_titles_list = 2;
constexpr int16_t value_text_width = 44;
// Room between the widest title and the track's left step button.
constexpr int16_t title_gap = 6;

// The sliders of the open paper dialogs, by dialog and item, so that the item's drawing
// procedure finds its slider.
struct item_slider {
  DialogPtr dialog;
  int16_t item;
  dialog_slider* slider;
};
constexpr int most_item_sliders = 12;  // Adjust Selected Colours shows nine
item_slider item_sliders[most_item_sliders];

void draw_item_slider(DialogPtr dialog, int16_t item) {
  for (const item_slider& entry : item_sliders)
    if (entry.dialog == dialog && entry.item == item) {
      // The update erased the value text too: it is written again.
      entry.slider->last_shown = entry.slider->minimum - 1;
      // Resetting last_shown below the minimum ensures the value text differs from what was last
      // shown.
      sync_slider_thumb(entry.slider);
    }
}

}  // namespace

dialog_slider* install_item_slider(DialogPtr dialog, int16_t item, int16_t title_item, Fixed minimum, Fixed maximum,
                                   Fixed* value, Fixed step, slider_formatter formatter, slider_change_proc change) {
  item_slider* free_entry = nullptr;
  // The last free entry found is used. When all 12 entries are taken, nothing is created.
  for (item_slider& entry : item_sliders)
    if (entry.slider == nullptr) free_entry = &entry;
  if (free_entry == nullptr) return nullptr;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  Str255 title;
  GetIndString(title, slider_titles_list, title_item);
  char title_text[max_slider_title + 1] = {};
  // The title is clipped to max_slider_title characters and stays zero-terminated, because the
  // zeroed array is one byte longer.
  std::memcpy(title_text, title + 1, std::min<size_t>(title[0], max_slider_title));
  // The track starts the widest title's width plus 6 pixels in, leaving 44 pixels for the value
  // text.
  const Rect track = slider_rect_from_item(&box, int16_t(widest_slider_title + title_gap), value_text_width);
  dialog_slider* slider = new_slider(&track, minimum, maximum, value, dialog, change, title_text, formatter, step);
  // A failed slider leaves the entry free.
  if (slider == nullptr) return nullptr;
  *free_entry = {dialog, item, slider};
  SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_item_slider), &box);
  return slider;
}

void track_item_slider(dialog_slider* slider) {
  Point where;
  GetMouse(&where);
  track_slider(slider, where);
}

void dispose_item_sliders(DialogPtr dialog) {
  // Entries of other dialogs are left alone; a zeroed entry has no slider and counts as free.
  for (item_slider& entry : item_sliders)
    if (entry.dialog == dialog) {
      dispose_slider(entry.slider);
      entry = {};
    }
}

void format_two_decimals(Fixed value, unsigned char* text) {
  char digits[32];
  // For example, 5.0 gives "5.00" and 100.0 gives "100.00", a length byte of 6.
  const int length = std::snprintf(digits, sizeof digits, "%4.2f", value / 65536.0);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, digits, size_t(length));
}
