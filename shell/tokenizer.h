// The tokenizer of the program's line-oriented text formats: a character-class table, and
// readers of words, integers and decimal numbers that advance a pointer into a zero-terminated
// text. Each reader returns true when it read something and leaves the pointer unchanged when
// it did not. init_parsing must have run before any reader is used.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Character classes. Only separators, letters and digits matter to the readers; the other
// codes mark operators and punctuation.
enum char_class : uint8_t {
  class_separator = 0,  // bytes 1 to 32 but carriage return, and 127 to 255
  class_letter = 1,     // "a" to "z", "A" to "Z" and "_"
  class_digit = 2,
  class_plus = 3,
  class_equals = 4,
  class_minus = 5,
  class_star = 6,
  class_slash = 7,
  class_open_paren = 8,
  class_close_paren = 9,
  class_percent = 11,
  class_open_bracket = 12,
  class_close_bracket = 13,
  class_ampersand = 14,
  class_bar = 15,
  class_greater = 22,
  class_less = 26,
  class_semicolon = 47,
  class_comma = 48,
  class_other = 49,  // other printable characters, the end of the text (0) and carriage return
  class_double_quote = 50,
  class_single_quote = 51,
};

// The class of every byte, filled by init_parsing.
extern uint8_t char_classes[256];

// Makes the powers of ten (10^0 to 10^36) and fills the class table; may be called again.
void init_parsing();

// The longest identifier kept by read_word, and the longest text kept by read_token and
// read_quoted; their buffers hold that many characters and a zero.
constexpr int kWordLength = 62;
constexpr int kTokenLength = 255;

void skip_separators(const char** text);
// A letter, then letters and digits. The first 62 characters are kept (with the flag, "a" to
// "z" as capitals) and the rest of the identifier is passed over.
bool read_word(const char** text, char* word, bool upper_case);
// An optional "-", then one or more digits, accumulated in 16 bits.
bool read_int(const char** text, int16_t* value);
// A decimal number read by parse_number from the rest of the text.
bool read_number(const char** text, double* value);
// A run of characters that are not separators (up to the end of the text).
bool read_token(const char** text, char* token);
// A text between double quotes; the closing quote must come before the end of the text and
// before a carriage return, else false with what was read in the buffer.
bool read_quoted(const char** text, char* quoted);
// An optional "-", then decimal digits, or "0x" and hexadecimal digits, or "0" and octal digits
// (an "8" or "9" ends them); accumulated in 32 bits.
bool read_long(const char** text, int32_t* value);
// Two characters, each a digit (its value) or a letter (10 + its place in the alphabet), make
// first x 16 + second, kept to 8 bits.
bool read_hex_byte(const char** text, uint8_t* value);
// An optional "-" (or else a digit or "." first), integer digits, then after a "." at most 4
// fraction digits (further ones are passed over): integer x 65536 + FixRatio(fraction, 10^count).
bool read_fixed(const char** text, Fixed* value);

// The index of the first of the n characters equal to c, or n.
int32_t span_index_of(const char* text, int32_t n, char c);
// How many of the first n characters are equal to c before another one comes.
int32_t span_count_of(const char* text, int32_t n, char c);

// Parses a decimal number from the n characters at text: leading blanks and control
// characters, an optional sign, integer digits, an optional "." and fraction, an optional "e"
// or "E" and exponent. Returns the characters used and stores the value; 0 (and the value 0)
// when the text holds no number, or when its exponent lies beyond -36 to 36. Fraction digits
// beyond the 36th are passed over.
int32_t parse_number(const char* text, int32_t n, double* value);
