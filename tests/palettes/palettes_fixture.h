// The palette tests' common set-up: diagnostics collected instead of shown, and pics made from
// rows of pixels and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "palettes/pics.h"
#include "shell/messages.h"
#include "tests/scene3d/tile_pool_scope.h"
#include "toolbox/memory.h"

class PaletteTest : public ::testing::Test {
 public:
  static inline std::vector<std::string> diagnostics;
  static inline std::vector<int16_t> messages;  // the numbers of the messages shown

 protected:
  void SetUp() override {
    tiles_ = std::make_unique<tile_pool_scope>();
    diagnostics.clear();
    messages.clear();
    set_message_presenter(&presenter);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    for (Handle h : made_) DisposeHandle(h);
    tiles_.reset();
  }

  // A pic of rows x cols filled with the value; freed after the test.
  Handle pic(int16_t rows, int16_t cols, uint32_t value = 0) {
    Handle h = new_pic(rows, cols);
    EXPECT_NE(h, nullptr);
    for (Size i = 0; i < Size(rows) * cols; ++i) pic_pixels(h)[i] = value;
    made_.push_back(h);
    return h;
  }
  Handle pic8(int16_t rows, int16_t cols, uint8_t value = 0) {
    Handle h = new_pic8(rows, cols);
    EXPECT_NE(h, nullptr);
    std::memset(pic8_pixels(h), value, size_t(rows) * size_t(cols));
    made_.push_back(h);
    return h;
  }
  static uint32_t& at(Handle pic, int32_t row, int32_t col) {
    Rect r;
    get_pic_rect(pic, &r);
    return pic_pixels(pic)[Size(row) * r.right + col];
  }
  // A handle the test made elsewhere, freed after it.
  Handle keep(Handle h) {
    if (h) made_.push_back(h);
    return h;
  }

 private:
  static inline const message_presenter presenter = {
      [](int16_t n) -> int16_t {
        messages.push_back(n);
        return 1;
      },
      [](const char* text) { diagnostics.emplace_back(text); },
  };
  std::vector<Handle> made_;
  std::unique_ptr<tile_pool_scope> tiles_;
};
