// What the image record asks of parts of the program that are built after it. Each owner
// installs its procedure at start-up; until then the record does without it, as noted (an
// entry without a note does nothing).
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "shell/rings.h"

struct image_record;

// Deselects a document without the selection services: its selected byte is cleared.
void clear_selected_byte(image_record* record);

struct image_record_neighbours {
  // The undo store frees one record of an undo or redo ring (already unlinked).
  void (*dispose_undo_record)(ring_node* record) = does_nothing;
  // Friskets: frees every frisket of a ring, and turns the current document's frisket
  // visibility and drawing modes off.
  void (*free_frisket_ring)(ring_node* ring) = does_nothing;
  void (*frisket_modes_off)() = does_nothing;
  // Selection: deselects the document. Unset: clear_selected_byte.
  void (*clear_selection)(image_record* record) = clear_selected_byte;
  // The document window applies the record's zoom again after a change of size.
  void (*set_zoom)(image_record* record, int16_t zoom_index) = does_nothing;
  // The preferences' unit for a new document's width and height. Unset: pixels (0).
  int16_t (*preferred_unit)() = answers<int16_t{0}>;
  // The progress report (message number of string list 1; fraction 0..65535 checked without
  // looking for a cancel). Unset: no report.
  void (*begin_progress)(int16_t message) = does_nothing;
  void (*update_progress)(int32_t fraction) = does_nothing;
  void (*end_progress)() = does_nothing;
  // The text tool is entering text, so a waiting space is input. Unset: false.
  bool (*space_is_text)() = answers<false>;
};

extern image_record_neighbours image_neighbours;
