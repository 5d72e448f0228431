// The dialog's item list (its layout is told in toolbox/dialogs.h): reading and writing an
// item's fields, and the list made from the resource form.
#pragma once

#include <string>

#include "toolbox/dialogs.h"

struct dialog_item {
  Handle handle;
  Rect box;
  uint8_t type;
  std::string data;  // the text of a text item, or the resource id of a control, icon or picture
};

inline DialogPeek dialog_peek(DialogPtr dialog) { return reinterpret_cast<DialogPeek>(dialog); }

int16_t item_count(Handle items);
// Items from 1; false when out of range.
bool read_item(Handle items, int16_t item, dialog_item* out);
// The handle, rectangle and type; the data stays.
void write_item(Handle items, int16_t item, Handle handle, const Rect& box, uint8_t type);
// The list from a 'DITL' resource's bytes: none when the list is damaged or memory is short.
Handle items_from_resource(const uint8_t* data, size_t size);
// The resource id in an item's data (2 bytes, big-endian), 0 when missing.
int16_t item_resource_id(const dialog_item& item);
// The first shown item whose rectangle holds the point, or 0.
int16_t item_at(Handle items, Point pt);
inline uint8_t item_kind(uint8_t type) { return type & ~itemDisable; }
inline bool item_enabled(uint8_t type) { return !(type & itemDisable); }
inline bool item_shown(const Rect& box) { return box.left < hidden_item_offset / 2; }
