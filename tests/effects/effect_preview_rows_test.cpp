// The effect's rows run in preview mode: the result goes into the preview box's map, and the
// image itself stays as it was.
#include "effects/effect_frame.h"
#include "effects/negative.h"
#include "shell/preview_box/effect_preview.h"
#include "tests/imagestore/layers_fixture.h"
#include "tests/toolbox/windows_test_support.h"
#include "toolbox/quickdraw.h"

namespace {

class EffectPreviewRowsTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    ASSERT_TRUE(screen_open(320, 240));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    Rect bounds = {40, 20, 200, 300};
    dialog_ = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x06" "Effect"), true, 0,
                         in_front_of_all, false, 0);
    make_document(30, 30);
  }
  void TearDown() override {
    dispose_preview();
    DisposeWindow(dialog_);
    events_reset();
    host_set(nullptr);
    screen_close();
    LayersTest::TearDown();
  }
  static uint32_t result_at(int16_t x, int16_t y) {
    auto pixels = reinterpret_cast<uint32_t*>((**preview.result_map).baseAddr);
    return pixels[y * preview.row_width + x];
  }

  WindowPtr dialog_ = nullptr;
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
