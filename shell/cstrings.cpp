/*
 * Helpers on zero-terminated strings: copying, parsing and formatting 16-bit integers, ASCII case
 * changes and finding a character.
 */
#include "shell/cstrings.h"

char* copy_cstr_end(char* destination, const char* source) {
  while ((*destination = *source) != 0) {
    ++destination;
    ++source;
  }
  return destination;
}

int16_t parse_cstr_int(const char* text) {
  bool negative = *text == '-';
  if (negative) ++text;
  uint16_t value = 0;
  for (; *text != 0; ++text)
    if (*text >= '0' && *text <= '9') value = uint16_t(value * 10 + (*text - '0'));
  // Negation is done unsigned, so "-5" becomes 65531 before the cast back gives -5.
  return int16_t(negative ? uint16_t(0 - value) : value);
}

char* format_cstr_int(char* destination, int16_t value) {
  if (value < 0) *destination++ = '-';
  // Taken in int, so -32768 gives 32768 without overflow; five digits at most go into digits.
  int magnitude = value < 0 ? -int(value) : value;
  char digits[6];
  int count = 0;
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) *destination++ = digits[--count];
  *destination = 0;
  return destination;
}

void upper_bytes(char* bytes, int16_t count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] >= 'a' && bytes[i] <= 'z') bytes[i] = char(bytes[i] - 32);
}

void lower_bytes(char* bytes, int16_t count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = char(bytes[i] + 32);
}

int32_t cstr_index_of(const char* text, char c) {
  int32_t i = 0;
  while (text[i] != 0 && text[i] != c) ++i;
  return i;
}
