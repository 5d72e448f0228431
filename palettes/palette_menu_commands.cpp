#include "palettes/palette_menu_commands.h"

#include "palettes/arrange_palettes.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

// Arrange Palettes needs palettes to arrange.
bool has_palettes() { return palette_ring_made() && palette_ring.next != &palette_ring; }
void arrange_palettes_command(int16_t, EventModifiers) { arrange_palettes(); }

// Window items 10 to 13 show or hide the floating window that has the item.
floating_window_object* window_of_item(int16_t item) {
  for (window_object* at = window_object_ring ? window_object_ring->next : nullptr; at && at != window_object_ring;
       at = at->next)
    if (is_kind_of(at, floating_window_class) && static_cast<floating_window_object*>(at)->menu_item == item)
      return static_cast<floating_window_object*>(at);
  return nullptr;
}
template <int16_t item>
bool has_window_of_item() {
  return window_of_item(item) != nullptr;
}
void toggle_window_of_item(int16_t item, EventModifiers) {
  if (floating_window_object* object = window_of_item(item)) object->toggle(object);
}

constexpr menu_command_entry commands[] = {
    {window_menu, 2, 2, has_palettes, arrange_palettes_command},
    {window_menu, 10, 10, has_window_of_item<10>, toggle_window_of_item},
    {window_menu, 11, 11, has_window_of_item<11>, toggle_window_of_item},
    {window_menu, 12, 12, has_window_of_item<12>, toggle_window_of_item},
    {window_menu, 13, 13, has_window_of_item<13>, toggle_window_of_item},
};

}  // namespace

void register_palette_menu_commands() { register_menu_commands(commands); }
