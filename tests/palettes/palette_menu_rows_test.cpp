// The menu rows that show a palette page in a window of its own, and the Colour menu's display
// modes.
#include "materials/colour_palette_math.h"
#include "palettes/control_tables.h"
#include "palettes/palette_menu_commands.h"
#include "palettes/palette_neighbours.h"
#include "palettes/torn_off_pages.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_queries.h"
#include "shell/preferences.h"
#include "shell/resource_ids.h"
#include "tests/palettes/palette_build_fixture.h"

namespace {

// Checks two kinds of Colour menu rows against a built Colours palette (number 3). Row 5 tears
// page 8 off into a window of its own, or brings that window forward once it exists. Rows 1 to 3
// set the colour display mode, show the matching page and move the check mark. The fixture saves
// the flag preference and menu_neighbours before touching them and restores them in TearDown. It
// also points the palette_neighbours hooks at the flag byte and at this counter, which counts
// colour-wheel draws and is zeroed in every SetUp because it outlives a test.
int colour_wheels_drawn;

class PaletteMenuRows : public PaletteBuild {
 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    saved_flags_ = preferences[pref_flags];
    saved_menu_neighbours_ = menu_neighbours;
    colour_menu_ = NewMenu(colour_menu, reinterpret_cast<const unsigned char*>("\006Colour"));
    // Nine items, so every row the tests choose or mark (up to 5) exists in the menu.
    for (int i = 0; i < 9; ++i) AppendMenu(colour_menu_, reinterpret_cast<const unsigned char*>("\004Item"));
    InsertMenu(colour_menu_, 0);
    register_palette_menu_commands();
    // The mode is read from the live flag byte, so the direct write in the display-mode test is
    // what check_color_mode_menu sees.
    palette_neighbours.colour_display_mode = [] { return colour_display_mode(preferences[pref_flags]); };
    palette_neighbours.draw_color_wheel = [] { ++colour_wheels_drawn; };
    colour_wheels_drawn = 0;
  }
  void TearDown() override {
    preferences[pref_flags] = saved_flags_;
    menu_neighbours = saved_menu_neighbours_;
    PaletteBuild::TearDown();
  }
  // Colours (palette 3): its selector group 3 on the base page; pages 1, 6 and 7 (the display
  // modes), 8 the mixing page and 9 the gradations.
  void build_colours() {
    palette_record* colours = fixture_palette(3, "Colours", 180, 56);
    fixture_group(colours->radio_groups, 1, 2, 3, radio_group_follows_zoom);
    // Two selector tabs stacked 40 apart, {8, 8, 40, 40} and {8, 48, 40, 80}, with only the first
    // selected.
    for (int16_t i = 0; i < 2; ++i) {
      palette_object* tab = fixture_object(colours->objects, kind_radio_button_icon, int16_t(1 + i),
                                           {8, int16_t(8 + 40 * i), 40, int16_t(40 + 40 * i)});
      tab->radio_button_icon.value = i;
      tab->radio_button_icon.selected = i == 0;
    }
    // Pages 1, 6, 7, 8 and 9 are all 180 by 150, and only page 8 is named Mixer; 150 - 56 = 94 is
    // the torn-off height the tear-off test expects.
    for (int16_t s : {1, 6, 7, 8, 9}) fixture_state(colours, s, s == 8 ? "Mixer" : "Page", 180, 150);
    write_palettes({colours});
    layout({{3, 0, 0, 1, 0, {100, 60, 0, 0}}});
    ASSERT_TRUE(build());
    ShowHide(palette(3)->window, true);
  }
  // Any nonzero mark counts as checked, whatever character it is.
  bool checked(int16_t item) {
    int16_t mark = 0;
    GetItemMark(colour_menu_, item, &mark);
    return mark != 0;
  }
  // Walks the circular palette_ring from its sentinel back to itself, counting records with a
  // negative number, which are pages in windows of their own.
  static int torn_off_count() {
    int n = 0;
    for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next)
      n += reinterpret_cast<palette_record*>(node)->number < 0;
    return n;
  }

  MenuHandle colour_menu_ = nullptr;
  uint8_t saved_flags_ = 0;
  menu_neighbours_table saved_menu_neighbours_{};
};

TEST_F(PaletteMenuRows, ADrawerRowTearsItsPageOffBesideTheAnchorOrBringsItsWindowForward) {
  EXPECT_FALSE(menu_command_ready(colour_menu, 5));  // no palettes yet
  build_colours();
  EXPECT_TRUE(menu_command_ready(colour_menu, 5));
  EXPECT_FALSE(menu_command_ready(objects_menu, 4));   // the colour palette has no page 10
  EXPECT_FALSE(menu_command_ready(brush_drawers_menu, 1));  // nor is there a palette 4
  do_menu_command(menu_choice(colour_menu, 5), 0);
  palette_record* torn = torn_off_palette(3, 8);
  ASSERT_NE(torn, nullptr);
  const Rect anchor = (**reinterpret_cast<WindowPeek>(palette(3)->window)->contRgn).rgnBBox;
  const Rect place = (**reinterpret_cast<WindowPeek>(torn->window)->contRgn).rgnBBox;
  EXPECT_EQ(place.top, anchor.top + 16);
  EXPECT_EQ(place.left, anchor.left + 16);
  EXPECT_EQ(place.bottom - place.top, 150 - 56);
  // The page is in its own window now: the row brings that window forward.
  EXPECT_TRUE(menu_command_ready(colour_menu, 5));
  do_menu_command(menu_choice(colour_menu, 5), 0);
  // A second choice of the row made no second window: there is still one negative-numbered record.
  EXPECT_EQ(torn_off_count(), 1);
}

TEST_F(PaletteMenuRows, TheDisplayModeItemsSetTheModeShowItsPageAndMoveTheMark) {
  build_colours();
  // The selector group starts on its first value, so a move to page 6 can only come from the menu
  // row.
  ASSERT_EQ(palette_tables.radio_group_by_number[3]->value, 0);
  do_menu_command(menu_choice(colour_menu, 2), 0);
  EXPECT_EQ(colour_display_mode(preferences[pref_flags]), 1);
  EXPECT_EQ(palette(3)->current_state, 6);
  EXPECT_GE(colour_wheels_drawn, 1);
  EXPECT_FALSE(checked(1));
  EXPECT_TRUE(checked(2));
  do_menu_command(menu_choice(colour_menu, 3), 0);
  EXPECT_EQ(palette(3)->current_state, 7);
  EXPECT_TRUE(checked(3));
  EXPECT_FALSE(checked(2));
  // The menus' adjustment puts the mark where the mode is.
  preferences[pref_flags] = uint8_t(colour_display_flags(preferences[pref_flags], 0));
  menu_neighbours.check_color_mode_menu();
  EXPECT_TRUE(checked(1));
  EXPECT_FALSE(checked(3));
}

}  // namespace
