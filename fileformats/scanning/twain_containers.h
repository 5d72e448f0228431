// Capability containers in movable memory: one value, or an enumeration of items, each item of
// the width its type gives.
#pragma once

#include "platform/twain/twain.h"

// The width of an item of the type: 1, 2 or 4 bytes (2 for a type not listed).
Size twain_item_size(TW_UINT16 item_type);
// Fills in the capability with a new container; false when memory is short.
bool twain_build_onevalue(TW_CAPABILITY* capability, TW_UINT16 item_type, TW_UINT32 value);
struct twain_enumeration_header {
  TW_UINT16 item_type;
  TW_UINT32 count;
  TW_UINT32 current_index;
  TW_UINT32 default_index;
};
bool twain_build_enumeration(TW_CAPABILITY* capability, const twain_enumeration_header& header,
                             const TW_UINT32* items);
void twain_free_container(TW_CAPABILITY* capability);
