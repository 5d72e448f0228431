/*
 * Tests the tables that map an 8-bit channel value to a density and a density back to a value,
 * together with the two buildup mixes that read them. density_ and inverse_ come from the
 * pixel_test fixture. The tests check the shape of the law, the exactness of the inverse, the
 * inverse table's size limits, darkening over white, clamping of bad densities and the refusal of
 * bad sizes.
 */
#include "imagestore/density_tables.h"

#include <gtest/gtest.h>

#include "imagestore/pixel_math.h"
#include "pixel_fixtures.h"

namespace {

using density_test = pixel_test;

TEST_F(density_test, TheLawFallsStrictlyFromBlackToWhite) {
  // White has density 0 and black the largest, 971.
  EXPECT_EQ(density_[255], 0);
  EXPECT_EQ(density_[0], 971);
  // A strict fall gives each of the 256 values its own density, which the inverse test below
  // depends on.
  for (int v = 1; v < 256; ++v) EXPECT_LT(density_[v], density_[v - 1]) << v;
}

TEST_F(density_test, InverseIsExactOnEveryValue) {
  // Indexing the inverse by any value's density must return that value. Between those points the
  // inverse only falls or holds, and it ends at 0.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(inverse_[size_t(density_[v])], v) << v;
  for (size_t d = 1; d < inverse_.size(); ++d) EXPECT_LE(inverse_[d], inverse_[d - 1]) << d;
  EXPECT_EQ(inverse_.back(), 0);
}

// Nine times the largest density must index the inverse table (the fine mix adds eight times a
// density); the resource loader's byte order swaps "DTAB" resources under 1,000 bytes as 16-bit
// values, so the byte table must be longer than that.
TEST_F(density_test, InverseTableSizeFitsTheFineMixAndTheResourceRules) {
  const int32_t count = generated_inverse_count();
  // The largest density is 971, so 9 × 971 = 8739 must still be a valid index.
  EXPECT_LT(9 * density_of_value(0), count);
  EXPECT_GE(count, 1000);
  EXPECT_LE(count, inverse_density_capacity);
}

// For each colour and both mixes, weight 0 leaves white unchanged, and raising the weight by 256
// up to 65280 never brightens any channel.
TEST_F(density_test, BuildupOverWhiteDarkensMonotonically) {
  const uint32_t colours[] = {0x000000, 0x804020, 0xFF00FF, 0x1E90FF, 0xFEFEFE};
  for (const uint32_t colour : colours) {
    for (const auto mix : {buildup_pixels, buildup_pixels_fine}) {
      uint32_t previous = mix(0xFFFFFF, colour, 0);
      EXPECT_EQ(previous, 0xFFFFFFu);
      for (uint32_t w = 256; w <= 65535; w += 256) {
        const uint32_t mixed = mix(0xFFFFFF, colour, w);
        // Shifts 0, 8 and 16 pick blue, green and red.
        for (int shift = 0; shift < 24; shift += 8)
          ASSERT_LE(pixel_channel(mixed, shift), pixel_channel(previous, shift))
              << std::hex << colour << " at " << std::dec << w;
        previous = mixed;
      }
    }
    // For the fine mix a weight of 8192 already gives the colour itself.
    EXPECT_EQ(buildup_pixels_fine(0xFFFFFF, colour, 8192), colour) << "8192 is whole";
  }
  // The expected result has a zero top byte, although the first pixel's top byte is 0xFF.
  EXPECT_EQ(buildup_pixels(0xFF404040, 0x00FFFFFF, 65535), 0x404040u) << "white adds nothing";
  EXPECT_EQ(buildup_pixels_fine(0x000000, 0x000000, 65535), 0u) << "the darkest mix stays black";
  // None of these mixes moved the noise position.
  EXPECT_EQ(noise_position(), 0) << "no noise";
}

// Damaged tables: densities far outside the inverse table are held to its ends.
TEST_F(density_test, MixIndexesTheInverseOnlyWithinItsBounds) {
  // Every value gets a density of 32767 except value 1, which gets -32768, and the inverse has
  // only four entries.
  std::array<int16_t, 256> density;
  density.fill(32767);
  density[1] = -32768;
  const std::array<uint8_t, 4> inverse = {10, 20, 30, 40};
  ASSERT_TRUE(set_density_tables(density.data(), inverse.data(), int32_t(inverse.size())));
  // Values 2 and 3 both sit far past the end of the inverse, so each mix is held to its last
  // entry, 40 (0x28), in every channel.
  EXPECT_EQ(buildup_pixels(0x020202, 0x030303, 65535), 0x282828u);
  EXPECT_EQ(buildup_pixels_fine(0x020202, 0x030303, 65535), 0x282828u);
  // Value 1's negative density is held to the first entry, 10 (0x0A).
  EXPECT_EQ(buildup_pixels(0x010101, 0x010101, 65535), 0x0A0A0Au);
}

TEST_F(density_test, TablesOutsideTheBlockAreRefused) {
  // A count of zero and one past inverse_density_capacity are both refused.
  EXPECT_FALSE(set_density_tables(density_.data(), inverse_.data(), 0));
  EXPECT_FALSE(set_density_tables(density_.data(), inverse_.data(), inverse_density_capacity + 1));
  // The installed count still matches the fixture's inverse, so a refused call replaces nothing.
  EXPECT_EQ(density_tables.inverse_count, int32_t(inverse_.size())) << "the old tables stay";
}

}  // namespace
