/*
 * Registers the Effects > Fill, Mask submenu and Canvas > Edit Mask menu commands, installs the
 * bucket tool, binds the command-shift keys to mask commands and the colour blur, and hooks the
 * gradation palette so that choosing a gradation as the fill source updates the setting and its
 * controls.
 */
#include "effects/fill/install_fill.h"

#include "effects/blur/colour_blur.h"
#include "effects/effect_neighbours.h"
#include "effects/fill/bucket_tool.h"
#include "effects/fill/fill_command.h"
#include "effects/fill/fill_sources.h"
#include "effects/mask/mask_commands.h"
#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

// Item numbers in the Mask submenu; items 4 and 5 share one table entry.
enum : int16_t { auto_mask_item = 1, fill_mask_item = 4, invert_mask_item = 5, feather_mask_item = 7 };

void fill_menu_command(int16_t, EventModifiers) { fill_command(-1); }
void mask_menu_command(int16_t item, EventModifiers) {
  switch (item) {
    case auto_mask_item: return auto_mask_command();
    case fill_mask_item: return fill_mask_command();
    case invert_mask_item: return invert_mask_command();
    // The table sends only item 7 to this default.
    default: return feather_mask_command();
  }
}
// Editing a mask shows it alone: the clone source's overlay goes.
void edit_mask_menu_command(int16_t, EventModifiers) {
  image_record* document = current_document;
  if (document == nullptr || current_document_window == nullptr) return;
  // The toggle comes first, so the flag read below is the new state.
  toggle_mask_editing(current_document_window, document);
  const cruiser* item = document->current_item;
  // The flag is read from the current item when it is an image, and from the document otherwise.
  const image_record* target = item && item->kind == cruiser_image ? reinterpret_cast<const image_record*>(item) : document;
  if (target->mask_editing && effect_hooks.clone_overlay_shown()) effect_hooks.hide_clone_overlay();
}

// Each entry names the menu, its first and last item, the enabling test, and the handler; only
// Fill carries the effect kind.
constexpr menu_command_entry commands[] = {
    {effects_menu, effects_fill_item, effects_fill_item, has_current_document, fill_menu_command, command_kind::effect},
    {mask_menu, auto_mask_item, auto_mask_item, has_current_document, mask_menu_command},
    {mask_menu, fill_mask_item, invert_mask_item, has_current_document, mask_menu_command},
    {mask_menu, feather_mask_item, feather_mask_item, has_current_document, mask_menu_command},
    {canvas_menu, edit_mask_item, edit_mask_item, has_current_document, edit_mask_menu_command},
};

}  // namespace

void install_fill_and_mask_commands() {
  register_menu_commands(commands);
  install_bucket_tool();
  set_command_shift_action('M', auto_mask_command);
  set_command_shift_action('C', fill_mask_command);
  set_command_shift_action('I', invert_mask_command);
  set_command_shift_action('S', blur_colors_command);
  // Runs when a gradation is picked as the fill source: the source is set, then the Fill dialog's
  // source radio group and preview are brought into line with it.
  gradation_neighbours.use_gradation_as_fill_source = [] {
    fill_settings.source = fill_from_gradation;
    gradation_neighbours.sync_radio_group(fill_source_group, false);
    gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
  };
}
