// What the palette compiler keeps from note to note and from document to document: the
// palette, page, drawer and radio group being filled, the two-state button mode, the last
// object made with the dependences that wait for their object, and the drawer defaults.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"

struct cruiser;

// Art of a dependence given before its object: held until an object of that number is made.
struct pending_art {
  int16_t number;  // -1: nothing held
  Rect bounds;
  Handle picture;     // the indicator's, or the picture emphasis's off picture
  Handle on_picture;  // the picture emphasis's on picture (two-state mode with "ON")
};

struct palette_compiler_state {
  palette_record* palette;
  state_record* state;  // none: the palette's own page
  drawer_record* drawer;
  radio_group_record* group;
  bool two_state_mode;
  int16_t two_state_number;
  palette_object* last_object;
  pending_art indicator, outline, emphasis;
  int16_t library_left, library_width, popup_width;
  // A standard button piece was captured (the pieces are written with the palettes), and the
  // first capture of this compile has set the standard button height.
  bool pieces_captured, button_height_set;
  // Set when the document being compiled was refused or ran out of memory: the compile is then
  // not committed.
  bool document_failed;
};
extern palette_compiler_state compiler;

// The state of a fresh compile: nothing current, nothing pending. Pending pictures are freed.
void reset_compiler_state();
// Frees the pending art of one kind and marks it empty.
void clear_pending(pending_art* art);

// A message of the compiler's (through debug_message); false, so that a reader can end with it.
bool compiler_message(const char* text);
// The same for a want of memory, which also fails the document.
bool compiler_out_of_memory(const char* text);
