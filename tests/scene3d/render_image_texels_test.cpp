// Textures read from real image records: tiles, floaters and the wrap setting of the record.
#include "scene3d/render/image_texels.h"
#include "scene3d/render/texel_sampling.h"
#include "tests/imagestore/layers_fixture.h"
#include "tests/scene3d/fixed_units.h"

namespace {

class ImageTexelsTest : public LayersTest {
 protected:
  // The block as the document shows it around the centre of texel (x, y).
  texel_block shown_at(int16_t x, int16_t y) {
    texel_source source;
    EXPECT_TRUE(image_texel_source(document_, source));
    texel_block block;
    fetch_texel_block(source, x * one + one / 2, y * one + one / 2, block);
    return block;
  }
};

TEST_F(ImageTexelsTest, BlockMatchesTheDocumentAcrossTilesAndFloaters) {
  ASSERT_NE(make_document(130, 130), nullptr);
  // Across a tile column (119 | 120) and a tile row.
  texel_block b = shown_at(119, 119);
  EXPECT_EQ(b.top[0], pixel(document_, 119, 119));
  EXPECT_EQ(b.top[1], pixel(document_, 120, 119));
  EXPECT_EQ(b.bottom[1], pixel(document_, 120, 120));

  image_record* floater = add(&document_->header, make_floater({10, 20, 30, 50}, 1));  // top, left, bottom, right
  ASSERT_NE(floater, nullptr);
  constant_noise();
  b = shown_at(25, 15);
  EXPECT_EQ(b.top[0], composite_pixel_at(document_, 25, 15));
  EXPECT_NE(b.top[0], pixel(document_, 25, 15));
  floater->header.flags |= item_hidden;
  EXPECT_EQ(shown_at(25, 15).top[0], pixel(document_, 25, 15));
  EXPECT_EQ(shown_at(60, 15).top[0], pixel(document_, 60, 15));  // outside the floater
}

TEST_F(ImageTexelsTest, RecordsWrapSettingIsUsed) {
  ASSERT_NE(make_document(40, 50), nullptr);
  document_->wrap_on = 1;
  document_->wrap_kind = 2;
  document_->wrap_offset = 7;
  texel_source source;
  ASSERT_TRUE(image_texel_source(document_, source));
  texel_block b;
  sample_texel_bilinear(source, image_grid_pixels, 3 * one + one / 2, 40 * one, b);  // below row 39
  EXPECT_EQ(b.bottom[0], pixel(document_, 10, 0));
  EXPECT_FALSE(image_texel_source(nullptr, source));
}

}  // namespace
