/*
 * Registers the Gradations menu's Capture item, which is enabled only with a current document and
 * dims the menus before capturing. It also registers the Edit item and Command-Shift-B, both of
 * which open the gradient editor.
 */
#include "materials/gradations/install_gradations.h"

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "materials/gradations/grad_commands.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradient_editor_dialog.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

enum : int16_t { capture_gradation_item = 1, edit_gradation_item = 3 };

// The menus stay dimmed until the next adjust of the menus restores them.
void with_menus_dimmed(void (*command)()) {
  gradation_neighbours.disable_menu_bar();
  command();
}

void capture_menu_command(int16_t, EventModifiers) { with_menus_dimmed(capture_gradation_command); }
// Needs no dimming here, because edit_gradation_dialog dims the menus itself.
void edit_menu_command(int16_t, EventModifiers) { edit_gradation_dialog(); }

constexpr menu_command_entry commands[] = {
    {gradations_menu, capture_gradation_item, capture_gradation_item, has_current_document, capture_menu_command},
    {gradations_menu, edit_gradation_item, edit_gradation_item, nullptr, edit_menu_command},
};

}  // namespace

void install_gradations() {
  register_menu_commands(commands);
  set_command_shift_action('B', edit_gradation_dialog);
}
