// Bit strings and words.
#pragma once

#include <cstdint>

// The first index from start (inclusive) to limit (exclusive) whose bit is set (bit 0 is the
// high-order bit of the first byte); limit when none is.
int16_t find_set_bit(const void* bits, int16_t limit, int16_t start);
// The value rotated left by n modulo 16 bits.
uint16_t rotate_word(uint16_t value, int16_t n);
