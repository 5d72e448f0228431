#include "brush/brush_palette_controls.h"

#include "brush/brush_library.h"
#include "shell/dialog_popups.h"
#include "shell/library_files.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1, open_prompt_item = 120;
constexpr OSType program_creator = four_cc("QJVO");

int16_t variants_popup_value = 0;

}  // namespace

void bind_variants_popup(dialog_popup* popup) {
  variants_popup_value = brush_library.current_variant;
  // The box shows the library's Variants menu, which stays the library's: a menu the box loaded
  // for itself goes.
  MenuHandle variants = GetMenuHandle(brush_variants_menu);
  if (popup->menu != variants) dispose_dialog_popup(popup);
  popup->menu = variants;
  popup->menu_id = -1;
  popup->value = &variants_popup_value;
  if (popup->menu != nullptr) sync_dialog_popup_checks(popup);
}

void variants_popup_chosen() {
  const int16_t previous = brush_library.current_variant;
  if (variants_popup_value < 1 || variants_popup_value > brush_library.variant_count) return;
  brush_library.current_variant = variants_popup_value;
  select_variant(previous);
}

void open_brush_library_command() {
  Str255 prompt, name;
  GetIndString(prompt, message_list, open_prompt_item);
  short volume = 0;
  if (!choose_library_file(prompt, name, &volume, brush_library_file_type, 0, program_creator)) return;
  // A library that cannot be opened leaves the previous one open and current.
  if (open_brush_library(name, volume)) brush_library_neighbours.library_changed();
}
