// Reading one item's note: the words, in a table by name, each with its handler. A handler that
// shows a message ends the note; what earlier words did to the compiler's state stays.
#include <cstring>
#include <string_view>

#include "imagestore/layers/layer_items.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/note_language.h"
#include "palettes/compiler/note_words.h"
#include "shell/tokenizer.h"

// Every control number starts at -1, meaning not given, which control_in_range and bind_control
// both pass over; controls is indexed by object kind.
note_settings::note_settings() {
  for (int16_t& control : controls) control = -1;
}

namespace {

// The control-number words, by kind.
constexpr control_range control_ranges[] = {
    {kind_masked_24_bit, 7, "masked 24 bit object instance number out of range"},
    {kind_two_state_button, 36, "2 state button instance number out of range"},
    {kind_rect_program, 27, "masked rectangular program object instance number out of range"},
    {kind_slider, 69, "slider instance number out of range"},
    {kind_popup, 22, "popup instance number out of range"},
    {kind_text, 80, "text instance number out of range"},
    {kind_push_button, 62, "push button instance number out of range"},
    {kind_mini_button, 20, "mini button instance number out of range"},
    {kind_quickdraw_rect, 6, "quickdraw rect object instance number out of range"},
    {kind_scroll_bar, 5, "scroll bar object instance number out of range"},
    {kind_narrow_slider, 11, "narrow slider object instance number out of range"},
    {kind_check_box, 24, "check box object instance number out of range"},
};

// --- Words that describe the object.

bool kind_word(note_reader& r, int16_t kind, uint8_t style) {
  // Any kind word marks the note as making an object and undoes an earlier dependence word, so
  // with both "RS 4" and "M" the later one decides; the object number that RS set stays.
  r.note->making = true;
  r.note->depending = false;
  r.note->kind = kind;
  r.note->style = style;
  // Choosing M clears third_pass, so IU counts only when it comes after M in the note.
  if (kind == kind_masked_24_bit) r.note->third_pass = false;
  // MBOFFSET, MBPITCH and MBHEADINGS test this flag, so they must follow MENUBAR in the note.
  if (kind == kind_menu_bar) r.note->menu_bar = true;
  return true;
}

bool object_number_word(note_reader& r, const char* missing) {
  // O and every dependence word come here, so a note may give its number only once, whichever word
  // gives it; -1 means not yet given.
  if (r.note->object_number != -1) return compiler_message("object number multiply defined");
  int16_t n = 0;
  if (!r.number(&n)) return compiler_message(missing);
  r.note->object_number = n;
  return true;
}

bool dependence_word(note_reader& r, int16_t dependence) {
  // A dependence word is also an object number word: "RS 12" names number 12 and marks the note as
  // a dependence, which read_note then returns instead of an object.
  if (!object_number_word(r, "object number expected")) return false;
  r.note->making = true;
  r.note->depending = true;
  r.note->dependence = dependence;
  return true;
}

bool clickable_word(note_reader& r, int8_t clickable) {
  // The group test comes first, so in a group's note R or NR fails even the first time.
  if (r.group) return compiler_message("group can't be an object");
  // R stores 1 and NR stores 0; read_note refuses an object or dependence note without one of
  // them.
  if (r.note->clickable != -1) return compiler_message("multiple r/nr commands present");
  r.note->clickable = clickable;
  return true;
}

bool set_number_once(note_reader& r, int16_t* field, const char* missing, const char* twice) {
  // Shared by HILITE, NSHIVERT and NSHIHORZ; -1 in the field means the word has not yet been
  // given.
  if (*field != -1) return compiler_message(twice);
  int16_t n = 0;
  if (!r.number(&n)) return compiler_message(missing);
  *field = n;
  return true;
}

bool hilite_colour_word(note_reader& r) {
  if (r.note->hilite_colour_given) return compiler_message("hilite color multiply defined");
  const char* missing[3] = {"hilite color red component expected", "hilite color green component expected",
                            "hilite color blue component expected"};
  uint32_t colour = 0;
  for (const char* message : missing) {
    int16_t component = 0;
    if (!r.number(&component)) return compiler_message(message);
    // Components are packed red, green, blue from the high byte down, each cut to 8 bits: 255 0
    // 128 gives 0xFF0080, and 300 would become 44.
    colour = (colour << 8) | uint8_t(component);
  }
  r.note->hilite_colour = colour;
  r.note->hilite_colour_given = true;
  return true;
}

bool control_word(note_reader& r, int16_t kind, const char* missing) {
  int16_t n = 0;
  if (!r.number(&n)) return compiler_message(missing);
  // Each CONTROL word writes the slot of its own kind, and a repeat of the same word overwrites
  // it.
  r.note->controls[kind] = n;
  // The two-state number is also written straight into the compiler's state, outside the note,
  // where finish_object_note reads it for two-state buttons.
  if (kind == kind_two_state_button) compiler.two_state_number = n;
  return true;
}

// "SI" min max step #: the range and step as 16.16, then the slider's control number.
bool slider_info_word(note_reader& r) {
  const char* missing[3] = {"slider info: min value expected", "slider info: max value expected",
                            "slider info: step value expected"};
  Fixed* fields[3] = {&r.note->slider_minimum, &r.note->slider_maximum, &r.note->slider_step};
  for (int i = 0; i < 3; ++i) {
    double value = 0;
    // Each decimal becomes 16.16 fixed point, rounded by adding a half: 1.5 gives 98304.5, stored
    // as 98304.
    if (!r.decimal(&value)) return compiler_message(missing[i]);
    *fields[i] = Fixed(value * 65536 + 0.5);
  }
  r.note->slider_given = true;
  // The fourth value is the slider's control number, stored like the other CONTROL words under
  // kind_slider.
  return control_word(r, kind_slider, "slider id expected");
}

bool menu_bar_number(note_reader& r, int16_t* field, bool* given, const char* missing, const char* outside) {
  // Shared by MBOFFSET and MBPITCH; the given flags let finish_object_note insist that all three
  // menu bar words appeared.
  if (!r.note->menu_bar) return compiler_message(outside);
  if (!r.number(field)) return compiler_message(missing);
  *given = true;
  return true;
}

bool menu_bar_headings_word(note_reader& r) {
  note_settings& n = *r.note;
  if (!n.menu_bar) return compiler_message("mbheadings keyword found outside menubar definition");
  if (!r.number(&n.heading_count)) return compiler_message("menu bar headings expected");
  // The count is checked before any heading is read, so "MBHEADINGS 3 1 2 4" reads three menu
  // numbers into headings 0 to 2, while a count of 6 stops at once.
  if (n.heading_count < 1 || n.heading_count > 5) return compiler_message("too many/few menu bar headings");
  for (int16_t i = 0; i < n.heading_count; ++i)
    if (!r.number(&n.headings[i])) return compiler_message("menu bar headings menu number expected");
  n.headings_given = true;
  return true;
}

bool flag_word(bool note_settings::*flag, note_reader& r) {
  // flag is a pointer to a bool member of note_settings, so this one function serves every FLAG
  // word.
  r.note->*flag = true;
  return true;
}

using word_handler = bool (*)(note_reader& r);

// A table entry: the exact upper-case word and the handler that reads its arguments; a false
// result from the handler means a message ended the note.
struct note_word {
  std::string_view name;
  word_handler handle;
};

// Each macro makes an entry whose captureless lambda converts to word_handler and binds the fixed
// arguments of one shared handler.
#define KIND(word, kind, style) {word, [](note_reader& r) { return kind_word(r, kind, style); }}
#define DEPENDENCE(word, kind) {word, [](note_reader& r) { return dependence_word(r, kind); }}
#define FLAG(word, field) {word, [](note_reader& r) { return flag_word(&note_settings::field, r); }}
#define CONTROL(word, kind, missing) {word, [](note_reader& r) { return control_word(r, kind, missing); }}

// Searched one entry at a time by exact name; no two names are the same, so order does not matter,
// and a word found here never reaches state_word.
const note_word note_words[] = {
    KIND("M", kind_masked_24_bit, 0),
    KIND("UR", kind_unmasked_rect, 0),
    KIND("S", kind_shaped_shadow, 0),
    KIND("VD", kind_vert_divider, 0),
    KIND("HD", kind_horiz_divider, 0),
    KIND("SL", kind_slider, 0),
    KIND("PN", kind_popup, 0),
    KIND("PO", kind_popup, 1),
    KIND("DO", kind_drawer_outline, 0),
    KIND("TX", kind_text, 0),
    KIND("TM", kind_text, 1),
    KIND("SPB", kind_push_button, 0),
    KIND("VR", kind_vertical_rail, 0),
    KIND("MB", kind_mini_button, 0),
    KIND("RF", kind_rect_flat_color, 0),
    KIND("RP", kind_rect_picture, 0),
    KIND("QDR", kind_quickdraw_rect, 0),
    KIND("SCROLLBAR", kind_scroll_bar, 0),
    KIND("NARROWSLIDER", kind_narrow_slider, 0),
    KIND("QCB", kind_check_box, 0),
    KIND("QRB", kind_radio_button, 0),
    KIND("MENUBAR", kind_menu_bar, 0),
    KIND("TS", kind_top_shadow, 0),
    KIND("LS", kind_left_shadow, 0),
    KIND("DI", kind_drawer_inline, 0),

    {"O", [](note_reader& r) {
       // O names the number and clears depending, undoing an earlier dependence word, but unlike a
       // kind word it does not mark the note as making an object.
       if (!object_number_word(r, "object number expected")) return false;
       r.note->depending = false;
       return true;
     }},
    {"R", [](note_reader& r) { return clickable_word(r, 1); }},
    {"NR", [](note_reader& r) { return clickable_word(r, 0); }},
    FLAG("A", blank),
    FLAG("ON", on),
    {"OFF", [](note_reader& r) {
       // ON and OFF both write the same field, so whichever comes later in the note counts.
       r.note->on = false;
       return true;
     }},
    FLAG("DRAWSHADOW", shadow),
    FLAG("DS", shadow),
    {"HILITE", [](note_reader& r) {
       return set_number_once(r, &r.note->hilite_set, "hilite set number expected", "hilite set number multiply defined");
     }},
    {"HICOLOR", hilite_colour_word},
    {"F", [](note_reader& r) { return r.group ? compiler_message("group can't be flat color") : true; }},
    FLAG("FB", background_shows),
    FLAG("FD", on_rect_program_background),
    FLAG("IU", third_pass),
    FLAG("PT", tinted_background),
    FLAG("SCROLLBARR", wide_bevel),
    FLAG("PBT", tinted_push_button),
    {"PM", [](note_reader& r) {
       // PM has no repeat check, so a later PM replaces the menu id.
       if (!r.number(&r.note->menu_id)) return compiler_message("object number expected");
       return true;
     }},
    {"SI", slider_info_word},
    {"NSNSTATES", [](note_reader& r) {
       // The count may be given again; the last value read is the one kept.
       if (!r.number(&r.note->state_count)) return compiler_message("number of states expected");
       r.note->state_count_given = true;
       return true;
     }},
    {"NSHIVERT", [](note_reader& r) {
       return set_number_once(r, &r.note->vertical_set, "vertical hilite set number expected",
                              "vertical hilite set number multiply defined");
     }},
    {"NSHIHORZ", [](note_reader& r) {
       return set_number_once(r, &r.note->horizontal_set, "horizontal hilite set number expected",
                              "horizontal hilite set number multiply defined");
     }},
    {"MBOFFSET", [](note_reader& r) {
       return menu_bar_number(r, &r.note->heading_offset, &r.note->offset_given, "menu bar offset expected",
                              "mboffset keyword found outside menubar definition");
     }},
    {"MBPITCH", [](note_reader& r) {
       return menu_bar_number(r, &r.note->heading_pitch, &r.note->pitch_given, "menu bar pitch expected",
                              "mbpitch keyword found outside menubar definition");
     }},
    {"MBHEADINGS", menu_bar_headings_word},
    {"RRP", [](note_reader&) { return true; }},

    CONTROL("MI", kind_masked_24_bit, "masked object ID expected"),
    CONTROL("BI", kind_two_state_button, "button ID expected"),
    CONTROL("CP", kind_rect_program, "compute proc number expected"),
    CONTROL("PSP", kind_popup, "object number expected"),
    CONTROL("TI", kind_text, "text ID expected"),
    CONTROL("PBI", kind_push_button, "object number expected"),
    CONTROL("MBI", kind_mini_button, "mini button ID expected"),
    CONTROL("QDI", kind_quickdraw_rect, "object number expected"),
    CONTROL("SCROLLBARI", kind_scroll_bar, "scroll bar index expected"),
    CONTROL("NSI", kind_narrow_slider, "narrow slider index expected"),
    CONTROL("QCI", kind_check_box, "object number expected"),

    DEPENDENCE("RS", dependence_rect_shadow),
    DEPENDENCE("IN", dependence_indicator),
    DEPENDENCE("RO", dependence_outline),
    DEPENDENCE("RE", dependence_emphasis),
    DEPENDENCE("PE", dependence_picture_emphasis),
    DEPENDENCE("SEL", dependence_selection),
    DEPENDENCE("SB", dependence_slider_body),
    DEPENDENCE("ST", dependence_slider_title),
    DEPENDENCE("SR", dependence_slider_readout),
    DEPENDENCE("BS", dependence_button_shadow),
};

#undef KIND
#undef DEPENDENCE
#undef FLAG
#undef CONTROL

// The handler of a word, from the object words here and the compiler-state words; none for a
// word that no group of its first letter holds.
word_result dispatch(note_reader& r, std::string_view word) {
  // A word that does not start with a letter from A to V is unknown at once, without searching
  // this table or the state words.
  if (word.empty() || word[0] < 'A' || word[0] > 'V') return word_result::unknown;
  for (const note_word& entry : note_words)
    if (entry.name == word) return entry.handle(r) ? word_result::go_on : word_result::ended;
  // Only words missing from this table reach state_word, which may also answer done or unknown.
  return state_word(r, word);
}

}  // namespace

bool note_reader::number(int16_t* value) {
  // All four readers skip separators first, then read from at and move it past what they take.
  skip_separators(&at);
  return read_int(&at, value);
}

bool note_reader::decimal(double* value) {
  skip_separators(&at);
  return read_number(&at, value);
}

bool note_reader::word(char* out) {
  skip_separators(&at);
  return read_word(&at, out, true);
}

bool note_reader::at_end() {
  skip_separators(&at);
  // read_note ends the copied note with a zero byte, so this is true once only separators remain.
  return *at == 0;
}

const control_range* control_range_of(int16_t kind) {
  // Kinds with no entry, such as kind_menu_bar, get nullptr, and control_in_range lets any number
  // through for them.
  for (const control_range& range : control_ranges)
    if (range.kind == kind) return &range;
  return nullptr;
}

note_result read_note(cruiser* item, note_settings* note) {
  // note_text is length-prefixed: byte 0 counts the characters after it, and a null or empty note
  // yields nothing, with no message.
  if (item->note_text == nullptr || item->note_text[0] == 0) return note_result::nothing;
  char text[256];
  // The characters are copied into a local buffer and ended with a zero byte, which at_end tests
  // for.
  std::memcpy(text, item->note_text + 1, item->note_text[0]);
  text[item->note_text[0]] = 0;
  init_parsing();
  // group records whether the item is a group; R, NR and F test it.
  note_reader r{text, item, note, is_group(item)};
  while (!r.at_end()) {
    char word[kWordLength + 1];
    // The comma drops compiler_message's result, and the note ends with nothing.
    if (!r.word(word)) return compiler_message("identifier expected"), note_result::nothing;
    switch (dispatch(r, word)) {
      case word_result::go_on: break;
      case word_result::unknown: return compiler_message("command not recognized"), note_result::nothing;
      // Both end the note with nothing; changes that earlier words made to the compiler's state
      // are not undone.
      case word_result::ended:
      case word_result::done: return note_result::nothing;
    }
  }
  // A note of only state words or flags makes nothing, and gives no message.
  if (!note->making) return note_result::nothing;
  // The number and R/NR are needed by objects and dependences alike; they are checked in this
  // order, so only the first one missing is reported.
  if (note->object_number == -1) return compiler_message("missing object number"), note_result::nothing;
  if (note->clickable == -1) return compiler_message("either r or nr must be present"), note_result::nothing;
  // A dependence returns before the kind test, so it needs no kind word.
  if (note->depending) return note_result::dependence;
  if (note->kind == 0) return compiler_message("object kind expected"), note_result::nothing;
  return note_result::object;
}
