// The standard button pieces from which every push button's face and shadow are assembled at
// any width, and the narrow slider's artwork. Loaded once at start-up; each piece is a pic
// ("R5BB") or a pic8 ("R5BS") detached from its resource.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct standard_button_pieces {
  Handle left, right, middle, narrow_slider;        // pics
  Handle shadow_left, shadow_right, shadow_middle;  // pic8s
  int16_t button_height, left_width, right_width;
  int16_t slider_rows, slider_cols;
  int16_t shadow_left_width, shadow_right_width;
};
extern standard_button_pieces button_pieces;

constexpr ResType button_piece_type = four_cc("R5BB"), button_shadow_piece_type = four_cc("R5BS");

// One row of the table of pieces: where it is kept, its resource and its name there.
struct button_piece_entry {
  Handle standard_button_pieces::*piece;
  ResType type;
  int16_t id;
  const char* name;
  int bytes_per_pixel;
};
extern const button_piece_entry button_piece_table[7];

// Frees the pieces held, then loads the seven in the table's order from the current resource
// file, stopping at the first that is missing or does not hold the pixels it names.
void load_standard_button_pieces();
// Whether the face pieces (left, right, middle) are there: push buttons need them.
bool have_button_face_pieces();

// Assemble a face (a pic of the button's size) or a shadow (a pic8 8 rows and 8 columns
// larger): the left piece, the middle repeated, the right piece. A height that differs from
// the left piece's shows "mismatch in build standard button" and draws nothing; false then,
// or when the pieces are missing.
bool build_standard_button(Handle face);
bool build_standard_button_shadow(Handle shadow);
