/*
 * Carries out Flip Horizontal and Flip Vertical. A selection of shapes is mirrored point by point,
 * and a floating image is flipped through flip_floater_rows. When the document has neither a
 * marquee nor a floater, its selection is floated first; when it has a marquee but no floater, the
 * rectangle of header.bounds is flipped in the document. Each path saves for undo before it
 * changes anything and clears progress.cancelled afterwards. The frisket helpers mirror outline
 * points about a doubled centre.
 */
#include "effects/flips/flip_commands.h"

#include "effects/effect_neighbours.h"
#include "effects/flips/flip_rows.h"
#include "effects/flips/offset_tool.h"
#include "floaters/float_selection.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t message_no_memory = 11;

// The doubled mirror centre of the shapes being flipped (16.16).
Fixed shape_centre2;
void mirror_x(frisket_point* p) { p->x = shape_centre2 - p->x; }
void mirror_y(frisket_point* p) { p->y = shape_centre2 - p->y; }

void mirror_shape(cruiser* item, shape_point_procedure mirror) {
  // Invalidated before and after, so both the old and the new position redraw.
  invalidate_doc_rect(current_document, item);
  transform_shape_tree(item, mirror);
  invalidate_doc_rect(current_document, item);
}
void mirror_shape_horizontal(cruiser* item) { mirror_shape(item, mirror_x); }
void mirror_shape_vertical(cruiser* item) { mirror_shape(item, mirror_y); }

bool is_shape_selection(cruiser* item) {
  return item != nullptr && (item->kind == cruiser_shape || group_is_all_shapes(item));
}

// Every selected shape mirrored about the centre of all their bounds, in one undo step.
void mirror_selected_shapes(bool horizontal) {
  Rect bounds;
  if (!selected_items_bounds(&bounds)) return;
  // Shifted into 16.16, matching the fixed-point shape coordinates.
  shape_centre2 = horizontal ? Fixed(int32_t(bounds.left) + bounds.right) << 16
                             : Fixed(int32_t(bounds.top) + bounds.bottom) << 16;
  // No shape moves when the undo step cannot begin.
  if (!begin_document_undo(horizontal ? flip_horizontal_undo_name : flip_vertical_undo_name)) return;
  for_each_selected_layer(horizontal ? mirror_shape_horizontal : mirror_shape_vertical);
}

bool flip_floater(image_record* document, bool horizontal) {
  cruiser* item = document->current_item;
  // A shape selection is mirrored rather than flipped as pixels.
  if (is_shape_selection(item)) {
    mirror_selected_shapes(horizontal);
    return true;
  }
  if (!is_image_item(item)) return false;
  save_floater_for_undo(document, horizontal ? flip_horizontal_undo_name : flip_vertical_undo_name);
  if (progress.cancelled) return false;
  // The friskets are saved too, since the flip changes them along with the pixels.
  copy_friskets_to_undo(document);
  switch (flip_floater_rows(image_of(item), horizontal)) {
    case flip_status::done:
      return true;
    case flip_status::no_memory:
      // The partial flip is rolled back through the undo just saved, and then the error is
      // reported.
      undo_last(true);
      report_error(message_no_memory);
      return false;
    case flip_status::cancelled:
      return false;
  }
  // A status outside the three cases counts as failure.
  return false;
}

// A reference floater becomes ordinary pixels before it is flipped; false when it cannot.
bool reference_committed(image_record* document) {
  cruiser* item = document->current_item;
  if (!is_image_item(item) || image_of(item)->reference_kind == 0) return true;
  // Without a commit hook, a reference floater cannot be flipped.
  if (still_default(effect_hooks, &effect_neighbours::commit_reference_floater)) return false;
  effect_hooks.commit_reference_floater();
  item = document->current_item;
  // Rechecked because the commit may replace the current item.
  return is_image_item(item) && image_of(item)->reference_kind == 0;
}

void flip_command(bool horizontal) {
  image_record* document = current_document;
  if (document == nullptr || !flippable_selection()) return;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  if (!marquee && !floating) {
    // With neither a marquee nor a floater, the selection is floated first and marked floating.
    if (!float_selection(document, false, false)) return;
    floating_of(document) = 1;
    floating = 1;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
  if (document->window != nullptr) SetPort(static_cast<WindowPtr>(document->window));
  if (floating) {
    if (!reference_committed(document)) return;
    const bool flipped = flip_floater(document, horizontal);
    // Cleared whether or not the flip succeeded, so the cancel does not carry over to later
    // commands.
    progress.cancelled = 0;
    cruiser* item = document->current_item;
    if (flipped && item != nullptr) {
      invalidate_doc_rect(document, item);
      document->changed = 1;
      // Without a marquee, the floater's friskets are flipped across its own rectangle too.
      if (!marquee && is_image_item(item)) {
        image_record* floater = image_of(item);
        flip_friskets(&floater->frisket_ring, {0, 0, floater->height, floater->width}, horizontal);
      }
    }
    adjust_menus_now();
    return;
  }
  const Rect rect = document->header.bounds;
  save_rect_for_undo(document, rect, horizontal ? flip_horizontal_undo_name : flip_vertical_undo_name);
  if (progress.cancelled) {
    progress.cancelled = 0;
    return;
  }
  const flip_status status = horizontal ? flip_rows_rgb(document, rect) : flip_rows_vertical_rgb(document, rect);
  // With no memory, the undo just saved is rolled back and the error reported; a cancel simply
  // returns.
  if (status == flip_status::no_memory) {
    undo_last(true);
    report_error(message_no_memory);
  }
  if (status != flip_status::done) {
    progress.cancelled = 0;
    return;
  }
  invalidate_image_rect(document, &rect);
  document->changed = 1;
  adjust_menus_now();
}

// One entry spans both items; the item number chooses the direction.
constexpr menu_command_entry flip_entries[] = {
    {transform_menu, flip_horizontal_item, flip_vertical_item, flippable_selection,
     [](int16_t item, EventModifiers) { flip_command(item == flip_horizontal_item); }, command_kind::effect},
};

}  // namespace

void flip_horizontal() { flip_command(true); }
void flip_vertical() { flip_command(false); }

bool flip_floater_horizontal(image_record* document) { return flip_floater(document, true); }
bool flip_floater_vertical(image_record* document) { return flip_floater(document, false); }

void flip_frisket(frisket_shape* frisket, frisket_point centre2, bool horizontal) {
  // Mirrors about the doubled centre on one axis only.
  auto mirror = [&](frisket_point& p) {
    if (horizontal) p.x = centre2.x - p.x;
    else p.y = centre2.y - p.y;
  };
  if (frisket_has_polygon(frisket)) {
    frisket_point* points = frisket_points(frisket);
    // last_point is inclusive.
    for (int16_t i = 0; i <= frisket->last_point; ++i) mirror(points[i]);
  }
  if (frisket->control_count > 0) {
    frisket_cpt* controls = frisket_controls(frisket);
    for (int16_t i = 0; i < frisket->control_count; ++i) {
      mirror(controls[i].anchor);
      mirror(controls[i].first_control);
      mirror(controls[i].second_control);
    }
  }
  // Child friskets are flipped about the same centre, recursively.
  for_each_frisket(&frisket->children, [&](frisket_shape* child) { flip_frisket(child, centre2, horizontal); });
}

void flip_friskets(ring_node* ring, const Rect& rect, bool horizontal) {
  const frisket_point centre2{Fixed(int32_t(rect.left) + rect.right) << 16, Fixed(int32_t(rect.top) + rect.bottom) << 16};
  for_each_frisket(ring, [&](frisket_shape* frisket) {
    flip_frisket(frisket, centre2, horizontal);
    // Bounds are recomputed once the points have moved.
    frisket_shape_bounds(frisket);
  });
}

bool flippable_selection() {
  image_record* document = current_document;
  if (document == nullptr) return false;
  cruiser* item = document->current_item;
  // No current item counts as flippable, as do an image item and a shape selection.
  return item == nullptr || item->kind == cruiser_image || is_shape_selection(item);
}

void install_flips() {
  register_menu_commands(flip_entries);
  install_offset_tool();
}
