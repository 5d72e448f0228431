// Inside the note reader: the reader's position in a note, and the compiler-state words, which
// act on the compiler at once.
#pragma once

#include <string_view>

#include "palettes/compiler/note_language.h"

struct note_reader {
  const char* at;
  cruiser* item;
  note_settings* note;
  bool group;

  // The next number (a signed 16-bit integer, or a decimal), or word (upper case); false, with
  // nothing taken, when the text does not hold one there.
  bool number(int16_t* value);
  bool decimal(double* value);
  bool word(char* out);
  bool at_end();
};

// go_on: read the next word; ended: a message ended the note; done: the word ends the note
// without a message; unknown: no word of that name.
enum class word_result : uint8_t { go_on, ended, done, unknown };

// The compiler-state words: drawers, radio groups, the two-state mode, icon lists and the
// standard button pieces.
word_result state_word(note_reader& r, std::string_view word);
