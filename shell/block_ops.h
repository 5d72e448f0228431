// Byte and word block operations. The argument order is destination, source, count for moves
// and pointer, count, value for fills (unlike the toolbox's BlockMove). Moves are
// overlap-safe; counts below 1 do nothing.
#pragma once

#include <cstdint>

void move_bytes(void* destination, const void* source, uint16_t count);  // count modulo 65536
void copy_memory(void* destination, const void* source, int32_t count);
bool equal_bytes(const void* a, const void* b, int16_t count);  // true when count < 1
void fill_bytes(void* bytes, uint16_t count, uint8_t value);  // count modulo 65536
void set_memory(void* bytes, int32_t count, uint8_t value);

// Counts of 16-bit words; the words need not be aligned.
void move_words(void* destination, const void* source, int16_t count);
void move_words_long(void* destination, const void* source, int32_t count);
void fill_words(void* words, uint16_t count, uint16_t value);  // count modulo 65536
void fill_words_long(void* words, int32_t count, uint16_t value);
