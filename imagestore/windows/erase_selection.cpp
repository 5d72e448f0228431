// Clear, Backspace and Delete: the selected items leave the document, or the pixels of the
// marquee become the paper colour.
#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"

namespace {
constexpr int16_t clear_undo_name = 49;
}

void erase_selection_contents(image_record* image) {
  bool floating = false;
  const bool selection = document_hooks.selection_state_of(image, &floating);
  if (selection && floating) {
    document_hooks.erase_selected_items(image);
  } else if (selection) {
    const Rect rect = image->header.bounds;
    save_rect_for_undo(image, rect, clear_undo_name);
    fill_image_rect(image, rect, image->paper_colour, false, false);
    invalidate_image_rect(image, &rect);
    image->changed = 1;
    image_neighbours.clear_selection(image);
  }
  adjust_program_menus();
}
