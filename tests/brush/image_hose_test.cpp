// The image hose's description grammar, its fit to the image's cells, the item choice along
// each dimension, where an item lands, and the grid a group of items is laid out in.
#include "brush/image_hose.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/tokenizer.h"

namespace {

class ImageHoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_parsing();
    image_hose = {};
  }
};

TEST_F(ImageHoseTest, DescriptionsParseInEitherCaseAndFitTheCells) {
  struct parse_case {
    const char* text;
    int16_t width, height;
    bool parses;
  } cases[] = {
      {"image hose 12 items (height 40, width 30)", 120, 120, true},
      {"IMAGE HOSE 12 ITEMS (HEIGHT 40, WIDTH 30)", 120, 120, true},
      {"image hose 3 by 4 items (height 40, width 30)", 120, 120, true},
      {"image hose 2 by 3 by 2 items (height 40,width 30)", 120, 120, true},
      {"image hose 13 items (height 40, width 30)", 120, 120, false},  // 4 x 3 cells hold 12
      {"image hose 12 items (height 40, width 30) more", 120, 120, false},
      {"image hose 12 items (height 40, width 30", 120, 120, false},
      {"image hose 12 by items (height 40, width 30)", 120, 120, false},
      {"image hose 1 items (height 0, width 30)", 120, 120, false},  // no division by zero
      {"image hose 1 items (height 40, width 0)", 120, 120, false},
      {"image hose -2 items (height 40, width 30)", 120, 120, false},
      {"image hose 1 items (height 200, width 30)", 120, 120, false},  // no whole row of cells
      {"image brush 1 items (height 40, width 30)", 120, 120, false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hose_description(c.text, c.width, c.height), c.parses) << c.text;

  ASSERT_TRUE(parse_hose_description("image hose 3 by 4 items (height 40, width 30)", 120, 120));
  EXPECT_EQ(image_hose.dimensions, 2);
  EXPECT_EQ(image_hose.counts[0], 3);
  EXPECT_EQ(image_hose.counts[1], 4);
  EXPECT_EQ(image_hose.counts[2], 1);
  EXPECT_EQ(image_hose.columns, 4);
  EXPECT_EQ(image_hose.rows, 3);
}

TEST_F(ImageHoseTest, TheWrittenDescriptionReadsBack) {
  for (const char* text : {"image hose 12 items (height 40, width 30)",
                           "image hose 3 by 4 items (height 40, width 30)",
                           "image hose 2 by 3 by 2 items (height 40, width 30)"}) {
    ASSERT_TRUE(parse_hose_description(text, 120, 120)) << text;
    char written[256];
    format_hose_description(written);
    EXPECT_EQ(std::string(written), text);
  }
}

TEST_F(ImageHoseTest, ItemsAreChosenInSequenceOrByTheSelectorValue) {
  ASSERT_TRUE(parse_hose_description("image hose 3 by 4 items (height 40, width 30)", 120, 120));
  // In sequence: the first dab of a fresh hose takes index 1, and count - 1 wraps to 0.
  EXPECT_EQ(hose_item_index(0, hose_sequential, true), 1);
  EXPECT_EQ(hose_item_index(0, hose_sequential, true), 2);
  EXPECT_EQ(hose_item_index(0, hose_sequential, true), 0);
  EXPECT_EQ(hose_item_index(0, hose_sequential, false), 0);
  // By value: the full value 65535 is the last index, never the count.
  EXPECT_EQ(hose_item_index(1, 0xFFFF, true), 3);
  EXPECT_EQ(hose_item_index(1, 0x8000, true), 2);
  // A dimension the description does not give is always 0.
  EXPECT_EQ(hose_item_index(2, 0xFFFF, true), 0);

  const int16_t indices[3] = {2, 3, 0};
  EXPECT_EQ(hose_item_number(indices), 11);
  const Rect cell = hose_item_cell(11);  // row 2, column 3 of 4
  EXPECT_EQ(cell.top, 80);
  EXPECT_EQ(cell.left, 90);
  EXPECT_EQ(cell.bottom, 120);
  EXPECT_EQ(cell.right, 120);
}

TEST_F(ImageHoseTest, ItemsLandCentredOrSnappedToTheItemGrid) {
  ASSERT_TRUE(parse_hose_description("image hose 1 items (height 40, width 30)", 120, 120));
  const Fixed position[2] = {(100 << 16) + 0x8000, (50 << 16) + 0x7FFF};  // x 100.5, y 50.5-
  Rect r = hose_item_destination(position);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.left, 86);
  EXPECT_EQ(r.bottom, 70);
  EXPECT_EQ(r.right, 116);
  image_hose.snap = true;
  r = hose_item_destination(position);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 90);
}

TEST_F(ImageHoseTest, GroupsOfItemsAreLaidOutInANearlySquareGrid) {
  struct grid_case {
    int16_t n, rows, columns;
  } cases[] = {{5, 2, 3}, {3, 2, 2}, {7, 2, 4}, {2, 1, 2}, {1, 1, 1}, {12, 3, 4}};
  for (const auto& c : cases) {
    int16_t rows = 0, columns = 0;
    hose_grid_shape(c.n, &rows, &columns);
    EXPECT_EQ(rows, c.rows) << c.n;
    EXPECT_EQ(columns, c.columns) << c.n;
  }
}

}  // namespace
