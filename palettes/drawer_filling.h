// Filling a drawer from its library: one thing for each item, in the library's order, and the
// front row as the palette places kept it (or the first items when that record does not fit the
// library any more). What the libraries' attach procedures share.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "palettes/palette_records.h"

// The picture id of a thing's icon that its library keeps: the palette neither loads it from its
// resources (as a picture id from 0 up) nor frees it (as a picture of its own, id -1).
constexpr int16_t library_icon_id = -2;

// An item of the library as its drawer shows it: its name, its icon (a pic that the library
// keeps for as long as the drawer shows it), and the reference the library finds it by.
struct drawer_item {
  const unsigned char* name;
  Handle icon;
  uint8_t library_ref[8];
};

// Empties the drawer and makes its things from the items; the front-row buttons of the page
// (or of the open drawer's state) show the things in front. `saved` is the palette places'
// record of the front row (layout_front_slot entries), or none. Returns the thing to choose:
// the one chosen when the places were kept, else the first in front; none for an empty library.
thing_record* fill_drawer_things(drawer_record* drawer, palette_record* palette, state_record* state,
                                 const void* saved, std::span<const drawer_item> items);

// The thing of the drawer whose name is the one given, or none.
thing_record* drawer_thing_named(drawer_record* drawer, ConstStr255Param name);

template <class Reference>
void set_item_reference(drawer_item* item, const Reference& reference) {
  static_assert(sizeof(Reference) <= sizeof item->library_ref);
  std::memcpy(item->library_ref, &reference, sizeof reference);
}
template <class Reference>
Reference thing_reference(const thing_record* thing) {
  static_assert(sizeof(Reference) <= sizeof thing->library_ref);
  Reference reference;
  std::memcpy(&reference, thing->library_ref, sizeof reference);
  return reference;
}
