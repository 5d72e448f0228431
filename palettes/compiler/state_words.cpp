// The compiler-state words of a note: they make drawers and radio groups, switch the two-state
// button mode, choose the palette of an icon list and capture the standard button pieces. None
// of them asks the note for an object.
#include <cstring>

#include "imagestore/layers/layer_items.h"
#include "palettes/button_pieces.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/item_pictures.h"
#include "palettes/compiler/note_words.h"
#include "palettes/compiler/palette_compiler.h"
#include "shell/tokenizer.h"
#include "toolbox/memory.h"

namespace {

// Shown for any malformed drawer definition, including an unknown option.
constexpr char drawer_syntax[] =
    "syntax: DR # STATE # FRONT # MAXROWS # PITCH # [TITLED #] [TEAROFF] [LIBRARY #] [LIBRARYL #] [LIBRARYW #] "
    "[POPUPW #]";

// Shows the message and ends the note; callers return its result directly.
word_result refused(const char* message) {
  compiler_message(message);
  return word_result::ended;
}

// Clears the note's making flag, so the note yields no object, and lets reading go on.
word_result no_object(note_reader& r) {
  r.note->making = false;
  return word_result::go_on;
}

// A key word and its number, as "STATE" # in a drawer definition.
word_result keyed_number(note_reader& r, const char* key, int16_t* value, const char* missing) {
  // The next word must equal the key exactly; otherwise the general syntax message is shown, and a
  // missing number shows the key's own message.
  char word[kWordLength + 1];
  if (!r.word(word) || std::strcmp(word, key) != 0) return refused(drawer_syntax);
  if (!r.number(value)) return refused(missing);
  return word_result::go_on;
}

// Reads "DR number", with the number in 0 to drawer_slots minus 1, then the four required keys in
// fixed order, then options in any order up to the end of the note. Example: "DR 3 STATE 1 FRONT 4
// MAXROWS 2 PITCH 32 TEAROFF LIBRARY 5" gives drawer 3 with tear-off, library 5 and no title.
word_result drawer_word(note_reader& r) {
  int16_t number = 0, state = 0, front = 0, max_rows = 0, pitch = 0;
  if (!r.number(&number)) return refused(drawer_syntax);
  if (number < 0 || number >= drawer_slots) return refused("drawer number out of range");
  struct key {
    const char* word;
    int16_t* value;
    const char* missing;
  };
  const key keys[] = {{"STATE", &state, "state number expected"},
                      {"FRONT", &front, "number on front expected"},
                      {"MAXROWS", &max_rows, "max rows expected"},
                      {"PITCH", &pitch, "icon pitch expected"}};
  // keyed_number has already shown its message, so a failure here just ends the note.
  for (const key& k : keys)
    if (keyed_number(r, k.word, k.value, k.missing) != word_result::go_on) return word_result::ended;
  // Title and library default to -1; the three sizes default to whatever LIBRARYL, LIBRARYW and
  // POPUPW set earlier in the compile.
  int16_t title = -1, library = -1, library_left = compiler.library_left, library_width = compiler.library_width,
          popup_width = compiler.popup_width;
  bool tear_off = false;
  const key options[] = {{"TITLED", &title, "title id expected"},
                         {"LIBRARY", &library, "library id expected"},
                         {"LIBRARYL", &library_left, "library left expected"},
                         {"LIBRARYW", &library_width, "library width expected"},
                         {"POPUPW", &popup_width, "popup width expected"}};
  // An option given twice keeps its later number, because each read overwrites the same variable.
  while (!r.at_end()) {
    char word[kWordLength + 1];
    if (!r.word(word)) return refused(drawer_syntax);
    if (std::strcmp(word, "TEAROFF") == 0) {
      tear_off = true;
      continue;
    }
    const key* option = nullptr;
    // Comparison is exact, so "LIBRARY" never matches "LIBRARYL".
    for (const key& k : options)
      if (std::strcmp(word, k.word) == 0) option = &k;
    if (option == nullptr) {
      // An unknown option shows two messages, this one and then the syntax.
      compiler_message("illegal identifier in drawer definition");
      return refused(drawer_syntax);
    }
    if (!r.number(option->value)) return refused(option->missing);
  }
  new_drawer_record(number, state, front, max_rows, pitch, title, tear_off, library, library_left, library_width,
                    popup_width);
  return word_result::done;
}

// Sets a compiler-wide default that later drawer definitions start from.
word_result default_word(note_reader& r, int16_t* field, const char* missing) {
  if (!r.number(field)) return refused(missing);
  return word_result::go_on;
}

// Accepts "RB RCP number [TEAR_OFF]", with the number in 0 to radio_group_slots minus 1; the
// option is spelt TEAR_OFF here, not TEAROFF as in drawers.
word_result radio_group_word(note_reader& r) {
  char word[kWordLength + 1];
  if (!r.word(word) || std::strcmp(word, "RCP") != 0) return refused("Syntax: RB RCP #");
  int16_t number = 0;
  if (!r.number(&number)) return refused("radio button change proc expected");
  if (number < 0 || number >= radio_group_slots) return refused("radio button group instance number out of range");
  // The position is saved so that a word other than TEAR_OFF can be read again by whatever
  // follows.
  const char* rest = r.at;
  bool tear_off = false;
  if (r.word(word) && std::strcmp(word, "TEAR_OFF") == 0)
    tear_off = true;
  else
    r.at = rest;
  // The note makes no object of its own; a null record from new_radio_group_record ends the note.
  r.note->making = false;
  if (new_radio_group_record(number, tear_off) == nullptr) return word_result::ended;
  return word_result::go_on;
}

// "IL": the palette and page that the item's own name gives become current.
word_result icon_list_word(note_reader& r) {
  // The item's name is split at its first dot: "Tools.Main" gives palette "Tools" and state
  // "Main", and a name with no dot is all palette, with the state null.
  const cruiser* item = r.item;
  Str255 palette_name = {0}, state_name = {0};
  const uint8_t length = item->name[0];
  uint8_t dot = 0;
  while (dot < length && item->name[1 + dot] != '.') ++dot;
  palette_name[0] = dot;
  std::memcpy(palette_name + 1, item->name + 1, dot);
  palette_record* palette = find_palette_by_name(palette_name);
  if (palette == nullptr) return refused("palette for icon list not yet loaded");
  state_record* state = nullptr;
  // A dot was found only when dot is below the length.
  if (dot < length) {
    state_name[0] = uint8_t(length - dot - 1);
    // The state's characters begin one past the dot, at name + 1 + dot + 1.
    std::memcpy(state_name + 1, item->name + 2 + dot, state_name[0]);
    state = find_state_by_name(palette, state_name);
    if (state == nullptr) return refused("state not found for icon list");
  }
  // Both are kept in the shared compiler state, so they stay current for the notes that follow.
  compiler.palette = palette;
  compiler.state = state;
  return no_object(r);
}

word_result icon_word(note_reader& r) {
  // An object number of -1 means none set yet, so a second "I" in the same note is refused.
  if (r.note->object_number != -1) return refused("object number multiply defined");
  if (!r.number(&r.note->object_number)) return refused("object number expected");
  return no_object(r);
}

word_result icon_group_word(note_reader& r) {
  char word[kWordLength + 1];
  // Only SE or SH is accepted after IG; which one was given is not kept.
  if (!r.word(word) || (std::strcmp(word, "SE") != 0 && std::strcmp(word, "SH") != 0))
    return refused("SE or SH expected after IG");
  return no_object(r);
}

// --- The standard button pieces.

struct piece_capture {
  const char* word;
  Handle standard_button_pieces::*piece;
  // Only the left and right pieces keep a width.
  int16_t standard_button_pieces::*width;  // none: the width is not kept
  bool shadow;                             // the item's mask, 8 rows taller than a button
};
// The shadow entries take the item's 8-bit mask picture; the others take its ordinary picture.
const piece_capture piece_captures[] = {
    {"SBL", &standard_button_pieces::left, &standard_button_pieces::left_width, false},
    {"SBR", &standard_button_pieces::right, &standard_button_pieces::right_width, false},
    {"SBM", &standard_button_pieces::middle, nullptr, false},
    {"SBSL", &standard_button_pieces::shadow_left, &standard_button_pieces::shadow_left_width, true},
    {"SBSR", &standard_button_pieces::shadow_right, &standard_button_pieces::shadow_right_width, true},
    {"SBSM", &standard_button_pieces::shadow_middle, nullptr, true},
};

void replace_piece(Handle* piece, Handle picture) {
  // A later capture of the same piece replaces and frees the earlier one; the captured flag makes
  // the commit write the pieces.
  if (*piece != nullptr) DisposeHandle(*piece);
  *piece = picture;
  compiler.pieces_captured = true;
}

word_result capture_piece(note_reader& r, const piece_capture& capture) {
  cruiser* item = r.item;
  Handle picture = capture.shadow ? item_mask_pic8(item, false) : item_pic(item, false);
  if (picture == nullptr) {
    // The message tells an item with no image apart from a failed allocation.
    compiler_out_of_memory(item_image(item) ? "not enough memory for pic" : "layer item holds no pixels");
    return word_result::ended;
  }
  // Shadow items are 8 rows taller than a button, so a 28-row shadow item gives 20 and must match
  // the 20 of a plain piece.
  const int16_t height = int16_t(item_height(item) - (capture.shadow ? 8 : 0));
  replace_piece(&(button_pieces.*capture.piece), picture);
  // Whichever piece is captured first sets the button height for the whole compile; each later
  // piece must match it.
  if (!compiler.button_height_set) {
    button_pieces.button_height = height;
    compiler.button_height_set = true;
  } else if (height != button_pieces.button_height) {
    return refused("standard button height mismatch");
  }
  if (capture.width != nullptr) button_pieces.*capture.width = item_width(item);
  return word_result::done;
}

// The narrow slider keeps its whole picture and the item's rows and columns, with no height check.
word_result narrow_slider_piece(note_reader& r) {
  Handle picture = item_pic(r.item, false);
  if (picture == nullptr) {
    compiler_out_of_memory(item_image(r.item) ? "not enough memory for pic" : "layer item holds no pixels");
    return word_result::ended;
  }
  replace_piece(&button_pieces.narrow_slider, picture);
  button_pieces.slider_rows = item_height(r.item);
  button_pieces.slider_cols = item_width(r.item);
  return word_result::done;
}

}  // namespace

// Returns unknown for any word that is not one of these, so the caller can try its other word
// lists.
word_result state_word(note_reader& r, std::string_view word) {
  if (word == "DR") return drawer_word(r);
  if (word == "LIBRARYL") return default_word(r, &compiler.library_left, "default library left expected");
  if (word == "LIBRARYW") return default_word(r, &compiler.library_width, "default library width expected");
  if (word == "POPUPW") return default_word(r, &compiler.popup_width, "default drawer popup width expected");
  if (word == "RB") return radio_group_word(r);
  if (word == "BG") {
    // BG turns on two-state mode with no number chosen yet (-1).
    compiler.two_state_mode = true;
    compiler.two_state_number = -1;
    return no_object(r);
  }
  if (word == "IL") return icon_list_word(r);
  if (word == "I") return icon_word(r);
  if (word == "IG") return icon_group_word(r);
  if (word == "NSLDR") return narrow_slider_piece(r);
  // Piece words match exactly, so "SBS" matches nothing, and "SBSL" is never taken for "SBL".
  for (const piece_capture& capture : piece_captures)
    if (word == capture.word) return capture_piece(r, capture);
  return word_result::unknown;
}
