// Layer compositing: runs, rectangles, pixmaps and points against references made pixel by
// pixel from the row functions.
#include <vector>

#include "imagestore/layers/layer_marks.h"
#include "tests/imagestore/layers_fixture.h"

namespace {

class CompositingTest : public LayersTest {
 protected:
  // A 240 x 240 document with, bottom first: a masked normal floater beginning 10 pixels left
  // of column 20, a group holding a multiply floater beginning at column 30 and a screen
  // floater weighted by the canvas mask, a hidden floater, and a marked shape with a cached
  // fill image.
  void SetUp() override {
    LayersTest::SetUp();
    ASSERT_NE(make_document(240, 240), nullptr);
    cruiser* top = &document_->header;
    normal_ = add(top, make_floater({0, 10, 100, 110}, 1));
    normal_->floating_flags[2] = 1;  // mask on, not inverted
    cruiser* group = add(top, new_group_cruiser());
    multiply_ = add(group, make_floater({40, 30, 140, 235}, 2));
    multiply_->composite_method = composite_multiply;
    multiply_->opacity = 40000;
    screen_ = add(group, make_floater({45, 0, 60, 200}, 3));
    screen_->composite_method = composite_screen;
    screen_->opacity = 50000;
    screen_->mask_state[2] = 1;
    hidden_ = add(top, make_floater({0, 0, 240, 240}, 4));
    hidden_->header.flags = item_hidden;
    shape_ = add(top, make_shape({48, 100, 58, 120}, shape_filled | item_marked));
    shape_->cached[0] = make_floater({0, 0, 10, 20}, 5);
    shape_->cached[0]->composite_method = composite_darken;
    ASSERT_TRUE(normal_ && multiply_ && screen_ && hidden_ && shape_->cached[0]);
    ASSERT_TRUE(alloc_layer_row_buffer(document_));
  }

  // The items that composite_layers_row draws, each with where its pixels sit.
  struct placed {
    image_record* image;
    Rect place;
  };
  std::vector<placed> drawn_items() const {
    std::vector<placed> items;
    for (image_record* image : {normal_, multiply_, screen_})
      if (!(image->header.flags & item_hidden)) items.push_back({image, image->header.bounds});
    if (!(shape_->header.flags & item_hidden)) items.push_back({shape_->cached[0], shape_->header.bounds});
    return items;
  }

  // The row run composited one pixel at a time, item by item, from the row functions.
  std::vector<uint32_t> reference_row(int16_t y, int16_t x, int16_t count) {
    std::vector<uint32_t> row(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) row[size_t(i)] = pixel(document_, int16_t(x + i), y);
    for (const placed& item : drawn_items()) {
      const Rect& r = item.place;
      if (y < r.top || y >= r.bottom) continue;
      for (int16_t i = 0; i < count; ++i) {
        const int16_t column = int16_t(x + i);
        if (column < r.left || column >= r.right) continue;
        uint32_t source = pixel(item.image, int16_t(column - r.left), int16_t(y - r.top));
        select_composite_row_function(composite_fields_of(item.image));
        composite_row_function(&row[size_t(i)], &source, 1);
      }
    }
    return row;
  }

  std::vector<uint32_t> layers_row(int16_t y, int16_t x, int16_t count) {
    std::vector<uint32_t> row(static_cast<size_t>(count));
    composite_layers_row(document_, y, x, count, row.data());
    return row;
  }

  image_record *normal_, *multiply_, *screen_, *hidden_;
  test_shape* shape_;
};

TEST_F(CompositingTest, RowsEqualTheReferenceBuiltFromTheRowFunctions) {
  for (const int16_t y : {0, 45, 50, 99, 100, 139, 200}) {
    reset_noise();
    const std::vector<uint32_t> expected = reference_row(y, 20, 200);
    reset_noise();
    EXPECT_EQ(layers_row(y, 20, 200), expected) << "row " << y;
  }
}

TEST_F(CompositingTest, HiddenItemsAndAnEmptyTreeAddNothing) {
  std::vector<uint32_t> image(240);
  read_pixel_row(&document_->image_grid, 150, 0, 240, image.data());
  EXPECT_EQ(layers_row(150, 0, 240), image);  // only the hidden floater covers row 150

  hidden_->header.flags = 0;
  EXPECT_NE(layers_row(150, 0, 240), image);
  hidden_->header.flags = item_hidden;
  multiply_->header.flags = item_hidden;
  screen_->header.flags = item_hidden;
  normal_->header.flags = item_hidden;
  shape_->header.flags |= item_hidden;
  for (const int16_t y : {0, 50, 100}) {
    read_pixel_row(&document_->image_grid, y, 0, 240, image.data());
    EXPECT_EQ(layers_row(y, 0, 240), image);
  }
}

TEST_F(CompositingTest, ColumnsCompositeTheImageItemsDownwards) {
  shape_->header.flags |= item_hidden;  // columns draw image items only
  for (const int16_t x : {10, 35, 109, 110, 199}) {
    // One pixel at a time uses the noise as the column does only with a constant noise.
    constant_noise();
    std::vector<uint32_t> expected;
    for (int16_t y = 30; y < 150; ++y) expected.push_back(reference_row(y, x, 1)[0]);
    std::vector<uint32_t> column(120);
    composite_layers_column(document_, 30, x, 120, column.data());
    EXPECT_EQ(column, expected) << "column " << x;
  }
}

TEST_F(CompositingTest, ARectangleWiderThanTheDocumentIsCompositedWhole) {
  constant_noise();
  shape_->header.flags |= item_hidden;  // rectangles render shapes: see the pixmap test
  // The layer row buffer holds 240 pixels; the rectangle is 300 wide.
  const Rect rect = {40, -30, 60, 270};
  std::vector<uint32_t> pixels(20 * 300);
  composite_document_rect(document_, pixels.data(), 20, 300, rect);
  for (int16_t y = 40; y < 60; ++y) {
    const std::vector<uint32_t> inside = reference_row(y, 0, 240);
    for (int16_t x = -30; x < 270; ++x) {
      const uint32_t got = pixels[size_t((y - 40) * 300 + x + 30)];
      if (x < 0 || x >= 240) {
        // No canvas there: only the multiply floater reaches beyond the image, onto zeros.
        if (x >= 235) {
          EXPECT_EQ(got, 0u) << x;
        }
        continue;
      }
      EXPECT_EQ(got, inside[size_t(x)]) << y << "," << x;
    }
  }

  // A floater wider than the document, opaque and unmasked, covers the whole rectangle.
  image_record* wide = add(&document_->header, make_floater({40, -30, 60, 270}, 6));
  ASSERT_NE(wide, nullptr);
  composite_document_rect(document_, pixels.data(), 20, 300, rect);
  for (int16_t y = 40; y < 60; ++y) {
    for (int16_t x = -30; x < 270; ++x) {
      const uint32_t canvas_mask = x < 0 || x >= 240 ? 0 : pixel(document_, x, y) & 0xFF000000;
      EXPECT_EQ(pixels[size_t((y - 40) * 300 + x + 30)],
                canvas_mask | (pixel(wide, int16_t(x + 30), int16_t(y - 40)) & 0x00FFFFFF));
    }
  }
}

std::vector<Rect> shape_pieces;

TEST_F(CompositingTest, PixmapsAndRowsHaveTheBackgroundAroundTheImageAndRenderShapes) {
  constant_noise();
  window_background_colour = 0x00C0C0C0;
  shape_pieces.clear();
  layer_neighbours.render_shape = [](cruiser*, const Rect& part, int16_t, uint32_t* pixels, int16_t pitch,
                                     int16_t, const Rect& local, uint8_t stroke) {
    shape_pieces.push_back(part);
    for (int16_t y = local.top; y < local.bottom; ++y)
      for (int16_t x = local.left; x < local.right; ++x) pixels[y * pitch + x] = 0x00F00000u + stroke;
  };
  std::vector<uint32_t> pixmap(50 * 60, 1);
  render_document_pixmap(document_, pixmap.data(), 50, 60, {300, 0, 350, 60}, nullptr, nullptr);
  EXPECT_EQ(pixmap, std::vector<uint32_t>(50 * 60, 0x00C0C0C0));

  // Half outside on the right: the outside half is background, the inside half composited.
  std::vector<uint32_t> row(100);
  render_document_row(document_, 50, 190, 100, row.data(), nullptr, nullptr);
  const std::vector<uint32_t> inside = reference_row(50, 190, 50);
  EXPECT_EQ(std::vector<uint32_t>(row.begin(), row.begin() + 50), inside);
  EXPECT_EQ(std::vector<uint32_t>(row.begin() + 50, row.end()), std::vector<uint32_t>(50, 0x00C0C0C0));

  // Starting left of the image; the shape is rendered, not taken from its cached image.
  row.resize(140);
  render_document_row(document_, 50, -10, 140, row.data(), nullptr, nullptr);
  EXPECT_EQ(row[0], 0x00C0C0C0u);
  EXPECT_EQ(row[9], 0x00C0C0C0u);
  EXPECT_EQ(row[10 + 100], 0x00F00000u);
  EXPECT_EQ(row[10 + 99], reference_row(50, 99, 1)[0]);
  EXPECT_EQ(shape_pieces, (std::vector<Rect>{{50, 100, 51, 120}}));

  // A pixmap over a corner of the image: background above and left; the shape in pieces of
  // at most 120 x 120.
  shape_->header.bounds = {0, 0, 200, 130};
  shape_pieces.clear();
  std::vector<uint32_t> corner(250 * 250);
  render_document_pixmap(document_, corner.data(), 250, 250, {-10, -10, 240, 240}, nullptr, nullptr);
  EXPECT_EQ(corner[0], 0x00C0C0C0u);
  EXPECT_EQ(corner[size_t(9 * 250 + 100)], 0x00C0C0C0u);
  EXPECT_EQ(corner[size_t(10 * 250 + 10)], 0x00F00000u);
  EXPECT_EQ(shape_pieces, (std::vector<Rect>{{0, 0, 120, 120}, {0, 120, 120, 130}, {120, 0, 200, 120},
                                             {120, 120, 200, 130}}));
}

TEST_F(CompositingTest, TheReplacedItemIsDrawnFromItsReplacementPixels) {
  constant_noise();
  shape_->header.flags |= item_hidden;
  multiply_->header.flags |= item_hidden;
  screen_->header.flags |= item_hidden;
  std::vector<uint32_t> replacement(40, 0xAA123456), row(40);
  render_document_row(document_, 20, 0, 40, row.data(), &normal_->header, replacement.data());
  for (int16_t x = 0; x < 40; ++x) {
    uint32_t expected = pixel(document_, x, 20);
    if (x >= 10) {
      uint32_t source = 0x00123456 | (pixel(normal_, int16_t(x - 10), 20) & 0xFF000000);
      select_composite_row_function(composite_fields_of(normal_));
      composite_row_function(&expected, &source, 1);
    }
    EXPECT_EQ(row[size_t(x)], expected) << x;
  }
  normal_->mask_editing = 1;
  render_document_row(document_, 20, 0, 40, row.data(), &normal_->header, replacement.data());
  EXPECT_EQ(row[9], pixel(document_, 9, 20));
  EXPECT_EQ(row[10], 0xAA123456u);
}

TEST_F(CompositingTest, PointsTakeTheColourOfThePictureOrOfTheItemsAlone) {
  constant_noise();
  for (const auto& [x, y] : std::vector<std::pair<int16_t, int16_t>>{{5, 5}, {50, 50}, {105, 50}, {30, 120}}) {
    EXPECT_EQ(composite_pixel_at(document_, x, y), reference_row(y, x, 1)[0]) << x << "," << y;
  }
  document_->mask_editing = 1;
  const uint32_t m = pixel(document_, 230, 230) >> 24;
  EXPECT_EQ(composite_pixel_at(document_, 230, 230), (m << 16) | (m << 8) | m);

  // The items alone: nothing covers the lower right; a filled shape without a cached image
  // gives its fill colour whatever its opacity.
  EXPECT_EQ(layer_colour_at_point(&document_->header, 230, 230), 0xFFFFFFFFu);
  layer_neighbours.point_in_shape = [](long_point, cruiser*) { return true; };
  layer_neighbours.point_in_shape_stroke = [](long_point, cruiser*) { return false; };
  test_shape* plain = add(&document_->header, make_shape({200, 200, 240, 240}, shape_filled));
  plain->paint[0] = {0x00336699, 1000, 0, &plain->cached[0]};
  EXPECT_EQ(layer_colour_at_point(&document_->header, 230, 230), 0x00336699u);
  // Relative to the holder's bounds.
  document_->header.bounds = {100, 100, 140, 140};
  EXPECT_EQ(layer_colour_at_point(&document_->header, 130, 130), 0x00336699u);
}

}  // namespace
