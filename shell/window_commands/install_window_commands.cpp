// The commands' places in the document windows and the menus, and the frisket question.
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "scene3d/scene_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"
#include "shell/menus/menu_queries.h"
#include "shell/rings.h"
#include "shell/window_commands/window_commands.h"

namespace {

// Adapter for the document hook: it always makes the layer and records that as an undo step.
void make_wet_layer(image_record* image) { set_second_layer(image, true, true); }

bool has_document_window() { return open_document_window() != nullptr; }
// Steps the zoom index by one within zoom_index_min and zoom_index_max; at either end the item
// does nothing. Items of the entry's range other than the three named match none of the tests.
void zoom_command(int16_t item, EventModifiers) {
  image_record* image = document_of_window(current_document_window);
  if (!image) return;
  if (item == window_zoom_in_item && image->zoom_index < zoom_index_max) set_zoom(int16_t(image->zoom_index + 1), nullptr);
  if (item == window_zoom_out_item && image->zoom_index > zoom_index_min) set_zoom(int16_t(image->zoom_index - 1), nullptr);
  if (item == window_zoom_to_fit_item) {
    zoom_to_fit_screen();
    center_view();
  }
}
void full_screen_command(int16_t, EventModifiers) { toggle_full_screen(); }
void edit_rect_command(int16_t, EventModifiers) { edit_selection_rect_command(); }

// Each entry gives a menu, the first and last items it covers, the test that enables them and the
// handler called with the item; the frisket entry covers item 4 only.
constexpr menu_command_entry commands[] = {
    {window_menu, window_zoom_in_item, window_zoom_to_fit_item, has_document_window, zoom_command},
    {window_menu, window_full_screen_item, window_full_screen_item, has_document_window, full_screen_command},
    {frisket_menu, 4, 4, can_edit_selection_rect, edit_rect_command},
};

}  // namespace

bool friskets_hidden(image_record* image) {
  return image && !ring_is_empty(&image->frisket_ring) && (image->frisket_bytes[0] == 0 || image->frisket_bytes[1] != 0);
}

void install_window_commands() {
  document_hooks.set_window_title = set_window_title;
  // Adapts the two-argument set_window_title to a hook that receives only the image, taking the
  // window from the image's own record.
  scene_hooks.set_texture_window_title = [](image_record* image) {
    set_window_title(static_cast<WindowPtr>(image->window), image);
  };
  document_hooks.make_wet_layer = make_wet_layer;
  menu_neighbours.friskets_hidden = friskets_hidden;
  register_menu_commands(commands);
}
