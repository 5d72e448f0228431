// The clipboard's commands in the menus and keys.
#include "floaters/clipboard.h"
#include "floaters/selection_state.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

// Cut and Copy are enabled by any selection in the current document, floating or not.
bool has_selection() {
  uint8_t marquee = 0, floating = 0;
  return current_document != nullptr && selection_state_of(current_document, &marquee, &floating);
}
// Paste needs a drawn clipboard item; scrap data alone does not enable it.
bool can_paste() { return current_document != nullptr && clipboard_floater != nullptr; }
// Paste into New Image is enabled only for an image floater, which clipboard_contents reports as
// 1.
bool image_on_clipboard() { return clipboard_contents() == 1; }

constexpr menu_command_entry clipboard_commands[] = {
    {edit_menu, edit_cut, edit_cut, has_selection, [](int16_t, EventModifiers) { cut_command(); }},
    {edit_menu, edit_copy, edit_copy, has_selection, [](int16_t, EventModifiers) { copy_command(); }},
    {edit_menu, edit_clear, edit_clear, has_current_document, [](int16_t, EventModifiers) { clear_command(); }},
    {paste_menu, 1, 1, can_paste, [](int16_t, EventModifiers) { paste_command(0, 0, 0); }},
    {paste_menu, 2, 2, image_on_clipboard, [](int16_t, EventModifiers) { paste_into_new_image(); }},
};

}  // namespace

void install_clipboard() {
  register_menu_commands(clipboard_commands);
  // Command-Shift-V runs paste_in_place_command, which has no menu row in this table.
  set_command_shift_action('V', paste_in_place_command);
}
