// Frisket walks: a document's friskets as a list of rows, from the last top-level frisket to the
// first, an open compound frisket followed by its members as rows of their own.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// Returns nonzero to go on, 0 to stop the walk at this row.
using frisket_visitor = int16_t (*)(frisket_shape* f, int32_t row, uint32_t depth, void* context);

struct frisket_walk_state {
  uint16_t row;
  uint8_t stopped;
  frisket_shape* stop_compound;  // the innermost compound frisket the walk stopped in
  frisket_shape* top_compound;   // the top-level frisket whose subtree held the stop
  image_record* stop_record;     // the image when the walk stopped at the top level
};
extern frisket_walk_state frisket_row_walk;
extern frisket_walk_state frisket_full_walk;

void reset_frisket_walk();
// The row walk: sets each visited frisket's depth (start_depth at the top level); without a
// visitor it only counts rows.
void walk_friskets(image_record* image, frisket_visitor visitor, uint32_t start_depth, void* context = nullptr);
uint16_t frisket_walk_index();
// The rows of the current document; 0 without one.
uint16_t count_frisket_rows();
// The same order, entering every compound frisket, open or closed.
void walk_all_friskets(image_record* image, frisket_visitor visitor, uint32_t start_depth, void* context = nullptr);

// Clear selected (resp. active) on every row, then on every frisket at any depth.
void deselect_frisket_rows();
void deactivate_frisket_rows(image_record* image);
// Deselects every frisket of the current document; called whenever its selection is cleared.
void clear_frisket_selection();

// The feather slider's value: the feather of the first selected plain row, else 0.
extern Fixed frisket_feather_value;
void sync_frisket_feather();

// The frisket on/off command: activates the selected friskets when one of them is inactive,
// else deactivates them, then re-renders the mask. Undoable.
void toggle_selected_friskets();
constexpr int16_t undo_name_toggle_friskets = 247;
constexpr int16_t feather_slider = 21;
