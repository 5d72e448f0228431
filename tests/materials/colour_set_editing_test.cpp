// Editing the colour set from its palette page: the grid's buttons and check boxes, the lock,
// sorting, and the additions that grow the grid.
#include "materials/colour_sets/colour_set_editing.h"

#include "materials/colour_sets/colour_set_window.h"
#include "materials/current_colours.h"
#include "tests/materials/colour_set_fixture.h"

namespace {

constexpr int16_t locked_message = 287, no_memory_message = 11;
enum : int16_t { height_halved = 1, height_plus = 3, height_doubled = 4, width_plus = 7, width_doubled = 8,
                 rows_minus = 10 };

class ColourSetEditing : public ColourSetFolder {
 protected:
  void SetUp() override {
    ColourSetFolder::SetUp();
    saved_colours_ = current_colors;
    init_current_colors();
  }
  void TearDown() override {
    current_colors = saved_colours_;
    ColourSetFolder::TearDown();
  }
  current_colors_record saved_colours_{};
};

struct button_case {
  const char* what;
  int16_t button;
  // A pointer to the grid field that the button steps, read and written with .* below.
  int16_t colour_set_grid::*field;
  int16_t before, after;
  bool marks_changed;
};

TEST_F(ColourSetEditing, TheMiniButtonsStepWithinTheirLimits) {
  const button_case cases[] = {
      {"width plus one at 256", width_plus, &colour_set_grid::width, 256, 256, false},
      {"width doubled at 256", width_doubled, &colour_set_grid::width, 256, 256, true},
      {"height plus one at 256", height_plus, &colour_set_grid::height, 256, 256, false},
      {"height doubled at 256", height_doubled, &colour_set_grid::height, 256, 256, false},
      {"height doubled near the top", height_doubled, &colour_set_grid::height, 200, 256, true},
      {"height halved at 1", height_halved, &colour_set_grid::height, 1, 1, true},
      {"rows minus one at 1", rows_minus, &colour_set_grid::rows, 1, 1, true},
  };
  make_set({{"a", 1}});
  for (const button_case& c : cases) {
    SCOPED_TRACE(c.what);
    color_set.grid.*c.field = c.before;
    // Cleared for each case, so only this press can mark the set.
    color_set.changed = 0;
    step_colour_set_setting(c.button);
    EXPECT_EQ(color_set.grid.*c.field, c.after);
    EXPECT_EQ(color_set.changed != 0, c.marks_changed);
  }
}

TEST_F(ColourSetEditing, ALockedSetRefusesEveryEdit) {
  make_set({{"a", 0x111111}, {"b", 0x222222}});
  color_set.locked = 1;
  // Static, so the captureless lambda below can reach it.
  static std::vector<std::pair<int16_t, uint8_t>> boxes;
  boxes.clear();
  colour_set_neighbours.set_check_box = [](int16_t n, uint8_t state, bool) { boxes.emplace_back(n, state); };
  step_colour_set_setting(width_plus);
  colour_set_check_box_changed(3, 0);
  sort_colour_set(2);
  add_current_color_to_set();
  // All four edits are refused, each with the same message. The names box is set back to 1, its
  // state before the click that turned it off.
  EXPECT_EQ(messages, std::vector<int16_t>(4, locked_message));
  EXPECT_EQ(boxes, (std::vector<std::pair<int16_t, uint8_t>>{{3, 1}}));  // put back as it was
  EXPECT_EQ(color_set.count, 2);
  EXPECT_EQ(color_set.sort_key, 0);
  EXPECT_FALSE(color_set.changed);
}

TEST_F(ColourSetEditing, TheNamesBoxPutsBackTheHeightItTookAway) {
  make_set({{"a", 1}});
  color_set.grid.text_height = 0;
  // Turning the box on after a height of 0 restores 14. Turning it off saves 20 and sets 0, and
  // turning it on again gives back 20.
  colour_set_check_box_changed(3, 1);  // never switched off in this run: the saved 14
  EXPECT_EQ(color_set.grid.text_height, 14);
  color_set.grid.text_height = 20;
  colour_set_check_box_changed(3, 0);
  EXPECT_EQ(color_set.grid.text_height, 0);
  colour_set_check_box_changed(3, 1);
  EXPECT_EQ(color_set.grid.text_height, 20);
  color_set.grid.spacing = 0;
  // The spacing box turned on from 0 gives a spacing of 1.
  colour_set_check_box_changed(4, 1);
  EXPECT_EQ(color_set.grid.spacing, 1);
}

TEST_F(ColourSetEditing, SortingByColourAndBackToTheFileOrder) {
  make_set({{"white", 0xFFFFFF}, {"green", 0x00C000}, {"black", 0x000000}, {"red", 0xC00000}});
  for (int16_t key : {1, 2, 3}) {
    SCOPED_TRACE(key);
    // Keys 1 to 3 all put black before white. Key 0 restores the order the set was made in, and
    // sorting marks the set changed.
    sort_colour_set(key);
    const std::vector<std::string> sorted = names();
    EXPECT_LT(std::find(sorted.begin(), sorted.end(), "black"), std::find(sorted.begin(), sorted.end(), "white"));
  }
  sort_colour_set(2);
  EXPECT_EQ(names(), (std::vector<std::string>{"black", "red", "green", "white"}));  // by luminance
  sort_colour_set(0);
  EXPECT_EQ(names(), (std::vector<std::string>{"white", "green", "black", "red"}));
  EXPECT_TRUE(color_set.changed);
}

TEST_F(ColourSetEditing, AdditionsGrowTheGrid) {
  struct growth {
    int16_t rows, cols, count_before;
    int16_t rows_after, cols_after;
  };
  // Each case gives the grid shape and the count before one more swatch. For example, 2 x 3
  // holding 6 gets a third row for the seventh swatch, and 1 x 10 holding 2 becomes 1 x 3.
  const growth cases[] = {
      {1, 1, 0, 1, 1}, {1, 1, 1, 1, 2}, {1, 10, 2, 1, 3}, {2, 3, 6, 3, 3}, {4, 1, 2, 3, 1},
  };
  for (const growth& c : cases) {
    color_set.grid.rows = c.rows;
    color_set.grid.cols = c.cols;
    grow_grid_for(int16_t(c.count_before + 1));
    EXPECT_EQ(color_set.grid.rows, c.rows_after) << c.rows << "x" << c.cols << " +" << c.count_before;
    EXPECT_EQ(color_set.grid.cols, c.cols_after) << c.rows << "x" << c.cols << " +" << c.count_before;
  }
}

TEST_F(ColourSetEditing, AddingTheCurrentColourOnceWithTheBrushVariability) {
  make_set({});
  color_set.grid.rows = color_set.grid.cols = 1;
  // The swatch takes the brush's lightness variability of 32768.
  colour_set_neighbours.brush_variability = [] { return colour_variability{0, 0, 32768}; };
  set_current_color(0x336699, false);
  add_current_color_to_set();
  // Adding the same colour twice must leave one swatch.
  add_current_color_to_set();  // the same colour again: a beep, no swatch
  ASSERT_EQ(color_set.count, 1);
  EXPECT_EQ(swatch_at(0)->color, 0x336699u);
  EXPECT_EQ(swatch_at(0)->lightness_variability, 32768);
  EXPECT_TRUE(color_set.changed);
  unsigned char text[64];
  colour_set_readout_text(37, text);
  EXPECT_GT(text[0], 0);
}

TEST_F(ColourSetEditing, AnAdditionWithoutMemoryChangesNothing) {
  make_set({{"a", 1}});
  color_set.grid.rows = 1;
  color_set.grid.cols = 1;
  const Size budget = heap_budget();
  // With the budget at exactly what is in use, any new allocation fails. The count, the columns
  // and the changed flag must all stay as they were.
  heap_budget_set(heap_bytes_in_use());
  add_named_color_to_set(0x123456, reinterpret_cast<const unsigned char*>("\x04Name"));
  heap_budget_set(budget);
  EXPECT_EQ(messages, std::vector<int16_t>{no_memory_message});
  EXPECT_EQ(color_set.count, 1);
  EXPECT_EQ(color_set.grid.cols, 1);
  EXPECT_FALSE(color_set.changed);
}

TEST_F(ColourSetEditing, TheWindowGeometryFollowsTheSettings) {
  // The grid is rows 2, cols 10, width 36, height 32, text height 18 and spacing 2. A column takes
  // 36 + 2 = 38 pixels, a row takes 32 + 18 + 2 = 52, and 25 swatches over 10 columns need 3 list
  // rows, of which 2 are shown.
  colour_set_grid grid{2, 10, 36, 32, 18, 2};
  const Rect wide = {0, 0, 700, 1000};
  colour_set_geometry g = colour_set_geometry_for(grid, 25, wide);
  EXPECT_EQ(g.visible_columns, 10);
  EXPECT_EQ(g.list_rows, 3);
  EXPECT_EQ(g.shown_rows, 2);
  EXPECT_EQ(g.window_width, 38 * 10 + 18);
  EXPECT_EQ(g.window_height, 52 * 2 + 2);
  g = colour_set_geometry_for(grid, 0, wide);
  EXPECT_EQ(g.window_height, 2);
  // A screen narrower than a cell still shows one column.
  g = colour_set_geometry_for(grid, 25, Rect{0, 0, 700, 30});
  EXPECT_EQ(g.visible_columns, 1);
  EXPECT_EQ(g.list_rows, 25);
}

}  // namespace

#include "materials/colour_sets/colour_set_dialogs.h"

namespace {

TEST_F(ColourSetEditing, FindingByNameTakesTheShortestNameHoldingTheText) {
  make_set({{"Sea green", 1}, {"Green", 2}, {"Greenish", 3}, {"Red", 4}, {"Bred", 5}});
  // Letter case counts, so "Sea green" does not match. "Green" and "Greenish" do, and the shorter
  // name wins.
  EXPECT_EQ(find_swatch_containing("Green"), 1);
  EXPECT_EQ(find_swatch_containing("green"), 0);  // letter case counts
  // "Red" fails on its capital R, so only "Bred" holds "red".
  EXPECT_EQ(find_swatch_containing("red"), 4);
  EXPECT_EQ(find_swatch_containing(""), 3);       // the shortest name, the first of equals
  EXPECT_EQ(find_swatch_containing("Greenish blue"), -1);
}

}  // namespace
