/*
 * Keeps method_choice, the category and 1-based index that the two brush-palette pop-ups point at,
 * in step with the current method. Going one way, a method is turned into its category and
 * position. Going the other, a choice in the pop-ups is turned back into a method, made current,
 * and its span procedures and document preparation are run. The method pop-up reloads its menu
 * whenever the category changes.
 */
#include "brush/method_popups.h"

#include "brush/brush_library.h"
#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/dialog_popups.h"
#include "toolbox/menus.h"

method_choice_state method_choice;

namespace {
constexpr int16_t category_count = 7;
}  // namespace

void find_method_category(int16_t method) {
  // A method out of range leaves method_choice as it was.
  if (method < 1 || method > brush_method_count) return;
  const brush_method_info& entry = brush_method_entry(method);
  method_choice = {entry.group, entry.position};
}

void method_popup_chosen() {
  const int16_t method = brush_method_at(int8_t(method_choice.category), int8_t(method_choice.index));
  // A zero result means there is no method at that position, and the current method is left
  // unchanged.
  if (method == 0) return;
  current_pen_method.method = method;
  select_span_procs();
  // With no current document, only the span procedures are reselected.
  if (current_document != nullptr) document_hooks.prepare_method_for_document(current_document);
}

void category_popup_chosen() {
  if (method_choice.category < 1 || method_choice.category > category_count) return;
  // The index is reset before the pop-ups are synchronised, so they show the category's first
  // method.
  method_choice.index = 1;
  brush_library_neighbours.sync_method_popups();
  method_popup_chosen();
}

void sync_method_popups() {
  find_method_category(current_pen_method.method);
  brush_library_neighbours.sync_method_popups();
  method_popup_chosen();
}

// The method pop-up shows the menu of the chosen category, loaded when it changes.
void bind_method_popup(dialog_popup* popup) {
  // The menu id is the first method menu plus the category; for example, category 2 uses menu 152.
  const int16_t menu_id = int16_t(first_method_menu + method_choice.category);
  if (popup->menu == nullptr || popup->menu_id != menu_id) {
    dispose_dialog_popup(popup);
    popup->menu = GetMenu(menu_id);
    if (popup->menu != nullptr) InsertMenu(popup->menu, -1);
    // An id of -1 records that no menu is loaded, so the next bind tries to load one again.
    popup->menu_id = popup->menu != nullptr ? menu_id : int16_t(-1);
  }
  // The pop-up writes the chosen item straight into method_choice.
  popup->value = &method_choice.index;
  if (popup->menu != nullptr) sync_dialog_popup_checks(popup);
}

void bind_category_popup(dialog_popup* popup) {
  popup->value = &method_choice.category;
  if (popup->menu != nullptr) sync_dialog_popup_checks(popup);
}
