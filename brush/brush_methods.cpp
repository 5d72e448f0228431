/*
 * Maps each of the 34 brush methods to its palette group and position, its store kind and its
 * walker kind, and fills the three global procedure slots from that table. select_span_procs first
 * remaps a version-0 method code. It then either folds the method to a mask method through
 * mask_fold while the document's mask is being edited, or takes the store, walker and span
 * procedure from the method's own entry and the document's frisket visibility mode.
 * install_brush_methods hooks select_span_procs and the undo and clone-cursor procedures into the
 * neighbour tables, and init_dither_noise fills the shared dither noise block.
 */
#include "brush/brush_methods.h"

#include <array>

#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/pen_store.h"
#include "brush/stroke_state.h"
#include "imagestore/dither_noise.h"
#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_store.h"
#include "shell/random_numbers.h"
#include "toolbox/memory.h"

// The three slots every dab goes through; they stay null until select_span_procs runs with a
// method in 1..34.
store_procedure store_proc = nullptr;
row_procedure row_proc = nullptr;
span_procedure span_proc = nullptr;

namespace {

// Short names let the table read compactly; walker_kind::plain, ::clone and ::wet stay qualified
// because these names here mean store kinds.
constexpr store_kind plain = store_kind::plain, clone = store_kind::clone, wet = store_kind::wet,
                     move = store_kind::move;
constexpr walker_kind none = walker_kind::none, grain = walker_kind::grain,
                      clone_grain = walker_kind::clone_grain, clone_displaced = walker_kind::clone_displaced;

// Row k is method k + 1, as each trailing number shows. Every (group, position) pair is distinct,
// which brush_method_at relies on to find a single method. Move methods (17, 25, 26, 27) have
// walker none.
constexpr std::array<brush_method_info, brush_method_count> methods = {{
    {2, 1, plain, walker_kind::plain},  // 1 flat cover
    {2, 2, plain, walker_kind::plain},  // 2 soft cover
    {1, 1, plain, walker_kind::plain},  // 3 build-up
    {2, 3, plain, grain},               // 4 grain cover
    {2, 4, plain, grain},               // 5 soft grain cover
    {1, 2, plain, grain},               // 6 grain build-up
    {2, 5, plain, grain},               // 7 hard grain cover
    {2, 6, plain, grain},               // 8 grain-threshold cover
    {1, 4, plain, grain},               // 9 grain-threshold build-up
    {1, 5, plain, walker_kind::plain},  // 10 threshold build-up
    {6, 2, clone, walker_kind::clone},  // 11 soft clone
    {6, 4, clone, clone_grain},         // 12 soft grain clone
    {6, 1, clone, walker_kind::clone},  // 13 flat clone
    {6, 3, clone, clone_grain},         // 14 grain-threshold clone
    {3, 1, plain, walker_kind::plain},  // 15 paper colour
    {3, 4, plain, walker_kind::plain},  // 16 ramp by mask byte
    {4, 1, move, none},                 // 17 smear
    {6, 5, clone, clone_displaced},     // 18 displaced clone
    {3, 2, plain, walker_kind::plain},  // 19 lighten
    {3, 3, plain, walker_kind::plain},  // 20 darken
    {1, 3, plain, grain},               // 21 hard grain build-up
    {7, 1, wet, walker_kind::wet},      // 22 wet paint
    {7, 3, wet, walker_kind::wet},      // 23 wet erase
    {7, 2, wet, walker_kind::wet},      // 24 wet build-up
    {4, 3, move, none},                 // 25 grain smear
    {4, 2, move, none},                 // 26 nearest smear
    {4, 4, move, none},                 // 27 nearest grain smear
    {5, 2, plain, walker_kind::plain},  // 28 soft mask
    {5, 1, plain, walker_kind::plain},  // 29 flat mask
    {5, 3, plain, grain},               // 30 grain-threshold mask
    {5, 4, plain, grain},               // 31 hard grain mask
    {5, 5, plain, grain},               // 32 soft grain mask
    {5, 6, plain, walker_kind::plain},  // 33 mask build-up
    {3, 5, plain, grain},               // 34 ramp by grain
}};

// The mask method each method paints as while the mask is edited.
constexpr std::array<int8_t, brush_method_count> mask_fold = {
    29, 28, 28, 32, 32, 32, 31, 30, 30, 28, 28, 30, 29, 30, 28, 28, 28,
    28, 28, 28, 31, 32, 28, 28, 28, 28, 28, 28, 29, 30, 31, 32, 33, 28};

// The trailing null is reached only by a value outside the four enumerators.
store_procedure store_of(store_kind kind) {
  switch (kind) {
    case plain: return pen_store_plain;
    case clone: return pen_store_clone;
    case wet: return pen_store_wet;
    case move: return pen_store_move;
  }
  return nullptr;
}

// none yields null; select_span_procs never stores that null, so a move method keeps whatever
// walker was installed before it.
row_procedure walker_of(walker_kind kind) {
  switch (kind) {
    case walker_kind::plain: return walk_dab_rows;
    case grain: return walk_dab_rows_grain;
    case walker_kind::clone: return walk_dab_rows_clone;
    case clone_grain: return walk_dab_rows_clone_grain;
    case clone_displaced: return walk_dab_rows_clone_displaced;
    case walker_kind::wet: return walk_dab_rows_wet;
    case none: return nullptr;
  }
  return nullptr;
}

}  // namespace

// Precondition: method is 1..34, because the index is method - 1 with no range check.
const brush_method_info& brush_method_entry(int16_t method) { return methods[size_t(method - 1)]; }

// Linear search over the pairs; for example, group 6, position 5 returns 18, the displaced clone.
// A pair absent from the table gives 0.
int16_t brush_method_at(int8_t group, int8_t position) {
  for (int16_t m = 1; m <= brush_method_count; ++m)
    if (methods[size_t(m - 1)].group == group && methods[size_t(m - 1)].position == position) return m;
  return 0;
}

// The second-group flag shifts the code by 4 before the lookup. For example, method 1 with the
// flag becomes code 5 and maps to 5, and method 2 without it maps to 3. Codes outside 1..8 pass
// through unchanged.
int16_t remap_old_method(int16_t method, uint16_t stroke_flags) {
  static constexpr int16_t old_codes[8] = {2, 3, 1, 1, 5, 6, 9, 8};
  const int16_t code = int16_t(method + ((stroke_flags & stroke_old_second_group) ? 4 : 0));
  return code >= 1 && code <= 8 ? old_codes[code - 1] : code;
}

// Mode 0 applies with no document or a zero first frisket byte; otherwise the second byte chooses
// between 1 (zero) and 2 (non-zero).
int document_visibility_mode(const image_record* document) {
  if (document == nullptr || document->frisket_bytes[0] == 0) return 0;
  return document->frisket_bytes[1] == 0 ? 1 : 2;
}

// With no current item the document's own flag decides; a current item of any other kind never
// edits the mask.
bool document_mask_editing(const image_record* document) {
  if (document == nullptr) return false;
  const cruiser* item = document->current_item;
  if (item == nullptr) return document->mask_editing != 0;
  // Only an image item carries the flag; the record of an image item begins with its header.
  return item->kind == cruiser_image && reinterpret_cast<const image_record*>(item)->mask_editing != 0;
}

// The remap runs before wet_method and the range test because old codes number the methods
// differently. Setting version to 1 makes the remap happen once per loaded record.
void select_span_procs() {
  pen_method_record& pen = current_pen_method;
  if (pen.version == 0) {
    pen.method = remap_old_method(pen.method, pen.stroke_flags);
    pen.version = 1;
  }
  pen.wet_method = pen.method >= 22 && pen.method <= 24 ? 1 : 0;
  // An out-of-range method leaves all three slots as they were, although wet_method is still
  // updated above.
  if (pen.method < 1 || pen.method > brush_method_count) return;

  // While the mask is edited, the store is always plain, and the span procedure is asked for with
  // visibility mode 0. For example, method 4 folds to 32, soft grain mask. No colour ramp is built
  // on this path.
  if (document_mask_editing(current_document)) {
    const int16_t folded = mask_fold[size_t(pen.method - 1)];
    store_proc = pen_store_plain;
    row_proc = walker_of(brush_method_entry(folded).walker);
    span_proc = span_procedure_for(folded, 0);
    return;
  }
  const brush_method_info& entry = brush_method_entry(pen.method);
  store_proc = store_of(entry.store);
  if (entry.walker != none) row_proc = walker_of(entry.walker);
  // span_proc is replaced only when a procedure exists for this method and mode; a null answer
  // keeps the previous one.
  if (const span_procedure span = span_procedure_for(pen.method, document_visibility_mode(current_document)))
    span_proc = span;
  // 16 and 34 are the two ramp methods in the table, and their ramp is rebuilt on every selection.
  if (pen.method == 16 || pen.method == 34) build_color_ramp();
}

// The lambdas adapt signatures: undo saving always passes true as its last argument, and the
// cursor drawing splits the Point into h and v.
void install_brush_methods() {
  brush_services.select_span_procs = select_span_procs;
  pen_store_neighbours.save_tile_for_undo = [](image_record* target, int16_t column, int16_t row) {
    save_tile_for_undo(target, column, row, true);
  };
  stroke_neighbours.forget_clone_cursor = forget_clone_cursor;
  stroke_neighbours.erase_clone_cursor = erase_clone_cursor;
  stroke_neighbours.draw_clone_cursor = [](Point position) { draw_clone_cursor(position.h, position.v); };
}

bool init_dither_noise() {
  // A second start-up in one process refills the block it made the first time.
  static int32_t* entries = nullptr;
  // The block is allocated once and kept for the life of the process; a failed allocation is
  // retried on the next call.
  if (entries == nullptr) entries = reinterpret_cast<int32_t*>(NewPtr(Size(dither_noise_count * sizeof(int32_t))));
  if (entries == nullptr) return false;
  for (int k = 0; k < dither_noise_count; ++k) {
    int32_t r;
    // Draws of 15 bits above 21845 are redrawn, so each kept r is evenly spread over 0..21845;
    // adding 5461 gives entries of 5461..27306.
    do r = random16() & 0x7FFF;
    while (r > 21845);
    entries[k] = r + 5461;
  }
  // dither_noise is set only after every entry is filled, so a failed allocation leaves it
  // unchanged.
  dither_noise = {entries, entries, entries + dither_noise_count};
  return true;
}
