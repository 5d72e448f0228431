/*
 * Registers the settings dialogs' menu commands with the dispatcher and points two paper-colour
 * hooks at paper_colour_of_new_images. The New Image command hands the dialog a record kept for
 * the whole run and builds the document from whatever the dialog leaves in it. The 3D view
 * controls are updated only when the dialog is confirmed and the document is created.
 */
#include "shell/settings_dialogs/install_settings_dialogs.h"

#include "fileformats/open_image_command.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/scene_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/resource_ids.h"
#include "shell/settings_dialogs/new_image_dialog.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/units.h"

namespace {

// File > New Image: the size of the last new image is offered again.
new_image_settings kept_new_image = {640, 480, 72.0, unit_pixels, unit_pixels, resolution_per_inch, 0xFFFFFF};

void new_image_command(int16_t, EventModifiers) {
  // The menu bar stays disabled for the modal dialog; adjust_menus at the end restores it whether
  // or not an image was made.
  disable_menu_bar();
  if (new_image_dialog(&kept_new_image) &&
      new_image_document(kept_new_image.width, kept_new_image.height, kept_new_image.resolution,
                         kept_new_image.width_unit, kept_new_image.height_unit, kept_new_image.resolution_unit,
                         kept_new_image.paper_colour)) {
    scene_hooks.update_3d_view_controls();
  }
  adjust_menus();
}

void general_preferences_command(int16_t, EventModifiers) { general_preferences_dialog(); }
void interface_preferences_command(int16_t, EventModifiers) { interface_preferences_dialog(); }
void option_flags_command(int16_t, EventModifiers) { option_flags_dialog(); }

// Each entry maps a menu and an item range to a handler; the Preferences entries name their items
// by number.
constexpr menu_command_entry commands[] = {
    {file_menu, file_new_image_item, file_new_image_item, nullptr, new_image_command},
    {preferences_menu, 1, 1, nullptr, general_preferences_command},
    {preferences_menu, 3, 3, nullptr, interface_preferences_command},
    {preferences_menu, 7, 7, nullptr, option_flags_command},
};

}  // namespace

void install_settings_dialogs() {
  register_menu_commands(commands);
  // Opened files and floaters ask the same function, so both get the paper colour a new image
  // would.
  open_image_neighbours.new_image_paper_colour = paper_colour_of_new_images;
  floater_hooks.new_image_paper_colour = paper_colour_of_new_images;
}
