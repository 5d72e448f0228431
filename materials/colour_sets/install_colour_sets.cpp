/*
 * Registers the colour-set items of the Colour menu and reads the colour set named in the
 * preferences at start-up. Each command entry pairs an item with an enable test and a handler. The
 * handlers ignore the item number and modifiers they receive and call the matching colour-set
 * routine. The convert item has no enable test.
 */
#include "materials/colour_sets/install_colour_sets.h"

#include "materials/colour_sets/colour_set_file.h"
#include "materials/colour_sets/colour_set_window.h"
#include "materials/colour_sets/palette_converter.h"
#include "materials/colour_sets/set_from_image.h"
#include "shell/menu_command_registry.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/resource_ids.h"

namespace {

enum : int16_t { colour_set_item = 6, convert_palettes_item = 11, set_from_image_item = 12 };

// The window item's test is true once the window exists, which the window header ties to the first
// colour set being read.
bool has_colour_set_window() { return color_set_window() != nullptr; }
void colour_set_window_command(int16_t, EventModifiers) { toggle_color_set_window(); }
void convert_palettes_command(int16_t, EventModifiers) { convert_palette_resources(); }
void set_from_image_command(int16_t, EventModifiers) { new_set_from_image_command(); }

constexpr menu_command_entry commands[] = {
    {colour_menu, colour_set_item, colour_set_item, has_colour_set_window, colour_set_window_command},
    {colour_menu, convert_palettes_item, convert_palettes_item, nullptr, convert_palettes_command},
    {colour_menu, set_from_image_item, set_from_image_item, has_current_document, set_from_image_command},
};

}  // namespace

void install_colour_sets() {
  register_menu_commands(commands);
}

void read_start_colour_set() {
  Str255 name;
  // The name comes from the preferences, and the read looks in the program's folder.
  pref_name(pref_colour_set, name);
  read_color_set(true, name, program_folder_wd);
}
