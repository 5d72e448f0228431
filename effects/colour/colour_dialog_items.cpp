/*
 * Provides the slider, pop-up and key-colour helpers that the colour dialogs share.
 * install_slider_table records each slider with its item number in a file-level array of at most
 * nine entries. slider_of_item, track_slider_item and set_slider_of_item look sliders up in that
 * array. dispose_colour_dialog_items empties the array, so each dialog must call it before the
 * next dialog installs its own sliders. Key-colour picking turns a click into an image point,
 * reads the composite pixel there and makes that colour the primary colour.
 */
#include "effects/colour/colour_dialog_items.h"

#include "brush/clone_source.h"
#include "effects/colour/colour_adjustment.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/colour_forms.h"
#include "imagestore/view/view_transform.h"
#include "materials/current_colours.h"
#include "materials/paper_dialog_items.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t slider_titles = 2;
constexpr int16_t title_font = 3, title_size = 9;
constexpr int16_t mask_source_item = 3, clone_source_item = 5;
constexpr size_t most_sliders = 9;

struct installed_slider {
  int16_t item;
  dialog_slider* slider;
};
// State shared by every colour dialog; table entries past most_sliders are never installed and
// never recorded.
installed_slider installed[most_sliders] = {};

}  // namespace

bool install_slider_table(DialogPtr dialog, const dialog_slider_entry* entries, size_t count, Fixed* values,
                          const int16_t* title_items, size_t title_count) {
  // Reset before any title is measured, so the title column is sized only from this dialog's
  // title_items.
  widest_slider_title = 0;
  for (size_t i = 0; i < title_count; ++i) measure_slider_title(slider_titles, title_items[i], title_font, title_size);
  for (size_t i = 0; i < count && i < most_sliders; ++i) {
    const dialog_slider_entry& e = entries[i];
    dialog_slider* slider = install_item_slider(dialog, e.item, e.title, e.minimum, e.maximum, &values[i], e.step,
                                                format_slider_percent, e.change);
    // Returns at the first failure; sliders installed before it stay recorded until
    // dispose_colour_dialog_items runs.
    if (slider == nullptr) return false;
    installed[i] = {e.item, slider};
  }
  return true;
}

dialog_slider* slider_of_item(int16_t item) {
  // Empty slots are skipped, so a cleared entry whose item is 0 never matches.
  for (const installed_slider& each : installed)
    if (each.slider != nullptr && each.item == item) return each.slider;
  return nullptr;
}

bool track_slider_item(int16_t item) {
  dialog_slider* slider = slider_of_item(item);
  if (slider == nullptr) return false;
  track_item_slider(slider);
  return true;
}

void set_slider_of_item(int16_t item, Fixed value) {
  if (dialog_slider* slider = slider_of_item(item)) set_slider_value(slider, value);
}

void install_source_popup(dialog_popup* popup, DialogPtr dialog, int16_t dialog_id, int16_t popup_item,
                          int16_t label_item, int16_t menu_id, int16_t* value, bool four_items) {
  // The four-item menu has no uniform item at the top, so each later item number is one lower. For
  // example, mask becomes 2 and clone becomes 4.
  const int16_t first_shift = four_items ? 1 : 0;
  install_dialog_popup(popup, dialog, dialog_id, popup_item, label_item, menu_id, nullptr, value, nullptr, true);
  // With no menu, there is nothing to disable.
  if (popup->menu == nullptr) return;
  if (clone_source_image == nullptr) DisableItem(popup->menu, int16_t(clone_source_item - first_shift));
  // current_document is checked first because mask_source_offered reads the document.
  if (current_document == nullptr || !mask_source_offered(current_document))
    DisableItem(popup->menu, int16_t(mask_source_item - first_shift));
}

void dispose_colour_dialog_items(DialogPtr dialog) {
  dispose_dialog_popups(dialog);
  dispose_item_sliders(dialog);
  // Cleared so that the next dialog cannot find sliders of a dialog that has been disposed.
  for (installed_slider& each : installed) each = {};
}

bool pick_key_colour_in_document(const EventRecord* event, uint32_t* key_colour) {
  image_record* document = current_document;
  WindowPtr window = nullptr;
  // Only clicks in the content of the current document's own window pick a colour.
  if (document == nullptr || FindWindow(event->where, &window) != inContent || window != document->window)
    return false;
  if (CursHandle dropper = GetCursor(dropper_cursor)) SetCursor(*dropper);
  GrafPtr saved;
  // GlobalToLocal converts through the current port, so the window's port is set for the call and
  // the caller's port is then restored.
  GetPort(&saved);
  SetPort(window);
  Point local = event->where, at;
  GlobalToLocal(&local);
  SetPort(saved);
  window_point_to_image_point(document, &local, &at);
  // Points outside the image are rejected, such as a click in the window beyond the image edge.
  if (at.h < 0 || at.v < 0 || at.h >= document->width || at.v >= document->height) return false;
  *key_colour = composite_pixel_at(document, at.h, at.v) & 0x00FFFFFFu;
  make_primary_colour(*key_colour);
  return true;
}

void make_primary_colour(uint32_t rgb) {
  current_colors.primary = current_colors.primary_edit = rgb;
  current_colors.primary_hls = rgb_to_hls(rgb);
  // The full colour_changed runs only when the primary colour is the chosen one; otherwise only
  // the swatches are redrawn.
  if (primary_is_chosen()) color_changed();
  else redraw_color_swatches(true, false);
}
