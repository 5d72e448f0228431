#include <string>
#include <vector>

#include "tests/toolbox/windows_test_support.h"
#include "toolbox/lists.h"
#include "toolbox/memory.h"

namespace {
// A window at global (20, 40) with a list of one column and the given rows, 16 pixels a row,
// at local (10, 10) and 100 x 48: three rows in view.
class Lists : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    window = make("List", {40, 20, 200, 220}, documentProc);
    SetPort(window);
  }
  void TearDown() override {
    if (list) LDispose(list);
    WindowsTest::TearDown();
  }
  void make_list(std::vector<std::string> rows, int16_t proc = 0, int8_t flags = 0) {
    Rect view = {10, 10, 58, 110};
    Rect bounds = {0, 0, int16_t(rows.size()), 1};
    list = LNew(&view, &bounds, Point{16, 100}, proc, window, true, false, false, true);
    ASSERT_NE(list, nullptr);
    (**list).selFlags = flags;
    for (int16_t r = 0; r < int16_t(rows.size()); ++r) LSetCell(rows[size_t(r)].data(), int16_t(rows[size_t(r)].size()), Cell{r, 0}, list);
  }
  // A press and release on a row in view, taken as the event loop takes it and given to the
  // list; whether LClick saw a double click.
  bool click_row(int16_t row, uint16_t modifiers = 0, int16_t drag_to_row = -1) {
    Point at = global(row);
    push(host_input_kind::mouse_down, at);
    if (drag_to_row >= 0) push(host_input_kind::mouse_moved, global(drag_to_row));
    push(host_input_kind::mouse_up, drag_to_row >= 0 ? global(drag_to_row) : at);
    EventRecord event;
    EXPECT_TRUE(GetNextEvent(mDownMask, &event));
    Point local = event.where;
    GlobalToLocal(&local);
    bool twice = LClick(local, int16_t(modifiers), list);
    while (GetNextEvent(mUpMask, &event)) {
    }  // the release, when the list left it to the event loop
    return twice;
  }
  static Point global(int16_t row) { return Point{int16_t(40 + 10 + row * 16 + 8), int16_t(20 + 10 + 20)}; }
  std::vector<int16_t> selected() {
    std::vector<int16_t> rows;
    for (Cell c = {0, 0}; LGetSelect(true, &c, list); ++c.v) rows.push_back(c.v);
    return rows;
  }
  std::string cell(int16_t row) {
    char data[64];
    int16_t length = sizeof data;
    LGetCell(data, &length, Cell{row, 0}, list);
    return std::string(data, size_t(length));
  }
  WindowPtr window = nullptr;
  ListHandle list = nullptr;
};

TEST_F(Lists, AClickSelectsARowAndASecondQuickClickIsADoubleClick) {
  make_list({"red", "green", "blue"}, 0, lOnlyOne);
  EXPECT_FALSE(click_row(1));
  EXPECT_EQ(selected(), std::vector<int16_t>{1});
  EXPECT_TRUE(click_row(1));  // the same cell within the double-click time
  EXPECT_EQ(LLastClick(list), (Cell{1, 0}));
  EXPECT_FALSE(click_row(2));  // another cell is a single click
  EXPECT_EQ(selected(), std::vector<int16_t>{2});
  UInt32 end;
  Delay(GetDblTime() + 1, &end);
  EXPECT_FALSE(click_row(2));  // too late for a double click
  LDelRow(1, 1, list);
  EXPECT_FALSE(click_row(2));  // below the last row: nothing selected
  EXPECT_TRUE(selected().empty());
  EXPECT_FALSE(click_row(1));
  // The selected row is drawn inverted.
  Rect r;
  LRect(&r, Cell{1, 0}, list);
  EXPECT_EQ(pixel(20 + r.right - 2, 40 + r.top + 1), black);
  LRect(&r, Cell{0, 0}, list);
  EXPECT_EQ(pixel(20 + r.right - 2, 40 + r.top + 1), white);
}

TEST_F(Lists, SelectionFlagsDecideWhatShiftCommandAndDraggingDo) {
  struct row {
    int8_t flags;
    uint16_t modifiers;
    int16_t drag_to;
    std::vector<int16_t> expected;  // after clicking row 0, then row 2 with the modifiers
  };
  const row cases[] = {
      {0, 0, -1, {2}},
      {0, shiftKey, -1, {0, 1, 2}},
      {0, cmdKey, -1, {0, 2}},
      {lOnlyOne, shiftKey, -1, {2}},
      {lNoExtend, shiftKey, -1, {2}},
      {lNoDisjoint, cmdKey, -1, {2}},
      {0, 0, 1, {1, 2}},  // dragging from row 2 up to row 1
      {lOnlyOne, 0, 1, {1}},
      {lNoNilHilite, shiftKey, -1, {0, 2}},  // row 1 has no data
      {0, 0, 3, {2}},                        // dragging below the last row stays on it
  };
  for (const row& c : cases) {
    make_list({"a", c.flags == lNoNilHilite ? "" : "b", "c"}, 0, c.flags);
    click_row(0);
    UInt32 end;
    Delay(GetDblTime() + 1, &end);
    click_row(2, c.modifiers, c.drag_to);
    EXPECT_EQ(selected(), c.expected) << "flags " << int(c.flags) << " modifiers " << c.modifiers;
    LDispose(list);
    list = nullptr;
  }
}

TEST_F(Lists, RowsComeAndGoKeepingTheirDataAndSelection) {
  make_list({"a", "b", "c"});
  LSetSelect(true, Cell{2, 0}, list);
  EXPECT_EQ(LAddRow(2, 1, list), 1);
  EXPECT_EQ((**list).dataBounds.bottom, 5);
  EXPECT_EQ(cell(0) + cell(1) + cell(2) + cell(3) + cell(4), "abc");
  EXPECT_EQ(cell(3), "b");
  EXPECT_EQ(selected(), std::vector<int16_t>{4});
  LSetCell("xyz", 3, Cell{1, 0}, list);
  LAddToCell("!", 1, Cell{1, 0}, list);
  EXPECT_EQ(cell(1), "xyz!");
  EXPECT_EQ(cell(3), "b");
  LDelRow(2, 0, list);
  EXPECT_EQ(cell(0), "");
  EXPECT_EQ(cell(1), "b");
  EXPECT_EQ(selected(), std::vector<int16_t>{2});
  EXPECT_EQ(LAddRow(1, 99, list), 3);  // past the end: at the end
  LDelRow(0, 0, list);
  EXPECT_EQ((**list).dataBounds.bottom, 0);
  Cell c = {0, 0};
  EXPECT_FALSE(LGetSelect(true, &c, list));
  EXPECT_EQ(cell(5), "");  // out of bounds
}

TEST_F(Lists, TheScrollBarAndAutoScrollBringRowsIntoView) {
  make_list({"0", "1", "2", "3", "4", "5", "6", "7"}, 0, lOnlyOne);
  ControlHandle bar = (**list).vScroll;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetControlMaximum(bar), 5);
  // A click on the down arrow scrolls by a row.
  Rect r = (**bar).contrlRect;
  Point arrow = {int16_t(40 + r.bottom - 5), int16_t(20 + r.left + 8)};
  push(host_input_kind::mouse_down, arrow);
  push(host_input_kind::mouse_up, arrow);
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  Point local = event.where;
  GlobalToLocal(&local);
  EXPECT_FALSE(LClick(local, 0, list));
  EXPECT_EQ((**list).visible.top, 1);
  EXPECT_EQ(GetControlValue(bar), 1);

  LSetSelect(true, Cell{7, 0}, list);
  LAutoScroll(list);
  EXPECT_EQ((**list).visible.top, 5);  // row 7 is the last one in view
  LScroll(0, -100, list);
  EXPECT_EQ((**list).visible.top, 0);
  LSize(100, 200, list);  // everything fits: no scrolling
  EXPECT_EQ(GetControlMaximum(bar), 0);
}

// A program's definition sees each cell's bytes where the list keeps them.
std::vector<std::string> drawn;
void record_cells(int16_t message, Boolean selected, Rect*, Cell cell, int32_t offset, int16_t length, ListHandle list) {
  if (message != lDrawMsg) return;
  drawn.push_back(std::to_string(cell.v) + (selected ? "*" : "") + std::string(*(**list).cells + offset, size_t(length)));
}

TEST_F(Lists, ARegisteredDefinitionDrawsTheCellsInView) {
  EXPECT_EQ(LNew(&window->portRect, &window->portRect, Point{0, 0}, 300, window, true, false, false, false), nullptr);
  register_list_definition(300, record_cells);
  make_list({"ab", "cd", "ef", "gh"}, 300);
  LSetSelect(true, Cell{1, 0}, list);
  drawn.clear();
  LUpdate(window->visRgn, list);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0ab", "1*cd", "2ef"}));
  drawn.clear();
  LDoDraw(false, list);
  LSetCell("zz", 2, Cell{0, 0}, list);
  EXPECT_TRUE(drawn.empty());
  register_list_definition(300, nullptr);
}
}  // namespace
