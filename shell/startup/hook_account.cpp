// The tables of procedures that start-up fills, and the entries that wait for parts not built.
#include "shell/startup/hook_account.h"

#include <vector>

#include "brush/brush_library.h"
#include "brush/brush_services.h"
#include "brush/pen_store.h"
#include "brush/stroke_state.h"
#include "brush/stroke_tracking.h"
#include "effects/effect_neighbours.h"
#include "fileformats/open_image_command.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_state.h"
#include "masks/text/font_menu.h"
#include "materials/gradations/gradation_neighbours.h"
#include "materials/libraries/library_drawers.h"
#include "materials/paper_commands.h"
#include "palettes/palette_neighbours.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_windows.h"
#include "shell/startup/app_start.h"
#include "shell/startup/hook_account_tables.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/sliders.h"
#include "shell/startup/quit.h"

namespace {

// Every table start-up fills, each paired with its name; hook_tables puts these 30 ahead of the
// menu and layer tables.
const hook_table tables[] = {
    table(startup_hooks_table, "startup_hooks_table"),
    table(quit_hooks_table, "quit_hooks_table"),
    table(program_loop_services, "program_loop_services"),
    table(document_hooks, "document_hooks"),
    table(model_window_hooks, "model_window_hooks"),
    table(scene_hooks, "scene_hooks"),
    table(render_hooks, "render_hooks"),
    table(floater_hooks, "floater_hooks"),
    table(undo_neighbours, "undo_neighbours"),
    table(image_neighbours, "image_neighbours"),
    table(pixel_neighbours, "pixel_neighbours"),
    table(view_hooks, "view_hooks"),
    table(tile_neighbours, "tile_neighbours"),
    table(effect_hooks, "effect_hooks"),
    table(paper_command_hooks, "paper_command_hooks"),
    table(gradation_neighbours, "gradation_neighbours"),
    table(library_drawer_neighbours, "library_drawer_neighbours"),
    table(brush_services, "brush_services"),
    table(brush_library_neighbours, "brush_library_neighbours"),
    table(stroke_tracking_neighbours, "stroke_tracking_neighbours"),
    table(stroke_neighbours, "stroke_neighbours"),
    table(pen_store_neighbours, "pen_store_neighbours"),
    table(frisk_ren_effects, "frisk_ren_effects"),
    table(frisket_hooks, "frisket_hooks"),
    table(model_stroke_procs, "model_stroke_procs"),
    table(slider_neighbours, "slider_neighbours"),
    table(palette_neighbours, "palette_neighbours"),
    table(interface_dialog_hooks, "interface_dialog_hooks"),
    table(open_image_neighbours, "open_image_neighbours"),
    table(text_tool_neighbours, "text_tool_neighbours"),
};

// Each entry names a table, one of its members and what that member waits for. After
// install_program these members are still at their defaults. Several members share one reason,
// such as the three frisket_handle members of document_hooks.
const waiting_entry waiting[] = {
    WAITING(quit_hooks_table, library_quit_check, "the library mover"),
    WAITING(document_hooks, frisket_handle.active, "the frisket tools and the frisket list"),
    WAITING(document_hooks, frisket_handle.step, "the frisket tools and the frisket list"),
    WAITING(document_hooks, frisket_handle.end, "the frisket tools and the frisket list"),
    WAITING(scene_hooks, ensure_memory, "paging of tiles for the models"),
    WAITING(floater_hooks, text_shape_moved, "the text tool"),
    WAITING(floater_hooks, activate_text_shape, "the text tool"),
    WAITING(floater_hooks, deactivate_text_shape, "the text tool"),
    WAITING(undo_neighbours, stroke_anchor_point, "a stroke anchor the painting tool does not keep"),
    WAITING(undo_neighbours, stroke_in_progress, "a stroke flag the stroke engine does not keep"),
    WAITING(view_hooks, clone_source_overlay, "the clone-source overlay"),
    WAITING(effect_hooks, clone_overlay_shown, "the clone-source overlay"),
    WAITING(effect_hooks, hide_clone_overlay, "the clone-source overlay"),
    WAITING(stroke_neighbours, has_friskets, "the frisket tools and the frisket list"),
};

}  // namespace

// Copies first and then second into one list and returns a view of it. Order is kept: with 30
// tables here and n menu tables, hook_tables yields 30 + n entries, these 30 first.
template <typename T>
std::span<const T> joined(std::span<const T> first, std::span<const T> second) {
  // A function-local static is built once for each T, on the first call, and lives to the end of
  // the program, so the span returned from it stays valid. Later calls with the same T return that
  // first list and do not read their arguments. hook_tables and waiting_entries each use a
  // different T, so each gets its own list.
  static const std::vector<T> all = [&] {
    std::vector<T> both(first.begin(), first.end());
    // The second span is appended after the first, so entries keep the order they have in their
    // sources.
    both.insert(both.end(), second.begin(), second.end());
    return both;
  }();
  // The vector converts to a span over its own storage; that storage does not move, because
  // nothing changes the vector after it is built.
  return all;
}

// The first call builds the joined list; every call after it returns the same span.
std::span<const hook_table> hook_tables() { return joined<hook_table>(tables, menu_and_layer_tables()); }
// The 14 waiting entries listed here come first, then those of the menus and layers; the list is
// built on the first call like the tables.
std::span<const waiting_entry> waiting_entries() { return joined<waiting_entry>(waiting, menu_and_layer_waiting()); }
