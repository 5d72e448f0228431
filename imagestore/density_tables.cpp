/*
 * Computes optical densities from byte values by a logarithmic law and fills the density table and
 * its inverse from that law. make_density_table and make_inverse_density_table fill blocks the
 * caller supplies, and set_density_tables then installs a pair with its entry count as the tables
 * in use.
 */
#include "imagestore/density_tables.h"

#include <cmath>
#include <cstdlib>

density_tables_record density_tables = {nullptr, nullptr, 0};

int16_t density_of_value(uint8_t value) {
  return int16_t(std::lround(640.0 * std::log10(263.0 / (value + 8))));
}

// density_of_value(0) rounds 640 x log10(263 / 8) to 971, so the count is 9 x 971 + 1 = 8740.
int32_t generated_inverse_count() { return 9 * density_of_value(0) + 1; }

void make_density_table(int16_t* density) {
  for (int value = 0; value < 256; ++value) density[value] = density_of_value(uint8_t(value));
}

void make_inverse_density_table(uint8_t* inverse, int32_t count) {
  // Densities rise as values fall, so the nearest value only ever moves toward black.
  int value = 255;
  for (int32_t density = 0; density < count; ++density) {
    // The strict comparison keeps the lighter value on a tie; past black's density value stays 0,
    // so every later entry is black.
    while (value > 0 && std::abs(density_of_value(uint8_t(value - 1)) - density) <
                            std::abs(density_of_value(uint8_t(value)) - density))
      --value;
    inverse[density] = uint8_t(value);
  }
}

bool set_density_tables(const int16_t* density, const uint8_t* inverse, int32_t count) {
  // The check comes before the assignment, so a refused count leaves the tables in use untouched.
  if (count < 1 || count > inverse_density_capacity) return false;
  density_tables = {density, inverse, count};
  return true;
}
