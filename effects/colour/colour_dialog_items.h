// What the colour dialogs share: their sliders listed as tables, the effect-source pop-up with
// the choices the document offers, and the key colour picked in the document while the dialog
// is open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/dialog_popups.h"
#include "shell/sliders.h"
#include "toolbox/events/events.h"

struct dialog_slider_entry {
  int16_t item;
  int16_t title;  // item of string list 2
  Fixed minimum;
  Fixed maximum;
  Fixed step;
  slider_change_proc change;  // none: the dialog reads the value after tracking
};

// The sliders of the entries, titled in one column as wide as the widest of title_items,
// with percent texts; values[i] is the value of entry i. False when memory is short.
bool install_slider_table(DialogPtr dialog, const dialog_slider_entry* entries, size_t count, Fixed* values,
                          const int16_t* title_items, size_t title_count);
// The slider of item, or none.
dialog_slider* slider_of_item(int16_t item);
// Follows a click on the item's slider; false when the item is no slider.
bool track_slider_item(int16_t item);
void set_slider_of_item(int16_t item, Fixed value);

// The five-item source pop-up, or the four-item one without the uniform source (its clone item
// only with a clone source, its mask item only with active friskets or a changed mask) over
// value.
void install_source_popup(dialog_popup* popup, DialogPtr dialog, int16_t dialog_id, int16_t popup_item,
                          int16_t label_item, int16_t menu_id, int16_t* value, bool four_items = false);
// Everything the items took, before the dialog goes.
void dispose_colour_dialog_items(DialogPtr dialog);

// A 16.16 slider value from a stored setting, and back.
inline Fixed slider_value_of(double value) { return Fixed(value * 65536.0 + (value < 0 ? -0.5 : 0.5)); }
inline double setting_of(Fixed value) { return value / 65536.0; }

// A click in the content of the current document window: the composite colour under it
// becomes the key colour and the primary colour. False for any other click.
bool pick_key_colour_in_document(const EventRecord* event, uint32_t* key_colour);
// The colour becomes the primary colour, and what shows it is redrawn.
void make_primary_colour(uint32_t rgb);
