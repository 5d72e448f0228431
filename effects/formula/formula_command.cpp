/*
 * Applies a compiled formula program to the current document as one undo step. formula_command
 * runs the dialog, compiles the edited words, records a successful compile in the history, frees
 * the words and hands the program to apply_formula. apply_formula picks the target: either the
 * floater's own pixels, with the document's area as the image below, or the document over its
 * marquee, its mask bounds or the whole image. It saves that area for undo, runs the program, and
 * sorts the outcome by cancel and by rows written.
 */
#include "effects/formula/formula_command.h"

#include "effects/formula/formula_dialog.h"
#include "effects/formula/formula_evaluator.h"
#include "effects/formula/formula_history.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"

namespace {

constexpr int16_t formula_undo_name = 131;  // item of string list 17

// Takes a cancel of the undo save or of the run; true when there was one.
bool take_cancel() {
  // progress.cancelled is shared, so clearing it here keeps a later operation from seeing this
  // cancel.
  if (!progress.cancelled) return false;
  progress.cancelled = 0;
  return true;
}

void mark_changed(image_record* document, image_record* image) {
  document->changed = 1;
  invalidate_image_rect(document, image == document ? &document->header.bounds : &image->header.bounds);
  adjust_menus_now();
}

}  // namespace

formula_apply_result apply_formula(const formula_instruction* program, int16_t count) {
  image_record* document = current_document;
  if (document == nullptr || count <= 0) return formula_apply_result::untouched;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  formula_area target = {document, {}};
  formula_area below = {document, {}};
  // Stays null for a marquee or the whole image, so the run then has no separate image below.
  const formula_area* under = nullptr;
  if (floating) {
    // A group or a shape has no pixels of its own to compute.
    if (!is_image_item(document->current_item)) return formula_apply_result::untouched;
    save_floater_for_undo(document, formula_undo_name);
    if (take_cancel()) return formula_apply_result::cancelled;
    image_record* floater = image_of(document->current_item);
    target = {floater, {0, 0, floater->height, floater->width}};
    below.rect = document->header.bounds;
    under = &below;
  } else {
    if (!marquee) {
      // Written into the document's bounds, so the undo save, the run and the redraw below all use
      // the same area.
      document->header.bounds =
          any_frisket_active(document) ? mask_bounds_of(document) : Rect{0, 0, document->height, document->width};
      image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    }
    save_rect_for_undo(document, document->header.bounds, formula_undo_name);
    if (take_cancel()) return formula_apply_result::cancelled;
    target.rect = document->header.bounds;
  }
  int16_t rows = 0;
  const bool complete = run_formula(target, under, program, count, &rows);
  if (take_cancel()) {
    mark_changed(document, target.image);
    return formula_apply_result::cancelled;
  }
  // A run that stopped before writing any row undoes the step saved above rather than leaving it
  // as the last undo.
  if (!complete && rows == 0) {
    undo_last(true);
    return formula_apply_result::untouched;
  }
  mark_changed(document, target.image);
  return formula_apply_result::applied;
}

void formula_command() {
  if (!formula_dialog()) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const formula_instruction* program = nullptr;
  int16_t count = 0;
  // The program points into the compiler's own store, not into the words, so it stays usable after
  // they are disposed. An empty formula compiles to a count of 0, which apply_formula leaves
  // untouched.
  const bool compiled = formula_compile(&edited_formula, &program, &count);
  if (compiled) push_formula_history();
  dispose_formula_words(&edited_formula);
  if (compiled) apply_formula(program, count);
  SetCursor(&arrow_cursor);
}

void install_formula() { document_hooks.formula_command = formula_command; }
