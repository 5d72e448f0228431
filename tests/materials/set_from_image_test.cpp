// "New Set from Image...": the number of colours typed, and the set made of an image's colours.
#include "materials/colour_sets/set_from_image.h"

#include <algorithm>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "tests/materials/colour_set_fixture.h"

namespace {

class SetFromImage : public ColourSetFolder {
 protected:
  void SetUp() override {
    ColourSetFolder::SetUp();
    init_tile_pool();
  }
  void TearDown() override {
    if (image_ != nullptr) dispose_image_record(image_);
    discard_tile_pool();
    ColourSetFolder::TearDown();
  }
  // A 24 x 30 image whose columns take the colours in turn.
  image_record* image_of_colours(const std::vector<uint32_t>& colours) {
    if (image_ != nullptr) dispose_image_record(image_);
    image_ = new_image(24, 30, nullptr);
    std::vector<uint32_t> row(30);
    for (size_t x = 0; x < row.size(); ++x) row[x] = 0xFF000000u | colours[x % colours.size()];
    for (int16_t y = 0; y < 24; ++y) write_pixel_row(&image_->image_grid, y, 0, 30, row.data());
    return image_;
  }
  static std::vector<uint32_t> set_colours() {
    std::vector<uint32_t> out;
    for (int16_t i = 0; i < color_set.count; ++i) out.push_back(swatch_at(i)->color);
    std::sort(out.begin(), out.end());
    return out;
  }
  image_record* image_ = nullptr;
};

TEST(SetFromImageCount, OnlyTwoTo256WrittenInDigitsIsANumberOfColours) {
  const std::pair<const char*, int16_t> cases[] = {
      {"\x01" "2", 2}, {"\x03" "256", 256}, {"\x02" "32", 32}, {"\x01" "1", 0}, {"\x03" "257", 0},
      {"\x00", 0},     {"\x02" "3a", 0},    {"\x04" "0032", 0}, {"\x02" "-5", 0},
  };
  for (const auto& [text, colours] : cases)
    EXPECT_EQ(set_colours_of_text(reinterpret_cast<const unsigned char*>(text)), colours) << text + 1;
}

// Each flat colour fills one cell of the histogram and comes back as that cell's centre.
TEST_F(SetFromImage, AFewFlatColoursBecomeANewUnlockedSetOfAsMany) {
  make_set({{"kept", 0x123456}});
  color_set.locked = 1;
  ASSERT_TRUE(new_set_from_image(image_of_colours({0xC02020, 0x20C020, 0x2020C0}), 8));
  EXPECT_EQ(set_colours(), (std::vector<uint32_t>{0x2424C4, 0x24C424, 0xC42424}));
  EXPECT_FALSE(color_set.locked);
  EXPECT_TRUE(color_set.changed);
  EXPECT_EQ(color_set.grid.rows, 1);
  EXPECT_EQ(color_set.grid.cols, 3);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SetFromImage, MoreColoursThanAskedForAreReducedAndManyFillRowsOfSixteen) {
  ASSERT_TRUE(new_set_from_image(image_of_colours({0xC02020, 0xC82828, 0x20C020, 0x2020C0}), 2));
  EXPECT_EQ(color_set.count, 2);
  color_set.changed = 0;  // as once saved: no prompt
  std::vector<uint32_t> many;
  for (uint32_t i = 0; i < 30; ++i) many.push_back(0x400000u * (i % 3 + 1) | 0x4000u * (i / 3 % 3 + 1) | 0x30u * (i / 9 + 1));
  ASSERT_TRUE(new_set_from_image(image_of_colours(many), 40));
  EXPECT_EQ(color_set.count, 30);
  EXPECT_EQ(color_set.grid.cols, 16);
  EXPECT_EQ(color_set.grid.rows, 2);
}

// With no alert to answer (no program resources here) the save prompt of a changed set answers
// Cancel: the set stays as it was.
TEST_F(SetFromImage, CancellingTheSavePromptKeepsTheChangedSet) {
  make_set({{"kept", 0x123456}});
  color_set.changed = 1;
  EXPECT_FALSE(new_set_from_image(image_of_colours({0xC02020}), 8));
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
  EXPECT_TRUE(color_set.changed);
}

}  // namespace
