/*
 * Builds capability containers in relocatable memory allocated cleared through NewHandleClear:
 * either a one-value container, or an enumeration whose header fields are set and whose items
 * follow one after another. twain_item_size gives each item's width, and put_item writes a 32-bit
 * value narrowed to that width. twain_free_container releases the container a build placed in the
 * capability and clears the handle, so a second call does nothing.
 */
#include "fileformats/scanning/twain_containers.h"

#include <cstddef>
#include <cstring>

#include "toolbox/memory.h"

namespace {

// Writes the low bytes of value in the machine's own order: one byte, all four, or, for every
// other width, the value cast to 16 bits.
void put_item(TW_UINT8* at, TW_UINT16 item_type, TW_UINT32 value) {
  switch (twain_item_size(item_type)) {
    case 1: *at = TW_UINT8(value); break;
    case 4: std::memcpy(at, &value, 4); break;
    default: {
      const auto narrow = uint16_t(value);
      std::memcpy(at, &narrow, 2);
    }
  }
}

}  // namespace

Size twain_item_size(TW_UINT16 item_type) {
  switch (item_type) {
    case TWTY_INT8:
    case TWTY_UINT8: return 1;
    case TWTY_INT32:
    case TWTY_UINT32: return 4;
    default: return 2;
  }
}

bool twain_build_onevalue(TW_CAPABILITY* capability, TW_UINT16 item_type, TW_UINT32 value) {
  capability->ConType = TWON_ONEVALUE;
  capability->hContainer = NewHandleClear(sizeof(TW_ONEVALUE));
  if (!capability->hContainer) return false;
  auto* body = reinterpret_cast<TW_UINT8*>(*capability->hContainer);
  // ItemType goes at the start of the container and the item at Item's offset; the cleared handle
  // leaves any bytes the item does not fill at zero.
  std::memcpy(body, &item_type, sizeof item_type);
  put_item(body + offsetof(TW_ONEVALUE, Item), item_type, value);
  return true;
}

bool twain_build_enumeration(TW_CAPABILITY* capability, const twain_enumeration_header& header,
                             const TW_UINT32* items) {
  capability->ConType = TWON_ENUMERATION;
  const Size width = twain_item_size(header.item_type);
  // Room for the header plus count items of width bytes each; e.g. two TWTY_UINT16 items add 4
  // bytes to the header size.
  capability->hContainer = NewHandleClear(tw_enumeration_header_size + Size(header.count) * width + 1);
  if (!capability->hContainer) return false;
  auto* list = reinterpret_cast<TW_ENUMERATION*>(*capability->hContainer);
  list->ItemType = header.item_type;
  list->NumItems = header.count;
  list->CurrentIndex = header.current_index;
  list->DefaultIndex = header.default_index;
  // Item i starts i times the width into ItemList, so the items are packed with no padding between
  // them.
  for (TW_UINT32 i = 0; i < header.count; ++i) put_item(list->ItemList + i * width, header.item_type, items[i]);
  return true;
}

void twain_free_container(TW_CAPABILITY* capability) {
  if (capability->hContainer) DisposeHandle(capability->hContainer);
  capability->hContainer = nullptr;
}
