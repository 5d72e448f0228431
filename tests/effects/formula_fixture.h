// Formulas written as lists of words for the formula tests: a channel, an operator or a function
// by its code, a constant by its value, a variable by its name.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "effects/formula/formula_compiler.h"
#include "effects/formula/formula_words.h"

struct formula_token {
  uint16_t code;
  uint16_t value = 0;
  const char* name = "";
};

// Codes of the words the tests write.
enum : uint16_t {
  f_end = 0, f_semicolon = 1, f_comma = 2, f_open = 3, f_close = 4, f_assign = 7, f_plus = 8, f_minus = 9,
  f_times = 10, f_over = 11, f_add_to = 12, f_red = 16, f_green = 17, f_blue = 18, f_mask = 19, f_hue = 23,
  f_lightness = 25, f_spare = 26, f_red_below = 30, f_primary_red = 44, f_across = 64, f_min = 66, f_mix = 73,
  f_exchange = 74, f_lookup = 83, f_random = 80, f_noise_row = 84, f_distance = 88, f_angle = 89,
};
inline formula_token constant(uint16_t value) { return {6, value, ""}; }
inline formula_token variable(const char* name) { return {5, 0, name}; }

// The words appended to the ring, which is emptied first.
template <typename tokens_t>
void write_formula_words(ring_node* ring, const tokens_t& tokens) {
  dispose_formula_words(ring);
  for (const formula_token& t : tokens) {
    formula_word word = {};
    word.code = t.code;
    word.value = t.value;
    word.category = t.code == 5 ? formula_variables : t.code == 6 ? formula_constants : formula_channels;
    word.name[0] = uint8_t(std::strlen(t.name));
    std::memcpy(word.name + 1, t.name, word.name[0]);
    append_formula_word(ring, word);
  }
}
inline void write_formula(ring_node* ring, std::initializer_list<formula_token> tokens) {
  write_formula_words(ring, tokens);
}
