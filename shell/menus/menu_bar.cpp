/*
 * Builds the menu bar from menu resources and keeps the parts of it that follow the program's
 * state: the documents and models listed at the end of the Window menu, and the Show or Hide texts
 * of the grid, rulers and guides items. install_program_menus records where the Window menu's own
 * items end. rebuild_window_menu deletes everything after that point and lists the windows again,
 * so the build must run first. The three counters below are shared between the rebuild and the
 * accessors that report what the last rebuild listed.
 */
#include "shell/menus/menu_bar.h"

#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_neighbours.h"
#include "scene3d/scene_record.h"
#include "shell/menus/effect_repeat.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_queries.h"
#include "shell/menus/undo_items.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

// One past the divider that follows the Window menu's own items. For example, a menu with 5 items
// of its own gives 7, and the divider goes at 6.
int16_t first_document_item = 0;
// Set by each rebuild; install_program_menus zeroes this and model_count.
int16_t document_count = 0;
int16_t model_count = 0;

// The menus whose items depend on the document state, in the order they are disabled.
constexpr int16_t state_menus[] = {application_menu, edit_menu,    effects_menu,     canvas_menu, window_menu,
                                   colour_menu,      papers_menu,  gradations_menu,  sets_menu,   lighting_menu_id,
                                   brushes_menu,     brush_drawers_menu, image_hose_menu, patterns_menu};

// Gives the item entry text of string list 1; nothing changes when the menu is not installed.
void set_item_text_from_list(int16_t menu, int16_t item, int16_t text) {
  Str255 words;
  GetIndString(words, 1, text);
  if (MenuHandle handle = GetMenuHandle(menu)) SetMenuItemText(handle, item, words);
}

// An item appended with a blank, then given its text, so that no character of a title is read
// as a menu metacharacter.
void append_titled_item(MenuHandle menu, WindowPtr window, bool checked) {
  static const unsigned char blank[] = {1, ' '};
  Str255 title;
  GetWTitle(window, title);
  AppendMenu(menu, blank);
  const int16_t item = CountMItems(menu);
  SetMenuItemText(menu, item, title);
  CheckItem(menu, item, checked);
  // The item stays enabled only when the command found at its position in the Window menu can run
  // now, so a window item at a position without a registered command is dimmed.
  if (!menu_command_ready(window_menu, item)) DisableItem(menu, item);
}

}  // namespace

// The menus of the bar left to right, the Help menu last among them, then the submenus.
const int16_t program_menu_ids[] = {application_menu, file_menu,      edit_menu,       effects_menu,
                                    canvas_menu,      model_menu,     window_menu,     help_menu,       import_menu,
                                    export_menu,      paste_menu,     mask_menu,       preferences_menu,
                                    transform_menu,   tone_menu,      surface_menu,    focus_menu,
                                    special_menu,     floaters_menu,  gradations_menu, rulers_menu,
                                    guides_menu,      grid_menu,      channel_options_menu, texture_placement_menu,
                                    projection_menu,  map_channel_menu, texture_maps_menu, uv_sets_menu,
                                    zoom_menu,        brushes_menu,   brush_drawers_menu, image_hose_menu,
                                    colour_menu,      papers_menu,    objects_menu,    patterns_menu,
                                    sets_menu,        lighting_menu_id, variants_menu,   frisket_menu,
                                    shapes_menu};
const int16_t program_menu_count = int16_t(sizeof(program_menu_ids) / sizeof(program_menu_ids[0]));

bool install_program_menus() {
  // The menus up to and including the Help menu go into the bar, and every later one is inserted
  // as a submenu, so the list's order decides which is which.
  bool in_bar = true;
  for (int16_t id : program_menu_ids) {
    MenuHandle menu = GetMenu(id);
    // A missing menu stops the build at once, and the menus already inserted stay.
    if (!menu) return false;
    // The application menu gets the desk accessories appended after its own items.
    if (id == application_menu) AddResMenu(menu, four_cc("DRVR"));
    if (id == window_menu) {
      first_document_item = int16_t(CountMItems(menu) + 2);
      document_count = model_count = 0;
    }
    InsertMenu(menu, in_bar ? 0 : hierMenu);
    if (id == help_menu) in_bar = false;
  }
  // The undo store calls back through this to refresh the Edit items after each step.
  undo_neighbours.set_undo_items = set_undo_items;
  update_last_effect_items();
  DrawMenuBar();
  return true;
}

void disable_menu_bar() {
  // Item 0 stands for the whole menu, so each listed menu is dimmed as a unit.
  for (int16_t id : state_menus)
    if (MenuHandle menu = GetMenuHandle(id)) DisableItem(menu, 0);
  DrawMenuBar();
}

void rebuild_window_menu() {
  MenuHandle menu = GetMenuHandle(window_menu);
  if (!menu) return;
  // Deletes from the bottom up to the last of the menu's own items, so the numbers of the items
  // still to go do not shift. With first_document_item 7, items 6 and after are removed.
  for (int16_t n = CountMItems(menu); n > first_document_item - 2; --n) DeleteMenuItem(menu, n);

  WindowPtr documents[max_listed_documents];
  document_count = document_windows(documents, max_listed_documents);
  model_count = 0;
  // The models are counted before anything is appended, so that with no documents and no models no
  // divider is added.
  for (ring_node* node = scene_list.next; node && node != &scene_list; node = node->next) ++model_count;
  if (document_count == 0 && model_count == 0) return;

  // A one-item text whose '(' disables the item and whose '-' draws it as a line.
  static const unsigned char divider[] = {2, '(', '-'};
  const WindowPtr active = front_content_window();
  if (document_count > 0) {
    AppendMenu(menu, divider);
    const WindowPtr current = open_document_window();
    // A document is checked only when it is both the current document's window and the frontmost
    // content window.
    for (int16_t i = 0; i < document_count; ++i)
      append_titled_item(menu, documents[i], documents[i] == current && documents[i] == active);
  }
  if (model_count > 0) {
    AppendMenu(menu, divider);
    // Scenes without a window are skipped, so fewer model items than model_count can be listed.
    for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
      auto scene = reinterpret_cast<scene_record*>(node);
      auto window = reinterpret_cast<WindowPtr>(scene->window);
      if (window) append_titled_item(menu, window, scene == current_scene() && window == active);
    }
  }
}

int16_t first_window_document_item() { return first_document_item; }
int16_t listed_document_count() { return document_count; }
int16_t listed_model_count() { return model_count; }

void sync_grid_menu_text() {
  const bool shown = menu_neighbours.grid_shown();
  set_item_text_from_list(grid_menu, 1, shown ? hide_grid_text : show_grid_text);
}

void sync_rulers_menu_text() {
  // A missing document, ruler or shown flag reads as hidden, which gives the Show text.
  const bool shown = current_document && current_document->ruler && current_document->ruler->shown;
  set_item_text_from_list(rulers_menu, 1, shown ? hide_rulers_text : show_rulers_text);
}

void sync_guides_menu_text() {
  const bool shown = current_document && current_document->guides && current_document->guides->shown;
  set_item_text_from_list(guides_menu, 1, shown ? hide_guides_text : show_guides_text);
}
