/*
 * Wrappers over memmove, memcmp and memset that take the program's count types; the signed forms
 * check for counts below 1 before converting to size_t.
 */
#include "shell/block_ops.h"

#include <cstring>

void move_bytes(void* destination, const void* source, uint16_t count) { std::memmove(destination, source, count); }

void copy_memory(void* destination, const void* source, int32_t count) {
  if (count > 0) std::memmove(destination, source, size_t(count));
}

bool equal_bytes(const void* a, const void* b, int16_t count) {
  return count < 1 || std::memcmp(a, b, size_t(count)) == 0;
}

void fill_bytes(void* bytes, uint16_t count, uint8_t value) { std::memset(bytes, value, count); }

void set_memory(void* bytes, int32_t count, uint8_t value) {
  if (count > 0) std::memset(bytes, value, size_t(count));
}

// A negative 16-bit count stays negative in 32 bits, so it moves nothing.
void move_words(void* destination, const void* source, int16_t count) { move_words_long(destination, source, count); }

void move_words_long(void* destination, const void* source, int32_t count) {
  if (count > 0) std::memmove(destination, source, size_t(count) * 2);
}

void fill_words(void* words, uint16_t count, uint16_t value) { fill_words_long(words, count, value); }

void fill_words_long(void* words, int32_t count, uint16_t value) {
  auto* bytes = static_cast<uint8_t*>(words);
  // Each pair is copied a byte at a time, so the destination may be unaligned; the word is stored
  // in the host's byte order.
  for (int32_t i = 0; i < count; ++i) std::memcpy(bytes + size_t(i) * 2, &value, 2);
}
