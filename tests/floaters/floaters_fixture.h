// The undo store over a small document, with the floaters' services installed and friskets that
// the image records free.
#pragma once

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/drop_floaters.h"
#include "tests/floaters/test_friskets.h"
#include "tests/imagestore/undo_fixture.h"

class FloatersTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    install_floaters();
    install_test_friskets();
    floater_hooks = {};
    drop_with_mask = 0;
  }

  void TearDown() override {
    floater_hooks = {};
    drop_with_mask = 0;
    UndoTest::TearDown();
  }

  // The current document, its window coordinates the same as its image coordinates.
  image_record* make_flat_document(int16_t height, int16_t width) {
    image_record* document = make_document(height, width);
    document->window_center[0] = document->image_center[0];
    document->window_center[1] = document->image_center[1];
    return document;
  }

  // An opaque floater at bounds on top of holder's ring, its mask pair in mode 2.
  image_record* add_floater(cruiser* holder, const Rect& bounds, int32_t seed) {
    image_record* floater = add(holder, make_floater(bounds, seed));
    mask_on_of(floater) = 1;
    return floater;
  }

  cruiser* add_group(cruiser* holder, bool open) {
    cruiser* group = add(holder, new_group_cruiser());
    group->open = open;
    return group;
  }

  // Every pixel of the image's rectangle, row by row.
  static std::vector<uint32_t> pixels_of(image_record* image, const Rect& r) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> row(size_t(r.right - r.left));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      read_pixel_row(&image->image_grid, y, r.left, int16_t(row.size()), row.data());
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }
  static std::vector<uint32_t> all_pixels(image_record* image) {
    return pixels_of(image, {0, 0, image->height, image->width});
  }
};
