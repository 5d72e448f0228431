// The frisket palette (palette 6): hidden at start whatever the layout says, and its tabs (radio
// group 18) show the pages in order, the group reading back the tab of the page shown.
#include "palettes/frisket_palette.h"
#include "palettes/palette_windows.h"
#include "tests/palettes/palette_build_fixture.h"

namespace {

class FrisketPaletteTabs : public PaletteBuild {};

TEST_F(FrisketPaletteTabs, ATabShowsItsPageAndTheGroupReadsItBack) {
  palette_record* p = fixture_palette(6, "Friskets", 200, 40);
  fixture_state(p, 10, "Frisket List", 200, 80);
  fixture_state(p, 11, "Frisket Options", 200, 90);
  write_palettes({p});
  layout({{6, 0, 0, 1, 0, place_a}});
  ASSERT_TRUE(build());
  palette_record* friskets = palette(6);
  ASSERT_NE(friskets, nullptr);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(friskets->window)->visible);

  const value_set_proc show_tab = palette_tables.radio_set_procs[18];
  const value_get_proc shown_tab = palette_tables.radio_get_procs[18];
  ASSERT_NE(show_tab, nullptr);
  ASSERT_NE(shown_tab, nullptr);
  EXPECT_EQ(shown_tab(), 0);
  show_tab(1);
  EXPECT_EQ(friskets->current_state, 11);
  EXPECT_EQ(shown_tab(), 1);
  show_tab(0);
  EXPECT_EQ(friskets->current_state, 10);
  EXPECT_EQ(shown_tab(), 0);
}

}  // namespace
