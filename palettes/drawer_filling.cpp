// Filling a drawer from its library's items, and the front row the palette places recorded.
#include "palettes/drawer_filling.h"

#include <algorithm>
#include <set>

#include "palettes/control_tables.h"
#include "palettes/palette_places.h"
#include "palettes/palette_repaint.h"
#include "palettes/record_walks.h"
#include "shell/pstrings.h"
#include "shell/rings.h"
#include "toolbox/memory.h"

namespace {

// Longer item names are cut to this many characters.
constexpr uint8_t longest_thing_name = 31;

// The front-row buttons that show the drawer's things: the radio icons of its front group.
template <class Visit>
void each_front_button(drawer_record* drawer, palette_record* palette, state_record* state, Visit visit) {
  // Buttons come from the given state's objects, or from the palette's own when the state is null.
  // None are visited when the drawer has no front group.
  const record_ring& objects = state != nullptr ? state->objects : palette->objects;
  for_each_record<palette_object>(objects, [&](palette_object* object) {
    if (object->kind == kind_radio_button_icon && drawer->front_group != nullptr &&
        object->radio_button_icon.group == drawer->front_group)
      visit(object);
  });
}

// Frees every thing and blanks every front button, leaving the front group with no value and no
// chosen button.
void empty_drawer(drawer_record* drawer, palette_record* palette, state_record* state) {
  // A ring that was never set up has null links; it is initialized so the walk and later appends
  // work.
  if (drawer->things.head.next == nullptr) ring_init(&drawer->things.head);
  for_each_record<thing_record>(drawer->things, [](thing_record* thing) {
    ring_remove(&thing->links);
    DisposePtr(Ptr(thing));
  });
  drawer->things.count = 0;
  each_front_button(drawer, palette, state, [](palette_object* button) {
    auto& k = button->radio_button_icon;
    k.picture = {nullptr, -1};
    k.selected = 0;
    k.raised = 1;
    button->flags &= ~object_pin_mark;
  });
  if (drawer->front_group != nullptr) {
    drawer->front_group->value = -1;
    drawer->front_group->chosen = nullptr;
  }
}

// The places' record of the front row fits the library: every entry within the row names an
// item, none twice, and one is the chosen one. Its slots then, else none.
const layout_front_slot* fitting_front_row(const void* saved, int16_t front_slots, int16_t item_count) {
  // Only entries the row and the library can both use are checked. With 4 front slots and 3 items,
  // 3 entries are checked: things {2, 3, 1} with one chosen fit, while {2, 2, 1}, {4, 1, 2} or a
  // row with nothing chosen gives null.
  if (saved == nullptr) return nullptr;
  const auto* slots = static_cast<const layout_front_slot*>(saved);
  const int16_t entries = std::min<int16_t>({front_slots, layout_front_slots, item_count});
  std::set<int16_t> seen;
  bool chosen = false;
  for (int16_t k = 0; k < entries; ++k) {
    if (slots[k].thing < 1 || slots[k].thing > item_count || !seen.insert(slots[k].thing).second) return nullptr;
    chosen = chosen || slots[k].chosen != 0;
  }
  return chosen ? slots : nullptr;
}

// Things are numbered from 1, start with an age equal to their number, and have no front slot
// until one is given. Null when the allocation fails.
thing_record* new_thing(drawer_record* drawer, int16_t number, const drawer_item& item) {
  auto* thing = reinterpret_cast<thing_record*>(NewPtrClear(sizeof(thing_record)));
  if (thing == nullptr) return nullptr;
  thing->drawer_number = drawer->number;
  thing->number = number;
  thing->age = number;
  thing->front_slot = -1;
  thing->picture = {item.icon, library_icon_id};
  std::copy(std::begin(item.library_ref), std::end(item.library_ref), thing->library_ref);
  // Names are Pascal strings: the length byte comes first and is capped before the characters are
  // copied.
  const uint8_t length = std::min(item.name[0], longest_thing_name);
  thing->name[0] = length;
  std::copy(item.name + 1, item.name + 1 + length, thing->name + 1);
  thing->drawer = drawer;
  append_record(drawer->things, &thing->links);
  return thing;
}

}  // namespace

// Empties the drawer, then makes one thing per item in order. Without a fitting saved row, the
// first front_slots things take slots 0, 1 and so on; with one, each thing takes the slot whose
// entry names it, with its pin and choice. Returns the chosen thing, or null.
thing_record* fill_drawer_things(drawer_record* drawer, palette_record* palette, state_record* state,
                                 const void* saved, std::span<const drawer_item> items) {
  empty_drawer(drawer, palette, state);
  // Item counts beyond the int16_t range are capped.
  const int16_t count = int16_t(std::min<size_t>(items.size(), 32767));
  const layout_front_slot* row = fitting_front_row(saved, drawer->front_slots, count);
  thing_record* chosen = nullptr;
  thing_record* first_in_front = nullptr;
  for (int16_t i = 0; i < count; ++i) {
    thing_record* thing = new_thing(drawer, int16_t(i + 1), items[size_t(i)]);
    // A failed allocation stops the fill, and later items get no thing.
    if (thing == nullptr) break;
    int16_t slot = -1;
    if (row == nullptr) {
      if (i < drawer->front_slots) slot = i;
    } else {
      for (int16_t k = 0; k < std::min<int16_t>(drawer->front_slots, layout_front_slots); ++k)
        if (row[k].thing == thing->number) {
          slot = k;
          thing->pinned = row[k].pinned != 0;
          if (row[k].chosen) chosen = thing;
        }
    }
    if (slot < 0) continue;
    thing->front = 1;
    thing->front_slot = slot;
    if (slot == 0) first_in_front = thing;
  }
  // With no saved choice, the thing in slot 0 is chosen.
  if (chosen == nullptr) chosen = first_in_front;
  // Each front thing shows in the button of its slot.
  each_front_button(drawer, palette, state, [&](palette_object* button) {
    auto& k = button->radio_button_icon;
    // A button's value is the slot it shows.
    thing_record* shown = find_record<thing_record>(
        drawer->things, [&](const thing_record* t) { return t->front && t->front_slot == k.value; });
    if (shown != nullptr) {
      k.picture = shown->picture;
      shown->front_object = button;
      shown->front_rect = button->hit_rect;
      if (shown->pinned) button->flags |= object_pin_mark;
      if (shown == chosen) {
        k.selected = 1;
        k.raised = 0;
        drawer->front_group->value = k.value;
        drawer->front_group->chosen = button;
      }
    }
    // Only buttons on the state the palette currently shows, in a palette that has a window, are
    // repainted.
    if (palette->window != nullptr && button->state_number == palette->current_state)
      repaint_palette_rect(palette, &button->draw_rect);
  });
  // The selection is recorded only for drawer numbers inside the table.
  if (chosen != nullptr && drawer->number >= 0 && drawer->number < drawer_slots)
    palette_tables.drawer_selection[drawer->number] = chosen->number;
  return chosen;
}

// Returns the first thing whose name matches, or null.
thing_record* drawer_thing_named(drawer_record* drawer, ConstStr255Param name) {
  return find_record<thing_record>(drawer->things,
                                   [name](const thing_record* t) { return equal_pstring(t->name, name); });
}
