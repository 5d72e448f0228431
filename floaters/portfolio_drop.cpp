// Storing the dragged item in the portfolio: the name asked, the item written at origin (0, 0),
// then put back where the drag began and taken out of the document under undo (or, a copy,
// released and forgotten by the undo record that noted it).
#include "floaters/portfolio_drop.h"

#include <cstring>

#include "floaters/floater_adjuster.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_moves.h"
#include "floaters/marquee_drawing.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t name_dialog_id = 126, replace_alert_id = 131;
constexpr int16_t keep_existing = 2;
constexpr int16_t not_all_images_message = 540;
constexpr int16_t remove_undo_name = 33;
constexpr int16_t highlight_half = 16;

// The name for the item, starting from its own; false when cancelled.
bool ask_item_name(cruiser* item, Str255 name) {
  bool confirmed = ask_name(name_dialog_id, item->name, name);
  if (confirmed && floater_hooks.library_has_record(name)) {
    ParamText(name, nullptr, nullptr, nullptr);
    confirmed = show_caution_alert(replace_alert_id) != keep_existing;
  }
  return confirmed;
}

void give_up(bool began_undo) {
  if (began_undo) undo_last(true);
}

// The item leaves its ring while it is written, and comes back.
bool store_item(cruiser* item, ConstStr255Param name) {
  ring_node* predecessor = item->links.prev;
  ring_remove(&item->links);
  const bool stored = floater_hooks.write_library_floater(item, name);
  floater_hooks.open_portfolio_drawer();
  ring_insert_after(predecessor, &item->links);
  return stored;
}

// A copy leaves the document for good, and no undo record may name it afterwards: a floated
// copy's own record goes with it; an Option-drag's copy leaves the record that noted it.
void release_copy(image_record* document, cruiser* item) {
  const undo_record* newest = newest_undo_record(document);
  if (newest != nullptr && newest->kind == undo_float && newest->other_item == item) {
    undo_last(true);
    return;
  }
  ring_remove(&item->links);
  forget_noted_item(document, item);
  dispose_cruiser(item);
}

}  // namespace

void portfolio_drop_highlight(Point point, GrafPtr drawer_port) {
  if (drawer_port == nullptr) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(drawer_port);
  PenPat(&qd.gray);
  PenMode(patXor);
  const Rect frame = {int16_t(point.v - highlight_half), int16_t(point.h - highlight_half),
                      int16_t(point.v + highlight_half), int16_t(point.h + highlight_half)};
  FrameRect(&frame);
  PenNormal();
  SetPort(saved);
}

void drop_into_portfolio(image_record* document, bool copy, bool began_undo) {
  cruiser* item = document->current_item;
  if (item == nullptr) return;
  if (!selection_is_all_images(&document->header)) {
    report_error(not_all_images_message);
    give_up(began_undo);
    return;
  }
  Str255 name;
  if (!ask_item_name(item, name)) {
    give_up(began_undo);
    return;
  }
  store_dropped_item(document, name, copy);
}

void store_dropped_item(image_record* document, ConstStr255Param name, bool copy) {
  cruiser* item = document->current_item;
  const bool stored = store_item(item, name);
  const int16_t back_h = int16_t(marquee.old_selection_rect.left - item->bounds.left);
  const int16_t back_v = int16_t(marquee.old_selection_rect.top - item->bounds.top);
  offset_layer_item(item, back_h, back_v);
  offset_rect_by(&document->header.bounds, back_h, back_v);
  if (is_group(item)) group_bounds(item);
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  if (!stored && !copy) return;
  Rect item_window;
  doc_rect_to_window(document, item, &item_window);
  ring_node* predecessor = item->links.prev;
  if (copy) {
    release_copy(document, item);
  } else if (begin_undo(document, undo_unfloat, remove_undo_name)) {
    undo_record* record = newest_undo_record(document);
    record->other_item = cruiser_of(predecessor);
    record->mask_only = mask_on_of(document);
    record->wet_record = mask_inverted_of(document);
    ring_remove(&item->links);
    record->kept_item = item;
  } else {
    return;
  }
  document->changed = 1;
  document->header.selected = 0;
  floating_of(document) = 0;
  set_current_cruiser(document, nullptr);
  if (document->window != nullptr) {
    SetPort(static_cast<GrafPtr>(document->window));
    InvalRect(&marquee.old_window_rect_exact);
    InvalRect(&item_window);
  }
  update_floater_controls(1);
  adjust_menus_now();
}
