// The menu bar: the menus made at start-up, the bar disabled around a modal dialog's own loop,
// the open documents and models at the end of the Window menu, and the texts of the items that
// name what choosing them will do.
#pragma once

#include <cstdint>

// Makes every menu from the resource file: the application menu with the desk accessories,
// the menus of the bar, the Window menu, then the submenus; the repeat items get the texts of
// the remembered effects and the bar is drawn. False when a menu is missing or memory is short.
bool install_program_menus();
// The menus in the order install_program_menus made them.
extern const int16_t program_menu_ids[];
extern const int16_t program_menu_count;

// Disables the menus whose items depend on the document state, for a modal dialog's own loop;
// the next adjust_menus enables them again.
void disable_menu_bar();

// The Window menu keeps its own items and lists after them: a divider and the documents (in the
// order they were opened, at most 256), then a divider and the models.
void rebuild_window_menu();
// The Window menu's first document item, and the documents and models the last rebuild listed.
int16_t first_window_document_item();
int16_t listed_document_count();
int16_t listed_model_count();

// Item 1 of the grid, rulers and guides menus: Show or Hide, by the state.
void sync_grid_menu_text();
void sync_rulers_menu_text();
void sync_guides_menu_text();

// String list 1's texts of those items.
enum : int16_t {
  show_rulers_text = 481,
  hide_rulers_text = 482,
  show_guides_text = 483,
  hide_guides_text = 484,
  show_grid_text = 496,
  hide_grid_text = 497,
};
