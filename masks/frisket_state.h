// The frisket bytes of an image record under their own names, and what the frisket upkeep asks
// of parts of the program built after it.
//
// The paint mode pair (on, inside) is read by the brush's span procedures; the display and the
// compositing read the same pair from the visibility bytes of mask_state, so the setters keep
// both. The view mode pair (on, overlay) and the overlay variant choose the display converters.
#pragma once

#include <cstdint>

#include "imagestore/image/floater_mark.h"
#include "imagestore/image/image_record.h"
#include "shell/procedure_tables.h"

struct frisket_fields {
  uint8_t& paint_on;
  uint8_t& paint_inside;
  uint8_t& shown;          // the display's and compositing's copy of paint_on
  uint8_t& shown_inside;   // ... and of paint_inside
  uint8_t& view_on;
  uint8_t& view_overlay;
  uint8_t& overlay_variant;
  uint8_t& friskets_rendered;
  uint8_t& mask_edited;
  uint8_t& mask_touched;
  uint8_t& outlines_traced;
  Rect& frisket_rect;
};

inline frisket_fields frisket_fields_of(image_record* r) {
  return {r->frisket_bytes[0], r->frisket_bytes[1], r->mask_state[2], r->mask_state[3], r->mask_state[4],
          r->mask_state[5],    r->mask_state[6],    r->mask_state[0], r->mask_state[1], r->mask_touched,
          r->outlines_traced,  r->mask_changed_rect};
}


// An entry not installed does nothing.
struct frisket_neighbours {
  void (*adjust_menus)() = does_nothing;
  void (*select_span_procs)() = does_nothing;
  // The palette framework redraws control n of its kind (now: at once, else at the next update).
  void (*sync_slider)(int16_t n, bool now) = does_nothing;
  void (*sync_rect_program)(int16_t n, bool now) = does_nothing;
  void (*sync_text_readout)(int16_t n, bool now) = does_nothing;
  void (*sync_selection_readouts)() = does_nothing;
  // Saves the document's friskets for undo under the menu-name id.
  void (*save_friskets_for_undo)(image_record* image, int16_t name_id) = does_nothing;
  // Traces the mask over the rectangle into pending friskets.
  void (*trace_mask)(image_record* image, const Rect& r) = does_nothing;
  // Redraws the two mode buttons in the document window's frame.
  void (*draw_window_mode_buttons)(image_record* image) = does_nothing;
  // Invalidates the whole content of the document's window.
  void (*invalidate_window)(image_record* image) = does_nothing;
};
extern frisket_neighbours frisket_hooks;
