// Fixture of the pen-store tests: a white 240 x 240 image (2 x 2 tiles) as the current
// document, a 5 x 5 dab of full coverage with its origin in the middle, and a count of the tiles
// saved for undo.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "pen_test_support.h"

constexpr int16_t image_side = 240;  // 2 x 2 tiles
constexpr uint32_t white = 0x00FFFFFF;

class PenStoreTest : public PenTest {
 protected:
  void SetUp() override {
    PenTest::SetUp();
    image = new_image(image_side, image_side, nullptr);
    ASSERT_NE(image, nullptr);
    fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
    current_document = image;
    std::vector<uint8_t> grid(25, 255);
    dab = pack_dab_grid(grid.data(), 5, 5, 5, 2, 2, 2 * one, 0, 0, 1);
    ASSERT_NE(dab, nullptr);
    saves.clear();
    pen_store_neighbours.save_tile_for_undo = [](image_record*, int16_t column, int16_t row) {
      ++saves[{column, row}];
    };
    dab_values.undo_on = true;
  }
  void TearDown() override {
    DisposeHandle(dab);
    current_document = nullptr;
    dispose_image_record(image);
    PenTest::TearDown();
  }

  void use_method(int16_t method) {
    current_pen_method.version = 1;
    current_pen_method.method = method;
    select_span_procs();
  }
  uint32_t pixel_at(tile_grid* grid, int16_t v, int16_t h) {
    uint32_t pixel = 0;
    read_pixel_row(grid, v, h, 1, &pixel);
    return pixel;
  }
  // Every pixel of the image that is not white, as (v, h).
  std::vector<std::pair<int16_t, int16_t>> painted() {
    std::vector<std::pair<int16_t, int16_t>> found;
    std::vector<uint32_t> row(image_side);
    for (int16_t v = 0; v < image_side; ++v) {
      read_pixel_row(&image->image_grid, v, 0, image_side, row.data());
      for (int16_t h = 0; h < image_side; ++h)
        if (row[size_t(h)] != white) found.emplace_back(v, h);
    }
    return found;
  }

  image_record* image = nullptr;
  Handle dab = nullptr;
  static inline std::map<std::pair<int16_t, int16_t>, int> saves;
};

