// The density tables: the optical density of each byte value, and the byte value of each density.
#pragma once

#include <cstdint>

// `density`: 256 densities, indexed by a channel value (white 255 has density 0). `inverse`:
// `inverse_count` channel values, indexed by a density. The density mix reads both; so do the
// brush engine's span procedures.
struct density_tables_record {
  const int16_t* density;
  const uint8_t* inverse;
  int32_t inverse_count;
};

extern density_tables_record density_tables;

// The inverse table's block has room for this many entries; a "DTAB" 2 resource holds no more.
constexpr int32_t inverse_density_capacity = 10240;

// The density law that "DTAB" 1 and 2 are made from. A channel value v reflects
// (v + 8) / 263 of the light (black still reflects 3 percent, as ink on paper does), and its
// density is 640 x log10(263 / (v + 8)), rounded: 0 for white, 971 for black. The scale 640
// makes neighbouring values differ by at least one unit, so the inverse is exact on them.
int16_t density_of_value(uint8_t value);

// Entries of the generated inverse table: 9 x the density of black + 1, so that a fine density
// mix (black plus eight times black) stays inside it.
int32_t generated_inverse_count();

// Fills density[0..255] by the law.
void make_density_table(int16_t* density);

// Fills inverse[0..count-1]: for each density the channel value whose density lies nearest
// (the lighter one on a tie), black beyond the density of black. inverse[density_of_value(v)] is v.
void make_inverse_density_table(uint8_t* inverse, int32_t count);

// Makes the given tables the ones in use (the last step of loading them). The tables must stay
// alive. False, and nothing changed, when count is outside 1..inverse_density_capacity.
bool set_density_tables(const int16_t* density, const uint8_t* inverse, int32_t count);

// Start-up: "DTAB" 1 (the 256 densities, 16-bit in the program's byte order once loaded) stays
// loaded as the density table; "DTAB" 2 is copied into a block with room for 10,240 entries.
// When either is missing or has a size that does not fit, or the block cannot be had, the
// program cannot go on: message 11, then it ends.
void load_density_tables();
