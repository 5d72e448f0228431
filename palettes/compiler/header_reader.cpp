// The header of an artwork document, in its own note: "PALETTE" # ["CLOSED_SIZE" #] for the
// palette's own page (Main), "PALETTE" # "STATE" # ["CLOSED_SIZE" #] for any other.
#include <cstring>

#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/note_language.h"
#include "palettes/palette_records.h"
#include "shell/tokenizer.h"

namespace {

// A cursor over the header text; each read skips separators first.
struct header_text {
  const char* at;

  // On a mismatch the cursor moves back, so the same word can be tried against another expected
  // word.
  bool word(const char* expected) {
    skip_separators(&at);
    const char* rest = at;
    char word[kWordLength + 1];
    if (read_word(&at, word, true) && std::strcmp(word, expected) == 0) return true;
    at = rest;
    return false;
  }
  bool number(int16_t* value) {
    skip_separators(&at);
    return read_int(&at, value);
  }
  bool at_end() {
    skip_separators(&at);
    return *at == 0;
  }
};

}  // namespace

bool read_palette_header(ConstStr255Param note, bool main, palette_header* header) {
  char text[256];
  // Turns the Pascal string into a terminated C string. The length byte is at most 255, so 256
  // bytes are enough.
  std::memcpy(text, note + 1, note[0]);
  text[note[0]] = 0;
  init_parsing();
  header_text h{text};
  if (!h.word("PALETTE")) return compiler_message("palette expected in file background note text");
  if (!h.number(&header->palette)) return compiler_message("palette number expected in file background note text");
  if (header->palette < 0 || header->palette >= palette_slots)
    return compiler_message("palette number out of range in file background note text");
  // A Main header may stop after the palette number or go on to CLOSED_SIZE and its number, and
  // must then end.
  if (main) {
    if (h.at_end()) return true;
    // When the CLOSED_SIZE word is absent, closed_size keeps its earlier value.
    if (h.word("CLOSED_SIZE") && !h.number(&header->closed_size))
      return compiler_message("closed_size number expected in file background note text");
    return h.at_end() || compiler_message("Main type palette file expected in note text");
  }
  // For any other page, STATE and its number are required and CLOSED_SIZE is optional.
  if (!h.word("STATE")) return compiler_message("state expected in file background note text");
  if (!h.number(&header->state)) return compiler_message("state number expected in file background note text");
  if (h.word("CLOSED_SIZE") && !h.number(&header->closed_size))
    return compiler_message("size of closed palette expected in file background note text");
  return true;
}
