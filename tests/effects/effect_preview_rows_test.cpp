// The effect's rows run in preview mode: the result goes into the preview box's map, and the
// image itself stays as it was.
#include "effects/effect_frame.h"
#include "effects/negative.h"
#include "tests/shell/effect_preview_fixture.h"

namespace {

class EffectPreviewRowsTest : public EffectPreviewTest {
 protected:
  EffectPreviewRowsTest() : EffectPreviewTest(30) {}
};

void invert(uint32_t* row, int16_t, int16_t, int16_t count, const void*) {
  for (int16_t i = 0; i < count; ++i) row[i] ^= 0x00FFFFFF;
}

TEST_F(EffectPreviewRowsTest, TheResultGoesIntoTheBoxAndTheImageStays) {
  const Rect area = {4, 8, 14, 20}, box = {10, 10, 50, 60};
  ASSERT_TRUE(begin_preview(dialog_, document_, &area, &box));
  const uint32_t first = pixel(document_, 8, 4), last = pixel(document_, 19, 13);
  ASSERT_TRUE(preview_effect_rows(false, {invert, nullptr}));
  EXPECT_EQ(result_at(0, 0), first ^ 0x00FFFFFF);
  EXPECT_EQ(result_at(11, 9), last ^ 0x00FFFFFF);
  EXPECT_EQ(result_at(12, 0), preview_padding);
  EXPECT_EQ(result_at(0, 10), preview_padding);
  EXPECT_EQ(pixel(document_, 8, 4), first);
}

}  // namespace
