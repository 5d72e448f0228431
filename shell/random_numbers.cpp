/*
 * One shared Park–Miller generator whose seed is set from the tick count on first use and advanced
 * by each draw; random16 and random_mean3 are built on random_next.
 */
#include "shell/random_numbers.h"

#include <cstdlib>

#include "toolbox/events/events.h"

random_state random_generator = {0, false};

int32_t random_seed() {
  if (!random_generator.seeded) {
    uint32_t ticks = TickCount() % 0x7FFFFFFFu;  // kept within the generator's range
    random_generator.seed = ticks != 0 ? int32_t(ticks) : 0x1234567;
    random_generator.seeded = true;
  }
  return random_generator.seed;
}

int32_t random_next() {
  // Schrage's form of seed x 16807 modulo 2^31 - 1, with no 32-bit overflow.
  int32_t s = random_seed();
  s = 16807 * (s % 127773) - 2836 * (s / 127773);
  // A result of 0 or less is raised by 2^31 - 1, which keeps the seed within 1 to 2^31 - 2.
  if (s <= 0) s += 0x7FFFFFFF;
  random_generator.seed = s;
  return s;
}

uint16_t random16() { return uint16_t(random_next() >> 15); }

int32_t random_mean3() {
  int32_t sum = random16();
  sum += random16();
  sum += random16();
  // Three 0s give 65536, the largest value; three values of 32768 give 0.
  return 2 * std::abs(sum / 3 - 32768);
}
