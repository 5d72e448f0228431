/*
 * Scans bit strings for a set bit and rotates 16-bit words.
 */
#include "shell/bits.h"

#include "toolbox/fixmath.h"

int16_t find_set_bit(const void* bits, int16_t limit, int16_t start) {
  for (int16_t i = start; i < limit; ++i)
    if (BitTst(bits, i)) return i;
  return limit;
}

uint16_t rotate_word(uint16_t value, int16_t n) {
  int shift = n & 15;
  // Masking keeps both shifts within 0 to 15; n = 4 turns 0x1234 into 0x2341, and n = -1 rotates
  // by 15.
  return uint16_t((value << shift) | (value >> ((16 - shift) & 15)));
}
