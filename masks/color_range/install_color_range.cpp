#include "masks/color_range/install_color_range.h"

#include "effects/effect_neighbours.h"
#include "imagestore/image/image_record.h"
#include "masks/color_range/color_range.h"
#include "masks/color_range/color_select_dialog.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

enum : int16_t { select_by_colour_item = 15 };

void build_hue_range_and_tables() {
  find_hue_range();
  build_color_range_tables();
}

constexpr menu_command_entry color_range_commands[] = {
    {edit_menu, select_by_colour_item, select_by_colour_item, has_current_document,
     [](int16_t, EventModifiers) { color_select_dialog(); }},
};

}  // namespace

void install_color_range() {
  // Without its tables the range is never used: Select by Colour stays dimmed and the bucket's
  // Control-drag a plain click.
  if (!alloc_color_range_tables()) return;
  effect_hooks.color_in_range = color_in_range;
  effect_hooks.set_color_range = start_color_range;
  effect_hooks.widen_color_range = widen_color_range;
  effect_hooks.build_color_range = build_hue_range_and_tables;
  register_menu_commands(color_range_commands);
}
