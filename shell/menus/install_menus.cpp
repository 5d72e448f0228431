#include "shell/menus/install_menus.h"

#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_windows.h"
#include "materials/gradations/gradation_neighbours.h"
#include "materials/paper_commands.h"
#include "platform/win32/frame_command.h"
#include "platform/win32/win_help.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "shell/about_dialog.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/file_commands.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_commands.h"
#include "shell/resource_ids.h"
#include "shell/menus/menu_queries.h"
#include "shell/menus/undo_items.h"
#include "shell/menus/undo_levels_dialog.h"
#include "shell/messages.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/system.h"

namespace {

constexpr int16_t help_missing_message = 530;

// Undo and Redo change the layer ring under the text tool's glyphs: text entry ends first.
void undo_command(int16_t, EventModifiers) {
  if (current_document != nullptr) floater_hooks.end_text_entry(current_document);
  undo_last(false);
}
void redo_command(int16_t, EventModifiers) {
  if (current_document != nullptr) floater_hooks.end_text_entry(current_document);
  redo_last();
}

void toggle_palettes(int16_t, EventModifiers) {
  if (palettes_hidden)
    show_palettes();
  else
    hide_palettes();
  update_palettes_item_text();
}

void undo_levels_command(int16_t, EventModifiers) { undo_levels_dialog(); }

// The start-up picture again, until a click anywhere or Return.
void about_box(int16_t, EventModifiers) {
  DialogPtr dialog = new_about_dialog();
  if (!dialog) return;
  ShowWindow(dialog);
  int16_t item = 0;
  do ModalDialog(nullptr, &item);
  while (item != 1);
  DisposeDialog(dialog);
  PurgeMem(8'388'608);
}

bool can_quit() { return !still_default(menu_neighbours, &menu_neighbours_table::quit_application); }
void quit_command(int16_t, EventModifiers) {
  if (menu_neighbours.quit_application()) ExitToShell();
}

// The documents and models listed at the end of the Window menu.
void window_list_command(int16_t item, EventModifiers) {
  const int16_t first = first_window_document_item(), documents = listed_document_count();
  if (item >= first && item < first + documents) {
    image_record* image = window_order_list[item - first];
    if (!image || (image == current_document && image->window == active_content_window)) return;
    make_document_current(image);
    rebuild_window_menu();
    return;
  }
  int16_t model = int16_t(item - (documents > 0 ? first + documents + 1 : first));
  if (model < 0) return;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next)
    if (model-- == 0) scene_hooks.select_model(reinterpret_cast<scene_record*>(node));
}

// The paper dialogs run with the menu bar dimmed.
void papers_command(int16_t item, EventModifiers) {
  disable_menu_bar();
  if (item == 1)
    capture_paper_command();
  else
    make_paper_command();
  adjust_menus();
}

// The Help menu's items are the frame window's own commands.
void help_command(int16_t item, EventModifiers) {
  static constexpr uint16_t frame_commands[] = {frame_help_index, frame_help_keyboard, frame_using_help, 0, frame_about};
  frame_command(frame_commands[item - 1]);
}

// The Papers menu is registered here: its dialogs run with the menu bar dimmed, which the papers
// below the menus cannot reach.
constexpr menu_command_entry commands[] = {
    {application_menu, 1, 1, nullptr, about_box},
    {file_menu, file_open_item, file_open_item, nullptr, open_command},
    {file_menu, file_close_item, file_close_item, has_current_document, close_command},
    {file_menu, file_save_item, file_save_item, has_current_document, save_command},
    {file_menu, file_save_as_item, file_save_as_item, has_current_document, save_as_command},
    {file_menu, file_quit_item, file_quit_item, can_quit, quit_command},
    {edit_menu, edit_undo, edit_undo, has_current_document, undo_command},
    {edit_menu, edit_redo, edit_redo, has_current_document, redo_command},
    {window_menu, 1, 1, nullptr, toggle_palettes},
    {window_menu, window_full_screen_item + 1, 255, nullptr, window_list_command},
    {preferences_menu, 6, 6, nullptr, undo_levels_command},
    {papers_menu, 1, 1, has_current_document, papers_command},
    {papers_menu, 2, 2, nullptr, papers_command},
    {help_menu, 1, 3, nullptr, help_command},
    {help_menu, 5, 5, nullptr, help_command},
};

}  // namespace

void install_menus() {
  register_menu_commands(commands);
  // The frame's Help menu: its About item runs the application menu's About command, and a help
  // page that is not in the program's folder is reported.
  init_help_file_path();
  set_frame_about_command([] { do_menu_command(menu_choice(application_menu, 1), 0); });
  set_missing_help_reporter([] { report_error(help_missing_message); });
  set_dropped_files_proc(open_dropped_files);
  floater_hooks.adjust_menus = adjust_menus;
  floater_hooks.disable_menu_bar = disable_menu_bar;
  layer_neighbours.adjust_menus = adjust_menus;
  undo_neighbours.set_undo_items = set_undo_items;
  gradation_neighbours.disable_menu_bar = disable_menu_bar;
}
