// Copy, Cut and Clear: the clipboard filled from the current document, and the selection's
// contents taken out of it.
#include <algorithm>

#include "floaters/clipboard.h"
#include "floaters/duplicate_layer_item.h"
#include "floaters/float_selection.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/frisket_gathering.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_removal.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_records.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t message_no_floater = 249;
constexpr int16_t clipboard_name_format = 239;  // of string list 1: one "%d"
constexpr int16_t menu_name_cut = 37, menu_name_clear = 41;
constexpr int16_t text_tool_number = 10;

struct selection_kind {
  bool any;
  bool marquee;
  bool floating;
};

// A null document gives no selection, and marquee and floating both stay false.
selection_kind selection_of(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  const bool any = document != nullptr && selection_state_of(document, &marquee, &floating);
  return {any, marquee != 0, floating != 0};
}

// Frees both the clipboard item and any undrawn scrap data, and clears both pointers.
void free_clipboard_contents() {
  if (clipboard_floater != nullptr) dispose_cruiser(clipboard_floater);
  clipboard_floater = nullptr;
  if (clipboard_scrap_handle != nullptr) DisposeHandle(clipboard_scrap_handle);
  clipboard_scrap_handle = nullptr;
}

void name_clipboard_floater(image_record* document, image_record* floater) {
  // Each named copy raises the document's counter, so successive copies get successive numbers.
  // Without a document, the number is 1.
  const int16_t number = document != nullptr ? int16_t(++document->clipboard_counter) : int16_t(1);
  Str255 format;
  GetIndString(format, 1, clipboard_name_format);
  format_numbered_name(floater->header.name, format, number);
}

// The canvas under the selection rectangle as a new clipboard floater; false with the message
// shown when the floater cannot be made.
bool copy_canvas(image_record* document, bool marquee, Fixed max_feather, uint32_t* row) {
  // The selection rectangle gives both the floater's size and its stored bounds, which Paste in
  // Place later reuses.
  const Rect r = document->header.bounds;
  const int16_t height = int16_t(r.bottom - r.top), width = int16_t(r.right - r.left);
  image_record* floater = new_floater_record(height, width);
  // copy_canvas owns the row buffer: it frees it here on failure, and after the copy on success.
  if (floater == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(row));
    report_error(message_no_floater);
    return false;
  }
  mask_on_of(floater) = 0;
  mask_inverted_of(floater) = 0;
  floater->header.bounds = r;
  // Document row y goes to floater row y - top, starting at column left, so pixel (top, left)
  // becomes (0, 0).
  for (int16_t y = r.top; y < r.bottom; ++y) {
    read_pixel_row(&document->image_grid, y, r.left, width, row);
    write_pixel_row(&floater->image_grid, int16_t(y - r.top), 0, width, row);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  if (!marquee) {
    copy_active_friskets(&floater->frisket_ring, &document->frisket_ring);
    // The copied friskets move by the rectangle's corner in 16.16 fixed point. With left 30 they
    // shift by -(30 << 16), which lines them up with the floater's own pixels.
    move_active_friskets(&floater->frisket_ring, -(Fixed(r.left) << 16), -(Fixed(r.top) << 16));
    mask_on_of(floater) = 1;
    mask_inverted_of(floater) = 0;
  }
  name_clipboard_floater(document, floater);
  floater->resolution = document->resolution;
  floater->resolution_unit = document->resolution_unit;
  floater->width_unit = document->width_unit;
  floater->height_unit = document->height_unit;
  floater->resolution_display_unit = document->resolution_display_unit;
  // A marquee copy has no mask and no feather. A frisket copy takes the document's feather and the
  // maximum found by frisket_selection_area.
  floater->feather_on = marquee ? 0 : document->feather_on;
  floater->feather = marquee ? 0 : document->feather;
  floater->maximum_feather = marquee ? 0 : max_feather;
  floater->opacity = 65535;
  clipboard_floater = &floater->header;
  return true;
}

// A selection made by the friskets works on the mask's bounds.
void take_mask_bounds(image_record* document) {
  document->header.bounds = mask_bounds_of(document);
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
}

// The mask of the record changed over the rectangle: it no longer holds the friskets' rendering.
void note_mask_changed(image_record* record, const Rect& rect) {
  mask_edited_of(record) = 1;
  Rect& bounds = mask_bounds_of(record);
  // An empty bounds rectangle is replaced by the new rectangle; otherwise the two are united.
  // Bounds {0, 0, 10, 10} and rect {5, 5, 20, 20} give {0, 0, 20, 20}.
  if (bounds.bottom <= bounds.top || bounds.right <= bounds.left)
    bounds = rect;
  else
    UnionRect(&bounds, &rect, &bounds);
}

void invalidate_document_rect(image_record* document, const Rect& rect) {
  // The window's port is set first when the document has a window; the image is invalidated over
  // the rectangle either way.
  if (document->window != nullptr) SetPort(static_cast<GrafPtr>(document->window));
  invalidate_image_rect(document, &rect);
}

// The canvas under the selection takes the paper colour, each mask byte kept: a marquee over
// every pixel, a frisket selection through the mask.
void fill_with_paper(image_record* document, const Rect& rect, bool marquee) {
  if (marquee)
    fill_image_rect(document, rect, document->paper_colour, false, true);
  else
    fill_rect_with_color(document, rect, document->paper_colour, false, true);
}

void clear_floater(image_record* document) {
  cruiser* item = document->current_item;
  if (item == nullptr) return;
  invalidate_doc_rect(document, item);
  // An image floater is cleared in place, and its contents are saved for undo first. With mask
  // editing on, its mask takes 0 and is marked edited; otherwise its pixels take the paper colour.
  if (item->kind == cruiser_image) {
    image_record* floater = image_of(item);
    Rect whole = {0, 0, floater->height, floater->width};
    if (!floater->mask_editing) {
      save_floater_for_undo(document, menu_name_clear);
      fill_image_rect(floater, whole, document->paper_colour, false, false);
    } else {
      save_floater_for_undo_mode(document, true, menu_name_clear);
      fill_mask_rect(floater, &whole, 0);
      note_mask_changed(floater, whole);
    }
    return;
  }
  // Any other kind of item goes through erase_selection_contents. Text entry then ends if the text
  // tool is current.
  erase_selection_contents(document);
  if (floater_hooks.current_tool() == text_tool_number) {
    update_floater_controls(0);
    floater_hooks.end_text_entry(document);
  }
}

void clear_canvas(image_record* document, bool marquee) {
  // A frisket selection first takes the mask bounds as its selection rectangle.
  if (!marquee) take_mask_bounds(document);
  Rect rect = document->header.bounds;
  // With mask editing on, the document's mask is filled with 1 over the rectangle instead of the
  // pixels taking the paper colour. Either way the rectangle is saved for undo first.
  if (document->mask_editing) {
    save_rect_for_undo_mode(document, rect, true, menu_name_clear);
    fill_mask_rect(document, &rect, 1);
    note_mask_changed(document, rect);
  } else {
    save_rect_for_undo(document, rect, menu_name_clear);
    fill_with_paper(document, rect, marquee);
  }
  invalidate_document_rect(document, rect);
  document->changed = 1;
}

}  // namespace

bool copy_command() {
  image_record* document = current_document;
  const selection_kind selection = selection_of(document);
  if (!selection.any) return false;
  uint32_t* row = nullptr;
  Fixed max_feather = 0;
  // Only a canvas copy needs a row buffer and a non-empty rectangle. A frisket selection first
  // takes its rectangle and maximum feather from the friskets' area.
  if (!selection.floating) {
    if (!selection.marquee) {
      Rect r;
      if (!frisket_selection_area(document, &r, &max_feather)) return false;
      document->header.bounds = r;
      image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    }
    const Rect& r = document->header.bounds;
    if (r.bottom <= r.top || r.right <= r.left) return false;
    // The buffer is allocated before the clipboard is emptied, so running out of memory here
    // leaves the old clipboard in place.
    row = reinterpret_cast<uint32_t*>(NewPtr(Size(r.right - r.left) * 4));
    if (row == nullptr) {
      report_error(message_no_memory);
      return false;
    }
  }
  // From here on the old clipboard is gone, and a failure below leaves it empty.
  clear_system_scrap();
  free_clipboard_contents();
  if (selection.floating) {
    // A floating selection duplicates the current item, including any members. Without a current
    // item the clipboard stays empty and the memory message is shown.
    if (document->current_item != nullptr) clipboard_floater = duplicate_layer_item(document->current_item);
    if (clipboard_floater == nullptr) {
      report_error(message_no_memory);
      return false;
    }
  } else if (!copy_canvas(document, selection.marquee, max_feather, row)) {
    return false;
  }
  // The scrap is claimed only after a copy has succeeded.
  claim_scrap();
  adjust_menus_now();
  return true;
}

void cut_command() {
  image_record* document = current_document;
  const selection_kind selection = selection_of(document);
  // Nothing is erased unless Copy succeeded, so the cut contents always reach the clipboard first.
  if (selection.any && copy_command()) {
    if (selection.floating) {
      invalidate_doc_rect(document, document->current_item);
      remove_layer_item(document, document->current_item, true);
    } else {
      if (!selection.marquee) take_mask_bounds(document);
      const Rect rect = document->header.bounds;
      // block_cancel_now(true) and (false) bracket the undo save, the fill and the invalidation.
      block_cancel_now(true);
      save_rect_for_undo(document, rect, menu_name_cut);
      fill_with_paper(document, rect, selection.marquee);
      invalidate_document_rect(document, rect);
      block_cancel_now(false);
    }
    document->changed = 1;
    // In both cases the selection is cleared. Floater controls are updated only when an item was
    // removed.
    clear_selection(document);
    if (selection.floating) update_floater_controls(1);
  }
  adjust_menus_now();
}

void clear_command() {
  image_record* document = current_document;
  const selection_kind selection = selection_of(document);
  // Without a selection, only the menus are adjusted.
  if (selection.any) {
    block_cancel_now(true);
    if (selection.floating)
      clear_floater(document);
    else
      clear_canvas(document, selection.marquee);
    block_cancel_now(false);
  }
  adjust_menus_now();
}
