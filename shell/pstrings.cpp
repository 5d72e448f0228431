/*
 * Conversions, copies, appends and a comparison of length-prefixed strings, each driven by the
 * length byte it reads and working in the caller's buffers.
 */
#include "shell/pstrings.h"

#include <cstring>

uint8_t c_to_pstr(char* text) {
  size_t length = std::strlen(text);
  if (length > 255) length = 255;
  // memmove is needed because the characters move up one place over their own bytes.
  std::memmove(text + 1, text, length);
  text[0] = char(length);
  return uint8_t(length);
}

void p_to_cstr(unsigned char* text) {
  uint8_t length = text[0];
  std::memmove(text, text + 1, length);
  // The zero lands at index length, where the last character was, so no byte beyond the string is
  // touched.
  text[length] = 0;
}

void copy_pstring(StringPtr destination, ConstStr255Param source) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

void copy_pstring_plain(StringPtr destination, ConstStr255Param source) {
  int last = source[0];
  for (int i = 0; i <= last; ++i) destination[i] = source[i];
}

uint8_t copy_pstring32_count(StringPtr destination, ConstStr255Param source) {
  // A 40-character source gives 32, so the destination needs 33 bytes.
  uint8_t length = source[0] < 32 ? source[0] : 32;
  std::memmove(destination + 1, source + 1, length);
  destination[0] = length;
  return length;
}

void copy_pstring32(StringPtr destination, ConstStr255Param source) { copy_pstring32_count(destination, source); }

namespace {

// Appends so that the destination holds at most limit characters.
void append_limited(StringPtr destination, ConstStr255Param source, int limit) {
  int old_length = destination[0];
  int new_length = old_length + source[0];
  // Example: old length 250 plus source 10 with limit 255 gives 255, and 5 characters are copied;
  // an old length of 255 with limit 254 copies nothing and is cut to 254.
  if (new_length > limit) new_length = limit;
  if (new_length > old_length) std::memmove(destination + 1 + old_length, source + 1, size_t(new_length - old_length));
  destination[0] = uint8_t(new_length);
}

}  // namespace

void append_pstring(StringPtr destination, ConstStr255Param source) { append_limited(destination, source, 255); }
void append_pstring254(StringPtr destination, ConstStr255Param source) { append_limited(destination, source, 254); }

bool equal_pstring(ConstStr255Param a, ConstStr255Param b) {
  // memcmp runs only when the lengths match, so two empty strings are equal.
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}
