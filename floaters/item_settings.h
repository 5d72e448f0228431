// The settings of one layer item (dialog 128): its name, the top-left of its bounds, its note
// text and three option bits; reached by a double click in the object list and by Return or
// Enter in the document window.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The option bits of a layer item's flags that the dialog edits: the check box, and the choice
// among three that it enables.
enum : uint32_t {
  item_option = 0x400,
  item_choice_1 = 0x800,
  item_choice_2 = 0x1000,
  item_choice_3 = 0x2000,
};

// The dialog on the item: true on OK with the new top and left, name (a length-prefixed buffer
// that comes in with the old name) and note (empty when none was typed). The option bits are
// stored in the item at once.
bool item_settings_dialog(cruiser* item, int16_t* top, int16_t* left, unsigned char* name, unsigned char* note);
// The dialog and its result applied to the item, which becomes current: renamed and moved in
// one undo step (kind 17), a typed note replacing its note text.
void edit_item_settings(cruiser* item);
// Return and Enter in a document window without a pending line: the selected friskets switched
// on or off when no item floats, else the settings of a current image item or group.
void item_settings_key(image_record* document);
