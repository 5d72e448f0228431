// The words of the formula language: the 4.12 values they compute with, the word record that a
// formula and the stored formulas are made of, the token codes and what each stands for, and the
// five lists of words the formula dialog offers.
//
// Values are 4.12 fixed point in a signed 16-bit integer: 4096 is 1.0. A channel byte b reads
// as b / 255 and a value v writes back as (v x 255 + 2048) >> 12 clamped to a byte, so a byte
// read and written back is unchanged.
#pragma once

#include <array>
#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

constexpr int32_t formula_one = 4096;
constexpr int16_t formula_string_list = 13;  // the words' texts; 14 and 15 the word help
constexpr int16_t formula_help_last_item = 104;

// b / 255 in 4.12 (0 to 4096).
int16_t formula_byte_value(uint8_t byte);
// v x 255 / 4096 rounded, not clamped: the byte a value writes before the channel's clamping.
inline int32_t formula_unclamped_byte(int32_t value) { return (value * 255 + 2048) >> 12; }
uint8_t formula_store_byte(int32_t value);

enum formula_category : uint8_t {
  formula_channels = 0,   // channels and colour values
  formula_operators = 1,  // operators and punctuation
  formula_functions = 2,  // functions and special values
  formula_constants = 3,
  formula_variables = 4,
};
constexpr int16_t formula_category_count = 5;

// One word of a formula or of a list; its fields after the links are the 36 bytes a stored
// formula keeps of it (46 with the two links it stores as they were).
struct formula_word {
  ring_node links;
  uint8_t selected;
  uint8_t category;
  uint16_t code;
  uint16_t value;       // 4.12: the named constants' value
  unsigned char name[32];  // length-prefixed, at most 31 characters
};
constexpr int32_t formula_word_stored_size = 46;

// Token codes with a meaning of their own to the compiler; the channels, values and functions
// are told by the tables of formula_words.cpp.
enum formula_code : uint16_t {
  code_end = 0,
  code_statement_separator = 1,
  code_argument_separator = 2,
  code_open = 3,
  code_close = 4,
  code_variable = 5,
  code_constant = 6,
  code_assign = 7,
  code_add = 8,
  code_subtract = 9,
  code_multiply = 10,
  code_divide = 11,
  code_add_to = 12,
  code_subtract_from = 13,
  code_multiply_by = 14,
  code_divide_by = 15,
  code_last = 90,  // codes above are passed over
};

// Operand kinds (formula_operand::kind).
enum formula_kind : uint8_t {
  kind_red = 1, kind_green = 2, kind_blue = 3, kind_mask = 4,
  kind_yellow = 5, kind_magenta = 6, kind_cyan = 7,
  kind_hue = 8, kind_saturation = 9, kind_lightness = 10,
  kind_spare_first = 11, kind_spare_last = 14,
  kind_constant = 15, kind_register = 16,
  kind_horizontal = 17, kind_vertical = 18,
  kind_random = 19, kind_noise_row = 20, kind_row_random = 21,
  kind_primary_first = 22, kind_secondary_first = 32, kind_colour_last = 41,
  kind_grain = 42, kind_distance = 43, kind_angle = 44,
};
constexpr uint16_t flag_target = 0x8000, flag_below = 0x4000;

// A function word: its instruction's opcode, argument count and whether it gives a value.
struct formula_function {
  uint16_t code;
  uint16_t opcode;
  uint8_t arguments;
  bool has_result;
};
// The function of a code; none for other words.
const formula_function* formula_function_of(uint16_t code);

// The item of string lists 13, 14 and 15 that the word help opens at, for codes 0 to 91.
extern const std::array<uint8_t, 92> formula_help_index;
int16_t formula_help_item(uint16_t code);

// The five lists of the formula dialog, one ring of formula_word per category.
extern ring_node formula_word_lists[formula_category_count];

// Fills the five lists from the tables, named from string list 13; any earlier words are freed.
// A word that cannot be allocated is left out.
void register_formula_words();
// The word a list offers for the code, named from string list 13: for a named constant (code 6)
// the one of that value, for a variable (code 5) the value-th variable word (0 to 8); code 0 gives
// the end word. False for a code no list offers.
bool listed_formula_word(uint16_t code, uint16_t value, formula_word* word);
void dispose_formula_word_lists();

// --- Rings of words.

// A copy of the word (deselected) appended to the ring; none when memory is short.
formula_word* append_formula_word(ring_node* ring, const formula_word& word);
// The copy inserted after the given node of the ring.
formula_word* insert_formula_word(ring_node* after, const formula_word& word);
void dispose_formula_words(ring_node* ring);
// Unlinks the word from its ring and frees it.
void remove_formula_word(ring_node* node);
inline formula_word* word_of(ring_node* node) { return reinterpret_cast<formula_word*>(node); }
void deselect_formula_words(ring_node* ring);
