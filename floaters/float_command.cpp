// The Float command of the Edit menu.
#include "floaters/float_command.h"

#include "floaters/drop_floaters.h"
#include "floaters/float_selection.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_state.h"
#include "imagestore/view/view_transform.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

// While the document is floating, the command drops the selected floaters instead. Otherwise it
// floats, then does what float_selection leaves to the caller: the window rectangle from the new
// bounds, the floating byte, and a redraw of the current item.
void float_or_drop_command(bool copy) {
  image_record* document = current_document;
  if (document == nullptr) return;
  if (floating_of(document)) {
    drop_selected_floaters(document);
    return;
  }
  uint8_t marquee, floating;
  selection_state(document, &marquee, &floating);
  if (!float_selection(document, marquee != 0, copy)) return;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  floating_of(document) = 1;
  invalidate_doc_rect(document, document->current_item);
  adjust_menus_now();
}

namespace {

// Option held makes the float a copy, leaving the canvas unchanged.
void float_menu_command(int16_t, EventModifiers modifiers) { float_or_drop_command((modifiers & optionKey) != 0); }

// Float wants a selection to float (or floating items to drop).
bool selection_to_float() {
  uint8_t marquee = 0, floating = 0;
  // Only the returned flag decides whether the item is enabled; the two out bytes are thrown away.
  return selection_state_of(current_document, &marquee, &floating);
}

constexpr menu_command_entry float_item[] = {{edit_menu, edit_float, edit_float, selection_to_float, float_menu_command}};

}  // namespace

void install_float_command() { register_menu_commands(float_item); }
