// Typing with the text tool: each glyph's contours become floaters with undo, the 81st glyph of
// a line is refused until Return, Backspace takes exactly the last glyph's items away and does
// nothing after Return.
#include <gtest/gtest.h>

#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "tests/masks/text/text_fixture.h"

namespace {

class TextTyping : public TextToolTest {
 protected:
  void SetUp() override {
    TextToolTest::SetUp();
    build_fonts(false);  // the TrueType families
    document_ = make_typing_document();
    const Fixed point[2] = {10 << 16, 60 << 16};
    place_text_pen(document_, point);
  }
  int16_t items() { return ring_count(&document_->header.children); }
};

// Counts are taken relative to what the glyphs added, so that the floaters a shape makes (fill,
// and stroke when the defaults stroke) are the renderer's business.
TEST_F(TextTyping, GlyphsBecomeFloatersInThePrimaryColourWithUndo) {
  const uint32_t saved_primary = current_colors.primary;
  current_colors.primary = 0xC04020;
  const int16_t before = items();
  text_tool_key(document_, 'O', 0);
  const int16_t added_o = int16_t(items() - before);
  ASSERT_GT(added_o, 0);
  EXPECT_EQ(glyph_table->item_count[0], added_o);
  ASSERT_NE(newest_undo_record(document_), nullptr);
  EXPECT_EQ(newest_undo_record(document_)->menu_name_id, 178);
  bool primary_seen = false;
  ring_node* node = document_->header.children.prev;
  for (int16_t i = 0; i < added_o; ++i, node = node->prev) {
    cruiser* item = cruiser_of(node);
    ASSERT_EQ(item->kind, cruiser_image);
    for (uint32_t p : all_pixels(reinterpret_cast<image_record*>(item))) primary_seen |= (p & 0xFFFFFF) == 0xC04020;
  }
  EXPECT_TRUE(primary_seen);
  EXPECT_GT(text_state.pen[0], 10 << 16);
  // i is two shapes side by side: twice what the one shape of O made.
  text_tool_key(document_, 'i', 0);
  EXPECT_EQ(items() - before, 3 * added_o);
  EXPECT_EQ(glyph_table->item_count[1], 2 * added_o);
  EXPECT_EQ(text_state.glyph_index, 2);
  EXPECT_FALSE(path_pending());
  current_colors.primary = saved_primary;
}

TEST_F(TextTyping, BackspaceTakesExactlyTheLastGlyphsItemsAway) {
  const int16_t before = items();
  text_tool_key(document_, 'O', 0);
  const int16_t after_o = items();
  const Fixed pen_after_o = text_state.pen[0];
  text_tool_key(document_, 'i', 0);
  text_tool_backspace(document_);
  EXPECT_EQ(items(), after_o);
  EXPECT_EQ(text_state.pen[0], pen_after_o);
  text_tool_backspace(document_);
  EXPECT_EQ(items(), before);
  EXPECT_EQ(text_state.pen[0], 10 << 16);
}

TEST_F(TextTyping, TheEightyFirstGlyphIsRefusedAndReturnStartsANewLine) {
  for (int i = 0; i < glyphs_a_line; ++i) text_tool_key(document_, '.', 0);
  const int16_t full = items();
  const Fixed pen = text_state.pen[0];
  text_tool_key(document_, '.', 0);
  EXPECT_EQ(items(), full);
  EXPECT_EQ(text_state.pen[0], pen);
  text_tool_newline(document_);
  EXPECT_EQ(text_state.glyph_index, 0);
  EXPECT_EQ(text_state.pen[0], 10 << 16);
  EXPECT_EQ(text_state.pen[1], (60 << 16) + text_state.text_size);
  // Backspace after Return has no glyph of this line to take.
  text_tool_backspace(document_);
  EXPECT_EQ(items(), full);
  text_tool_key(document_, '.', 0);
  EXPECT_EQ(items(), full + 1);
}

TEST_F(TextTyping, WithoutAPenOrAFontNothingIsSet) {
  const int16_t before = items();
  end_text_entry();
  text_tool_key(document_, 'O', 0);
  EXPECT_EQ(items(), before);
  text_state.text_available = false;
  const Fixed point[2] = {0, 0};
  place_text_pen(document_, point);
  text_tool_key(document_, 'O', 0);
  EXPECT_EQ(items(), before);
}

}  // namespace
