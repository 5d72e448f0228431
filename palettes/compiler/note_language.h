// The palette-definition language of the artwork documents' note texts. Each layer item's note
// is one line of words and numbers: kind words make the item an object, dependence words add
// its art to an object made before, and compiler-state words (drawers, radio groups, the
// two-state mode, the standard button pieces) act at once. The document's own note is a
// header naming the palette and the page.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct cruiser;

enum dependence_kind : int16_t {
  dependence_rect_shadow = 1,
  dependence_indicator = 2,
  dependence_outline = 3,
  dependence_emphasis = 4,
  dependence_picture_emphasis = 5,
  dependence_selection = 6,
  dependence_slider_body = 7,
  dependence_slider_title = 8,
  dependence_slider_readout = 9,
  dependence_button_shadow = 10,
};

// A kind word given as "UR": a two-state button, a radio button icon or a rect program,
// decided when the note has been read.
constexpr int16_t kind_unmasked_rect = 100;

// What the words of one note set; every note starts from a fresh one.
struct note_settings {
  int16_t object_number = -1;
  bool making = true, depending = false;
  int16_t kind = 0;
  int16_t dependence = 0;
  int8_t clickable = -1;  // -1: neither "R" nor "NR"
  bool blank = false, on = false, shadow = false;
  int16_t hilite_set = -1;
  bool hilite_colour_given = false;
  uint32_t hilite_colour = 0;
  uint8_t style = 0;  // "TM" for text, "PO" for a popup
  bool background_shows = false, on_rect_program_background = false, third_pass = false, tinted_background = false,
       wide_bevel = false, tinted_push_button = false;
  int16_t menu_id = -1;
  bool slider_given = false;
  Fixed slider_minimum = 0, slider_maximum = 0, slider_step = 0;
  int16_t state_count = 0;
  bool state_count_given = false;
  int16_t vertical_set = -1, horizontal_set = -1;
  bool menu_bar = false, offset_given = false, pitch_given = false, headings_given = false;
  int16_t heading_offset = 0, heading_pitch = 0, heading_count = 0, headings[5] = {};
  // The control number each kind's word gave (-1: none), by object kind.
  int16_t controls[27];
  note_settings();
};

enum class note_result : uint8_t { nothing, object, dependence };

// Reads the item's note. nothing: no note, a message ended it, or it asks for no object (its
// state words have acted); object or dependence: the settings say what to make.
note_result read_note(cruiser* item, note_settings* note);

// The control-number words: their kind, the last number they accept and the message for one
// outside 0 to that number.
struct control_range {
  int16_t kind;
  int16_t last;
  const char* out_of_range;
};
// The range of the kind's control number, or none for a kind that has no control word.
const control_range* control_range_of(int16_t kind);

// The document's header, from its own note.
struct palette_header {
  int16_t palette = 0, state = 0, closed_size = 0;
};
// Reads the header of a Main page (main) or another page; false after the message.
bool read_palette_header(ConstStr255Param note, bool main, palette_header* header);
