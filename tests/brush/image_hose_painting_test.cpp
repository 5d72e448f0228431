// Painting hose items into a document, taking an image as the hose, the item dialog's rules and
// making a hose from layer items.
#include <gtest/gtest.h>

#include <cstring>

#include "brush/image_hose.h"
#include "brush/image_hose_commands.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "pen_test_support.h"
#include "shell/rings.h"
#include "shell/tokenizer.h"

namespace {

// The hose's red has mask byte 0 while the target's white has mask byte 0xFF, so the checks below
// compare red only in the low 24 bits and look at the mask byte on its own.
constexpr uint32_t red = 0x00FF0000, opaque_white = 0xFFFFFFFF;

class HosePaintingTest : public PenTest {
 protected:
  void SetUp() override {
    PenTest::SetUp();
    init_parsing();
    // The previous hose is released through image_hose before that state is zeroed on the next
    // line, so no test starts with a hose left over from another.
    release_image_hose();
    image_hose = {};
    current_pen_method.opacity_source = current_pen_method.grain_source = source_none;
    // new_image takes the height first: the target is 60 rows high and 80 columns wide, matching
    // the fill rectangle {top 0, left 0, bottom 60, right 80}.
    target = new_image(60, 80, nullptr);
    ASSERT_NE(target, nullptr);
    fill_image_rect(target, {0, 0, 60, 80}, opaque_white, true, false);
    current_document = target;
  }
  void TearDown() override {
    release_image_hose();
    current_document = nullptr;
    dispose_image_record(target);
    PenTest::TearDown();
  }

  // A hose image of two 10 x 10 items side by side, red (mask 0: opaque), described or not.
  static image_record* hose_image(const char* description) {
    // Ten rows by twenty columns hold exactly two 10 x 10 cells, the two items the descriptions
    // below give.
    image_record* image = new_image(10, 20, nullptr);
    fill_image_rect(image, {0, 0, 10, 20}, red, true, false);
    if (description) {
      // take_hose_image gets the hose description from the image's note text, so an image made
      // without one carries no note.
      allocate_note_text(&image->header);
      std::strcpy(reinterpret_cast<char*>(image->header.note_text), description);
    }
    return image;
  }

  uint32_t target_pixel(int16_t x, int16_t y) {
    uint32_t p = 0;
    // Reads one pixel at column x of row y, so target_pixel takes x before y while read_pixel_row
    // takes the row first.
    read_pixel_row(&target->image_grid, y, x, 1, &p);
    return p;
  }

  image_record* target = nullptr;
};

TEST_F(HosePaintingTest, AnItemHalfOutsideTheTargetPaintsOnlyTheInsideHalf) {
  ASSERT_TRUE(take_hose_image(hose_image("image hose 2 items (height 10, width 10)")));
  const Fixed position[2] = {2 << 16, 20 << 16};
  Rect out = {};
  // The item is centred on x 2, y 20: top 20 - 5 = 15, bottom 25, left 2 - 5 = -3 and right 7. The
  // left edge is clipped to 0, giving {15, 0, 25, 7}. Right and bottom are exclusive, so column 7
  // and row 25 stay white.
  ASSERT_TRUE(paint_hose_item(target, position, 0, 0, 0, &out, true));
  EXPECT_EQ(out, (Rect{15, 0, 25, 7}));
  EXPECT_EQ(target_pixel(0, 20) & 0xFFFFFF, red);
  EXPECT_EQ(target_pixel(6, 24) & 0xFFFFFF, red);
  EXPECT_EQ(target_pixel(7, 20), opaque_white);
  EXPECT_EQ(target_pixel(0, 25), opaque_white);
  EXPECT_EQ(target_pixel(0, 20) >> 24, 0xFFu) << "the target keeps its mask byte";

  // At x -20 the item would span columns -25 to -15, wholly left of the target, so nothing is
  // painted and the call fails.
  const Fixed outside[2] = {-20 << 16, 20 << 16};
  EXPECT_FALSE(paint_hose_item(target, outside, 0, 0, 0, &out, true));
}

TEST_F(HosePaintingTest, TheHoseInUseStaysUntilANewOneIsTaken) {
  ASSERT_TRUE(take_hose_image(hose_image("image hose 2 items (height 10, width 10)")));
  image_record* first = image_hose.image;
  // A non-zero sequence position, so the last check can see whether a new hose starts its
  // sequences again.
  image_hose.sequence[0] = 1;

  // Too little memory for the new hose's row buffers: the old hose stays, whole.
  const Size saved = heap_budget();
  image_record* second = hose_image("image hose 1 items (height 5, width 20)");
  // The second image is allocated before the cap. The cap at the bytes already in use then leaves
  // no room for any new row buffer, and it is restored before the checks so later allocations
  // succeed.
  heap_budget_set(heap_bytes_in_use());
  EXPECT_FALSE(take_hose_image(second));
  heap_budget_set(saved);
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  EXPECT_EQ(image_hose.image, first);
  EXPECT_EQ(image_hose.item_width, 10);
  EXPECT_NE(image_hose.item_row, nullptr);

  ASSERT_TRUE(take_hose_image(hose_image("image hose 1 items (height 5, width 20)")));
  EXPECT_NE(image_hose.image, first);
  EXPECT_EQ(image_hose.item_height, 5);
  EXPECT_EQ(image_hose.sequence[0], 0) << "a new hose starts its sequences again";
}

TEST_F(HosePaintingTest, TheItemDialogAcceptsOnlyItemsThatFitTheImage) {
  struct answer_case {
    hose_item_answers answers;
    bool accepted;
  } cases[] = {
      {{30, 40, 1, {12, 1, 1}}, true},     // 4 x 3 cells of 120 x 120
      {{30, 40, 1, {13, 1, 1}}, false},    // one item too many
      {{30, 40, 2, {3, 4, 999}}, true},    // the third count is not used, but still checked
      {{30, 40, 3, {2, 3, 3}}, false},     // 18 items
      {{0, 40, 1, {1, 1, 1}}, false},
      {{50, 40, 1, {1, 1, 1}}, false},     // 50 does not divide 120
      {{30, 40, 4, {1, 1, 1}}, false},
      {{30, 40, 1, {1, 1001, 1}}, false},
      {{30, 40, 1, {0, 1, 1}}, false},
  };
  for (const answer_case& c : cases) {
    // A fresh state for each case, so an accepted case leaves nothing for the next one to pass on.
    image_hose_state hose = {};
    EXPECT_EQ(accept_hose_items(c.answers, 120, 120, &hose), c.accepted)
        << c.answers.width << " x " << c.answers.height << ", " << c.answers.dimensions << " ranks";
  }
  image_hose_state hose = {};
  // With two ranks, only the first two counts are written, so the 999 in the third count never
  // shows in the text.
  ASSERT_TRUE(accept_hose_items({30, 40, 2, {3, 4, 999}}, 120, 120, &hose));
  char text[256];
  format_hose_description(text, &hose);
  EXPECT_STREQ(text, "image hose 3 by 4 items (height 40, width 30)");
}

TEST_F(HosePaintingTest, AGroupAmongTheItemsStopsMakingAHose) {
  cruiser* group = new_group_cruiser();
  cruiser* inner = new_group_cruiser();
  ASSERT_TRUE(group && inner);
  ring_insert_after(&group->children, &inner->links);
  EXPECT_FALSE(make_image_hose(group));
  EXPECT_EQ(messages, std::vector<int16_t>{352});
  // Only the outer group is disposed here, because inner is linked into its children ring.
  dispose_cruiser(group);
}

}  // namespace
