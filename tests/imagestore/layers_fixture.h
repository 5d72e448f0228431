// A tile store with a small layer tree to build: image items with known pixels, groups, and
// shape items whose paint the test sets, with known dither noise for the blends.
#pragma once

#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/pixel_fixtures.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/memory.h"

// A shape item as the shapes' code will keep it: the header, then its two layers.
struct test_shape {
  cruiser header;
  shape_paint paint[2];
  image_record* cached[2];
};

inline test_shape* test_shape_of(cruiser* item) { return reinterpret_cast<test_shape*>(item); }

class LayersTest : public TileStoreTest {
 public:
  static inline std::vector<cruiser*> disposed_shapes;

 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    start_pool(48);
    saved_noise_ = dither_noise;
    noise_ = spread_noise();
    dither_noise = {noise_.data(), noise_.data(), noise_.data() + noise_.size()};
    disposed_shapes.clear();
    layer_neighbours.paint_of = [](cruiser* shape, uint8_t stroke) { return test_shape_of(shape)->paint[stroke]; };
    layer_neighbours.dispose_shape_item = [](cruiser* shape) {
      disposed_shapes.push_back(shape);
      for (image_record* cached : test_shape_of(shape)->cached) dispose_image_record(cached);
      DisposePtr(reinterpret_cast<Ptr>(shape));
    };
    layer_neighbours.shape_bounds = [](cruiser*) {};
    layer_neighbours.deselect_all_shape_points = [](cruiser*) {};
  }

  void TearDown() override {
    free_layer_row_buffer();
    if (document_ != nullptr) dispose_image_record(document_);
    layer_neighbours = layer_item_neighbours{};
    current_document = nullptr;
    dither_noise = saved_noise_;
    TileStoreTest::TearDown();
  }

  // The current document, height x width, every pixel pattern_pixel(x, y).
  image_record* make_document(int16_t height, int16_t width) {
    document_ = new_image(height, width, nullptr);
    if (document_ != nullptr) fill_pattern(document_, 0);
    current_document = document_;
    return document_;
  }

  // An opaque image item of bounds' size at bounds, pixels from pattern_pixel shifted by seed.
  static image_record* make_floater(const Rect& bounds, int32_t seed) {
    image_record* floater = new_image(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left), nullptr);
    if (floater == nullptr) return nullptr;
    floater->zoom_index = floater_zoom_mark;
    floater->header.bounds = bounds;
    floater->opacity = 65535;
    fill_pattern(floater, seed);
    return floater;
  }

  static test_shape* make_shape(const Rect& bounds, uint32_t flags) {
    auto* shape = reinterpret_cast<test_shape*>(NewPtrClear(sizeof(test_shape)));
    shape->header.kind = cruiser_shape;
    shape->header.bounds = bounds;
    shape->header.flags = flags;
    ring_init(&shape->header.children);
    for (uint8_t stroke = 0; stroke < 2; ++stroke) {
      shape->paint[stroke].opacity = 65535;
      shape->paint[stroke].cached_image = &shape->cached[stroke];
    }
    return shape;
  }

  // Appends item to holder's ring (its top); returns item.
  template <typename item_type>
  static item_type* add(cruiser* holder, item_type* item) {
    ring_insert_after(holder->children.prev, reinterpret_cast<ring_node*>(item));
    return item;
  }

  static void fill_pattern(image_record* image, int32_t seed) {
    std::vector<uint32_t> row(size_t(image->width));
    for (int16_t y = 0; y < image->height; ++y) {
      for (int16_t x = 0; x < image->width; ++x) row[size_t(x)] = pattern_pixel(x + seed, y + 3 * seed);
      write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    }
  }

  static uint32_t pixel(image_record* image, int16_t x, int16_t y) {
    uint32_t value = 0;
    read_pixel_row(&image->image_grid, y, x, 1, &value);
    return value;
  }

  void reset_noise() { dither_noise.current = dither_noise.first; }
  // Every offset one half, so that blends do not depend on the order they are done in.
  void constant_noise() {
    noise_.fill(16384);
    reset_noise();
  }

  image_record* document_ = nullptr;

 private:
  std::array<int32_t, dither_noise_count> noise_{};
  dither_noise_table saved_noise_{};
};
