/*
 * Holds the seed; the multiplication is done in 64 bits so it cannot overflow before the modulo.
 */
#include "toolbox/random.h"

int32_t randSeed = 1;

int16_t Random() {
  constexpr int64_t kModulus = 0x7FFFFFFF;
  int64_t next = (int64_t(randSeed) * 16807) % kModulus;
  if (next < 0) next += kModulus;
  randSeed = int32_t(next);
  int16_t low = int16_t(uint16_t(next & 0xFFFF));
  return low == INT16_MIN ? 0 : low;
}
