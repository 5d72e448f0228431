// Radio group 32: the tabs of the brush behaviour palette (palette 7) show its pages in order.
#include "palettes/control_tables.h"
#include "tests/palettes/palette_build_fixture.h"

namespace {

class BrushBehaviourTabs : public PaletteBuild {
 protected:
  // Palette 7 with the pages it ships: 2 (well), 3 (colour) and 4 (random); none is page 1.
  void build_behaviour_palette() {
    palette_record* behaviour = fixture_palette(7, "Brush Behaviour", 200, 56);
    for (int16_t s : {2, 3, 4}) fixture_state(behaviour, s, "Page", 200, 150);
    write_palettes({behaviour});
    layout({{7, 0, 0, 0, 2, {100, 60, 0, 0}}});
    ASSERT_TRUE(build());
  }
  static int16_t tab() { return palette_tables.radio_get_procs[32](); }
  static void choose_tab(int16_t button) { palette_tables.radio_set_procs[32](button); }
};

TEST_F(BrushBehaviourTabs, EachTabShowsItsPageAndReadsItBack) {
  build_behaviour_palette();
  palette_record* behaviour = palette(7);
  ASSERT_NE(behaviour, nullptr);
  ASSERT_EQ(behaviour->current_state, 2);
  EXPECT_EQ(tab(), 0);
  const std::pair<int16_t, int16_t> tabs[] = {{2, 4}, {1, 3}, {0, 2}};
  for (const auto& [button, page] : tabs) {
    choose_tab(button);
    EXPECT_EQ(behaviour->current_state, page) << button;
    EXPECT_EQ(tab(), button);
  }
}

TEST_F(BrushBehaviourTabs, WithoutThePaletteNothingHappens) {
  EXPECT_EQ(tab(), 0);
  choose_tab(1);  // no palette 7: no crash, nothing shown
  EXPECT_EQ(palette(7), nullptr);
}

}  // namespace
