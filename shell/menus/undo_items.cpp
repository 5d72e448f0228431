#include "shell/menus/undo_items.h"

#include "imagestore/undo/undo_store.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_queries.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

// The step the ring would take first; none when the ring is empty or that record cannot take
// its step back.
undo_record* newest_record(ring_node* ring) {
  if (!ring->next || ring->next == ring) return nullptr;
  undo_record* record = undo_record_of(ring->next);
  return record->incomplete ? nullptr : record;
}

// "Undo" or "Redo", a blank and the step's name; the word alone when the step has no name.
void name_step(MenuHandle edit, int16_t item, int16_t word, const undo_record* record, bool redo) {
  Str255 text, step;
  GetIndString(text, 1, word);
  GetIndString(step, undo_names_list, undo_menu_name_item(record, redo));
  if (step[0] > 0) {
    static const unsigned char blank[] = {1, ' '};
    append_pstring(text, blank);
    append_pstring(text, step);
  }
  SetMenuItemText(edit, item, text);
}

void set_item_from_list(MenuHandle menu, int16_t item, int16_t text) {
  Str255 words;
  GetIndString(words, 1, text);
  SetMenuItemText(menu, item, words);
}

// Fade blends the last change of colours with what was there: a change of the canvas, or of a
// floater whose size the change kept.
bool can_fade(const undo_record* r) {
  if (r->kind != undo_tiles || r->mask_only) return false;
  return !r->floater_record || r->saved_on_write ||
         (r->target && r->target->width == r->saved_width && r->target->height == r->saved_height);
}

}  // namespace

undo_record* fadeable_undo_record(image_record* document) {
  undo_record* record = document != nullptr ? newest_record(&document->undo_ring) : nullptr;
  return record != nullptr && can_fade(record) ? record : nullptr;
}

void set_undo_items() {
  MenuHandle edit = GetMenuHandle(edit_menu);
  if (!edit) return;

  const int16_t clipboard = menu_neighbours.clipboard_contents();
  if (clipboard == clipboard_empty) {
    DisableItem(edit, edit_paste);
  } else {
    EnableItem(edit, edit_paste);
    if (clipboard == clipboard_group)
      if (MenuHandle paste = GetMenuHandle(paste_menu)) DisableItem(paste, 2);
  }

  undo_record* undo = current_document ? newest_record(&current_document->undo_ring) : nullptr;
  if (!undo) {
    DisableItem(edit, edit_undo);
    set_item_from_list(edit, edit_undo, cannot_undo_text);
    DisableItem(edit, edit_fade);
  } else {
    EnableItem(edit, edit_undo);
    name_step(edit, edit_undo, undo_word_text, undo, false);
    if (fadeable_undo_record(current_document) == undo && menu_command_ready(edit_menu, edit_fade))
      EnableItem(edit, edit_fade);
    else
      DisableItem(edit, edit_fade);
  }

  undo_record* redo = current_document ? newest_record(&current_document->redo_ring) : nullptr;
  if (!redo) {
    DisableItem(edit, edit_redo);
    set_item_from_list(edit, edit_redo, cannot_redo_text);
  } else {
    EnableItem(edit, edit_redo);
    name_step(edit, edit_redo, redo_word_text, redo, true);
  }
}
