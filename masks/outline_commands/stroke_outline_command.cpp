/*
 * Paints the active friskets' outlines, or the rectangular marquee, with the current brush as
 * synthetic strokes. stroke_frisket_outline checks availability, runs the brush checks and turns a
 * current shape into floaters. Then, under one stroke undo record, it strokes the rectangle or
 * every active plain frisket with its holes, each polygon as a stroke of its own made of
 * full-pressure samples. The synthetic flag is set only for the duration of this work.
 */
#include "masks/outline_commands/stroke_outline_command.h"

#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/dab_tables.h"
#include "brush/stroke_damage.h"
#include "brush/stroke_engine.h"
#include "floaters/floater_neighbours.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"

namespace {

constexpr int16_t first_mask_method = 28, last_mask_method = 33;
// 1.0 in 16.16.
constexpr Fixed full_pressure = 65536;
constexpr Fixed half_pixel = 32768;

// The rectangular selection: a marquee that does not float.
bool rectangular_selection(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  // A failed state query counts as no rectangle.
  return selection_state_of(document, &marquee, &floating) && marquee && !floating;
}

int16_t stop_alert(int16_t id) {
  SetCursor(&arrow_cursor);
  return show_stop_alert(id);
}

int16_t caution_alert(int16_t id) {
  SetCursor(&arrow_cursor);
  return show_caution_alert(id);
}

// The checks a pen stroke passes before it paints, in the same order; false when one refuses.
bool brush_may_stroke(image_record* document) {
  if (brush_changed()) {
    // Any answer but 1 cancels the stroke. Answering 1 rebuilds the dab table for the current pen.
    if (caution_alert(brush_changed_alert) != 1) return false;
    build_dab_table(current_pen);
    brush_settings_changed();
  }
  if (brush_paints_from_clone_source() && clone_source_image == nullptr) {
    stop_alert(no_clone_source_alert);
    return false;
  }
  if (current_pen_method.wet_method) {
    if (!document->wet_on) {
      stop_alert(no_wet_layer_alert);
      return false;
    }
    if (document->current_item) {
      stop_alert(wet_layer_item_alert);
      return false;
    }
  }
  const int16_t method = current_pen_method.method;
  // Mask editing needs both frisket bytes nonzero. Methods in the mask range refuse when there is
  // neither mask editing nor a current item.
  const bool mask_editing = document->frisket_bytes[0] && document->frisket_bytes[1];
  if (method >= first_mask_method && method <= last_mask_method && !document->current_item && !mask_editing) {
    SetCursor(&arrow_cursor);
    report_error(mask_method_message);
    return false;
  }
  if (document_hooks.needs_image_hose()) {
    if (caution_alert(no_image_hose_alert) != 1) return false;
    document_hooks.load_image_hose();
  }
  return true;
}

// A current shape is painted as the floaters it renders to; a group is not painted at all.
bool settle_current_item(image_record* document) {
  cruiser* item = document->current_item;
  if (!item) return true;
  // A group cancels the stroke, while items that are neither groups nor shapes pass unchanged.
  if (item->kind == cruiser_group) return false;
  if (item->kind != cruiser_shape) return true;
  // A failed conversion cancels the stroke; otherwise the item now current is made the selection
  // again.
  if (!convert_shape_to_floaters(item)) return false;
  make_selection_current(document, document->current_item, true, false);
  return true;
}

// The time is the sample's index, the pressure is full, and the other fields are zero.
stroke_sample outline_sample(Fixed x, Fixed y, int32_t time) { return {x, y, time, full_pressure, 0, 0}; }

// One stroke through the points, in document coordinates.
void stroke_through(const frisket_point* points, int16_t count, Fixed offset) {
  // Each call prepares its own stroke, so every polygon or rectangle is a separate stroke, and a
  // failed preparation skips only that one.
  if (!prepare_synthetic_stroke()) return;
  for (int16_t i = 0; i < count; i++) {
    // The offset is taken off both axes: with half_pixel, a point at 10.5 is sampled at 10.0.
    stroke_sample sample = outline_sample(points[i].x - offset, points[i].y - offset, i);
    // Only the first sample starts the stroke.
    synthetic_stroke_point(&sample, i == 0);
  }
  flush_stroke_damage_if_pending();
}

void stroke_rectangle(const Rect& r) {
  // Right and bottom become inclusive: for left 0 and right 10, x runs from 0 to 9. The fifth
  // corner repeats the first to close the rectangle.
  const Fixed left = Fixed(r.left) << 16, top = Fixed(r.top) << 16;
  const Fixed right = Fixed(r.right - 1) << 16, bottom = Fixed(r.bottom - 1) << 16;
  const frisket_point corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  stroke_through(corners, 5, 0);
}

}  // namespace

bool can_stroke_frisket_outline() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  if (!document || !selection_state_of(document, &marquee, &floating)) return false;
  return rectangular_selection(document) || any_frisket_active(document);
}

void stroke_frisket_tree(frisket_shape* f) {
  if (frisket_has_polygon(f)) {
    const uint16_t token = lock_frisket_shape(f);
    // last_point is the index of the final point, hence the count plus one.
    stroke_through(frisket_points(f), int16_t(f->last_point + 1), half_pixel);
    unlock_frisket_shape(f, token);
  }
  // Holes are stroked whatever their own active flag.
  for_each_frisket(&f->children, stroke_frisket_tree);
}

void stroke_active_friskets(ring_node* ring) {
  // Compounds are searched, and only active plain friskets are stroked.
  for_each_frisket(ring, [](frisket_shape* f) {
    if (f->compound)
      stroke_active_friskets(&f->children);
    else if (f->flags & frisket_active)
      stroke_frisket_tree(f);
  });
}

void stroke_frisket_outline() {
  if (!can_stroke_frisket_outline()) return;
  image_record* document = current_document;
  const bool rectangle = rectangular_selection(document);
  // The checks hold for both: a rectangle stroked with a cloning brush and no source is as wrong
  // as an outline.
  if (!brush_may_stroke(document)) return;
  // A rectangle is stroked without settling the current item.
  if (!rectangle && !settle_current_item(document)) return;
  stroke_state.synthetic_stroke = 1;
  // This preparation gates the undo record, so nothing is recorded when it fails; stroke_through
  // prepares again for each polygon.
  if (prepare_synthetic_stroke()) {
    begin_stroke_undo(undo_name_stroke_outline);
    if (rectangle)
      stroke_rectangle(document->header.bounds);
    else
      stroke_active_friskets(&document->frisket_ring);
  }
  // Cleared whichever branch ran.
  stroke_state.synthetic_stroke = 0;
  adjust_menus_now();
}
