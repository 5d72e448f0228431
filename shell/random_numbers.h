// The program's one random-number generator: the minimal standard generator of Park and
// Miller, on a seed that stays between 1 and 2^31 - 2 once set.
#pragma once

#include <cstdint>

struct random_state {
  int32_t seed;
  bool seeded;  // set on first use
};
extern random_state random_generator;

// The seed; on first use it is set from the tick count (0x1234567 when that is 0).
int32_t random_seed();
// Advances the seed one step and returns it: from seed 1, 16807, 282475249, 1622650073.
int32_t random_next();
// Advances and returns bits 15 to 30 of the seed: 0 to 65535.
uint16_t random16();
// Advances three times and returns 2 x |mean of the three random16 values - 32768| (the mean
// truncated): values near 0 are more likely than large ones.
int32_t random_mean3();
