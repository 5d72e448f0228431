// Row blends: by one weight, and by the curve of the source's mask byte through the densities.
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/row_blends.h"
#include "tests/imagestore/pixel_fixtures.h"

namespace {

class RowBlendTest : public pixel_test {
 protected:
  // The curve tests change the shared curve_setting, and build_blend_curve reads it, so TearDown
  // puts it back to 0 to keep later tests at full strength.
  void TearDown() override {
    curve_setting = 0;
    pixel_test::TearDown();
  }
  // Reference result for a full-strength blend. Each of the three low bytes of both pixels goes
  // through density_tables.density, the two densities are summed, and the sum is mapped back
  // through density_tables.inverse. The destination's pixel_mask_bits byte is carried over
  // unchanged.
  static uint32_t added_dye(uint32_t destination, uint32_t source) {
    uint32_t result = destination & pixel_mask_bits;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t mixed = density_tables.density[pixel_channel(source, shift)] +
                            density_tables.density[pixel_channel(destination, shift)];
      result |= uint32_t(density_tables.inverse[mixed]) << shift;
    }
    return result;
  }
};

TEST_F(RowBlendTest, TheCurveRunsFromAFractionToFullStrengthAtMaskByte64) {
  // At setting 65535, mask bytes 0 to 3 give 256/17 (15) and bytes 64 and 67 give 256, which is
  // full strength. The top byte goes above 256. At setting 0 every entry is 256.
  curve_setting = 65535;
  const uint16_t* curve = build_blend_curve();
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve[0], 256 / 17);
  EXPECT_EQ(curve[3], 256 / 17);
  EXPECT_EQ(curve[64], 256);
  EXPECT_EQ(curve[67], 256);
  EXPECT_GT(curve[255], 256);
  curve_setting = 0;
  curve = build_blend_curve();
  for (int m = 0; m < 256; ++m) ASSERT_EQ(curve[m], 256) << m;
}

TEST_F(RowBlendTest, FullStrengthAddsTheSourcesDyeAndKeepsTheMask) {
  uint32_t destination[4] = {0x80C0'A080, 0x11FF'FFFF, 0x2240'4040, 0x3310'2030};
  const uint32_t before[4] = {destination[0], destination[1], destination[2], destination[3]};
  const uint32_t source[4] = {0x0080'8080, 0x0080'4020, 0, 0x00FF'0000};
  blend_row_by_curve(destination, source, 2, 2);  // pixels 0 and 2 only
  EXPECT_EQ(destination[0], added_dye(before[0], source[0]));
  EXPECT_EQ(destination[1], before[1]);
  EXPECT_EQ(destination[2], before[2]);  // a source of 0 leaves it
  EXPECT_EQ(destination[3], before[3]);
  // The blended pixel keeps its own mask byte, 0x80, because the source's top byte is 0.
  EXPECT_EQ(destination[0] & pixel_mask_bits, 0x8000'0000u);
}

TEST_F(RowBlendTest, WeightedRowsSetOrKeepTheMaskByte) {
  uint32_t plain[2] = {0xFF10'2030, 0xFF10'2030};
  uint32_t kept[2] = {0xFF10'2030, 0xFF10'2030};
  const uint32_t source[2] = {0x00F0'E0D0, 0x00F0'E0D0};
  // Weight 0 leaves the colour at 0x102030 and clears the mask byte. The keep-mask variant at
  // 65535 takes the source's colour and keeps 0xFF.
  blend_row_pixels(plain, source, 2, 0);
  blend_row_pixels_keep_mask(kept, source, 2, 65535);
  EXPECT_EQ(plain[0], 0x0010'2030u);
  EXPECT_EQ(kept[1], 0xFFF0'E0D0u);
}

}  // namespace
