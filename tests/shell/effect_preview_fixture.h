// Shared set-up of the effect preview tests: a screen with an effect dialog's window over the
// layers fixture's document, and the preview box's result pixels.
#pragma once

#include "shell/preview_box/effect_preview.h"
#include "tests/imagestore/layers_fixture.h"
#include "tests/toolbox/windows_test_support.h"
#include "toolbox/quickdraw.h"

class EffectPreviewTest : public LayersTest {
 protected:
  // The document is side by side pixels.
  explicit EffectPreviewTest(int16_t side) : side_(side) {}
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
    make_document(side_, side_);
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

  const int16_t side_;
  WindowPtr dialog_ = nullptr;
};
