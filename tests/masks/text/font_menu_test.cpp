// The font pop-up: TrueType names with "*", outline faces by name and face, the whole list up to
// ten fonts and the five recent ones from eleven, the order of the recent list, and the text
// size in pixels at the document's resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masks/text/text_to_path.h"
#include "toolbox/memory.h"
#include "tests/masks/text/text_fixture.h"

namespace {

class FontMenu : public TextToolTest {};

TEST_F(FontMenu, WithoutOutlineFacesTheTrueTypeFamiliesAreListedWhole) {
  build_fonts(false);
  ASSERT_NE(font_menus.fonts, nullptr);
  ASSERT_GT(font_menus.count, 0);
  ASSERT_LT(font_menus.count, font_list_threshold);
  EXPECT_EQ(popup_.menu, font_menus.fonts);
  EXPECT_EQ(font_menus.abbreviated, nullptr);
  std::vector<std::string> names;
  for (int16_t i = 1; i <= font_menus.count; ++i) names.push_back(item_text(font_menus.fonts, i));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const std::string& name : names) EXPECT_EQ(name.back(), '*') << name;
  EXPECT_NE(std::find(names.begin(), names.end(), "Geneva*"), names.end());
  // The first is applied at once, at 24 points.
  EXPECT_TRUE(text_state.text_available);
  EXPECT_TRUE(using_truetype_font());
  EXPECT_EQ(text_state.letter_spacing, 0);
}

TEST_F(FontMenu, ElevenFontsOrMoreShowTheFiveRecentASeparatorAndTheWholeList) {
  build_fonts(true);
  ASSERT_GE(font_menus.count, font_list_threshold);
  ASSERT_NE(font_menus.abbreviated, nullptr);
  EXPECT_EQ(popup_.menu, font_menus.abbreviated);
  ASSERT_EQ(CountMenuItems(font_menus.abbreviated), 7);
  for (int16_t i = 1; i <= recent_font_count; ++i)
    EXPECT_EQ(item_text(font_menus.abbreviated, i), item_text(font_menus.fonts, i));
  EXPECT_EQ(item_text(font_menus.abbreviated, 6), "-");
  EXPECT_EQ(item_text(font_menus.abbreviated, more_fonts_item), "More Fonts\xC9");  // the ellipsis in Mac Roman
  // Outline faces by name and face; TrueType names marked.
  std::vector<std::string> names;
  for (int16_t i = 1; i <= font_menus.count; ++i) names.push_back(item_text(font_menus.fonts, i));
  for (const char* name : {"Times", "Times Bold", "Times Italic", "Times Bold Italic", "Geneva*"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(std::find(names.begin(), names.end(), "Geneva"), names.end());
  EXPECT_FALSE(using_truetype_font());
}

// Choosing a recent font brings it to the front; the ones before it move down one place.
TEST_F(FontMenu, TheChosenRecentFontComesFirst) {
  build_fonts(true);
  ASSERT_NE(font_menus.abbreviated, nullptr);
  const std::string third = item_text(font_menus.abbreviated, 3);
  font_menus.popup_value = 3;
  choose_font();
  const int16_t expected[recent_font_count] = {3, 1, 2, 4, 5};
  for (int16_t i = 0; i < recent_font_count; ++i) EXPECT_EQ(font_menus.recent[i], expected[i]) << i;
  EXPECT_EQ(item_text(font_menus.abbreviated, 1), third);
  EXPECT_EQ(font_menus.popup_value, 1);
}

// Without memory for the font table the pop-up stays disabled and the program goes on.
TEST_F(FontMenu, WithoutMemoryForTheFontTableThePopUpIsDisabled) {
  init_text_tool();
  text_state.atm_up = true;
  const Size saved_budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 64);
  build_font_menu(&popup_);
  heap_budget_set(saved_budget);
  EXPECT_EQ(popup_.enabled, 0);
  EXPECT_EQ(popup_.menu, nullptr);
  EXPECT_EQ(font_menus.table, nullptr);
  EXPECT_FALSE(text_state.text_available);
}

TEST_F(FontMenu, TheTextSizeFollowsTheDocumentsResolution) {
  build_fonts(false);
  image_record* document = make_typing_document();
  const struct {
    float resolution;
    Fixed pixels;
  } cases[] = {{72.0f, 24 << 16}, {144.0f, 48 << 16}};
  for (const auto& c : cases) {
    document->resolution = c.resolution;
    text_state.size_slider_value = 24 << 16;
    text_size_slider_changed();
    EXPECT_EQ(text_state.text_size, c.pixels) << c.resolution;
  }
}

}  // namespace
