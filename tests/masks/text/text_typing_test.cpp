// Typing with the text tool: each glyph's contours become floaters with undo, the 81st glyph of
// a line is refused until Return, Backspace takes exactly the last glyph's items away and does
// nothing after Return.
#include <gtest/gtest.h>

#include "imagestore/undo/undo_store.h"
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

TEST_F(TextTyping, GlyphsBecomeFloatersInThePrimaryColourWithUndo) {
  const int16_t before = items();
  const int16_t undo_before = undo_count(document_);
  text_tool_key(document_, 'O', 0);
  // O is one shape (its hole inside it), filled and not stroked: one floater.
  EXPECT_EQ(items() - before, 1);
  EXPECT_EQ(cruiser_of(document_->header.children.prev)->kind, cruiser_image);
  EXPECT_EQ(undo_count(document_) - undo_before, 1);
  const Fixed pen_after_o = text_state.pen[0];
  EXPECT_GT(pen_after_o, 10 << 16);
  text_tool_key(document_, 'i', 0);
  EXPECT_EQ(items() - before, 3);
  EXPECT_EQ(text_state.glyph_index, 2);
  EXPECT_FALSE(path_pending());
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
