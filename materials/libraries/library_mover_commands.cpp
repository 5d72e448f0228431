// The menu items and keys that reach the library mover and the pattern commands.
#include "materials/libraries/library_mover_commands.h"

#include "brush/brush_library.h"
#include "effects/effect_neighbours.h"
#include "effects/lighting/light_sets.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "materials/gradations/grad_library.h"
#include "materials/libraries/define_pattern_command.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_drawers.h"
#include "materials/libraries/library_mover.h"
#include "materials/libraries/make_pattern_command.h"
#include "materials/paper.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

library_drawer_neighbours_table library_drawer_neighbours;

namespace {

template <mover_kind kind>
void mover_command(int16_t, EventModifiers) {
  run_mover(kind);
}

void portfolio_mover_command(int16_t, EventModifiers) {
  run_mover(mover_portfolios);
  floater_hooks.open_portfolio_drawer();
}

void define_pattern_item(int16_t, EventModifiers) { define_pattern_dialog(0); }
void use_as_pattern_item(int16_t, EventModifiers) { define_pattern(); }
// Option repeats the last random pattern without the dialog.
void make_pattern_item(int16_t, EventModifiers modifiers) { make_pattern_command((modifiers & optionKey) ? 1 : 0); }

constexpr menu_command_entry commands[] = {
    {brushes_menu, 6, 6, [] { return brush_library.file != -1; }, mover_command<mover_brushes>},
    {papers_menu, 4, 4, [] { return current_paper.library_ref != -1; }, mover_command<mover_papers>},
    {objects_menu, 6, 6, nullptr, portfolio_mover_command},
    {colour_menu, 9, 9, [] { return grad_library.ref != -1; }, mover_command<mover_gradations>},
    {patterns_menu, 1, 1, can_define_pattern, define_pattern_item},
    {patterns_menu, 2, 2, [] { return current_document != nullptr; }, use_as_pattern_item},
    {patterns_menu, 3, 3, nullptr, make_pattern_item},
    {patterns_menu, 8, 8, nullptr, mover_command<mover_patterns>},
    {image_hose_menu, 9, 9, nullptr, mover_command<mover_image_hoses>},
};

void lighting_mover() { run_mover(mover_lighting); }

}  // namespace

void install_library_mover_commands() {
  register_menu_commands(commands);
  set_command_shift_action('L', lighting_mover);
  effect_hooks.run_mover = [](int16_t, OSType, OSType, short) { run_mover(mover_lighting); };
}
