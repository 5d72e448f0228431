// The object list: its scroll rule, the second walker, its rows drawn into a window standing for
// the palette's, clicks and drags with the headless mouse, and the commands of its page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "floaters/floater_controls.h"
#include "floaters/item_settings.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/object_list.h"
#include "floaters/object_list_commands.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_neighbours.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// The list's window at (top 100, left 100) of the screen; the list shows four rows.
constexpr Rect object_list_window_frame = {100, 100, 220, 320};
// Window-local rectangle of the list (top 20, left 8, bottom 81, right 196). click_at, row_point
// and the colour probes all count from its top-left.
constexpr Rect object_list_control = {20, 8, 81, 196};
WindowPtr object_list_window = nullptr;

// Placement hook for the list. It fills the record with the test window and rectangle, and returns
// false while the window is null, so the list then has nowhere to draw.
bool object_list_test_place(object_list_place* place) {
  *place = {object_list_window, object_list_control, nullptr, true};
  return object_list_window != nullptr;
}

class ObjectListTest : public FloatersTest {
 protected:
  // The screen and headless host are set up before the toolbox inits. The window is made before
  // the hooks are installed, so the place hook already finds it when init_object_list_rows asks.
  void SetUp() override {
    FloatersTest::SetUp();
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    const unsigned char title[] = "\x07" "Objects";
    object_list_window = NewCWindow(nullptr, &object_list_window_frame, title, true, 0, in_front_of_all, false, 0);
    ASSERT_NE(object_list_window, nullptr);
    floater_hooks.object_list_place = object_list_test_place;
    floater_hooks.object_list_changed = object_list_changed;
    document = make_flat_document(100, 100);
    // Cleared, then set by init_object_list_rows; the scroll test expects 4 for this rectangle.
    visible_object_rows = 0;
    init_object_list_rows();
  }
  // Undoes SetUp in reverse. Queued events are dropped first, so a key left over from a dialog
  // test cannot reach the next test.
  void TearDown() override {
    events_reset();
    DisposeWindow(object_list_window);
    object_list_window = nullptr;
    CloseResFile(resources_);
    host_set(nullptr);
    screen_close();
    FloatersTest::TearDown();
  }

  // Adds a 10 x 10 floater with the given top under holder, and stores name as a length byte
  // followed by the characters.
  cruiser* floater_at(cruiser* holder, int16_t top, const char* name) {
    cruiser* item = &add_floater(holder, {top, 0, int16_t(top + 10), 10}, top)->header;
    item->name[0] = uint8_t(std::strlen(name));
    std::memcpy(item->name + 1, name, item->name[0]);
    return item;
  }

  // A click on the row at h pixels from the list's left, the button up at once unless moves follow.
  static EventRecord click_at(int16_t row_in_view, int16_t h, uint16_t modifiers = 0) {
    EventRecord event = {};
    event.what = mouseDown;
    // Seven pixels below the top of the row's slot, so the point lands inside the row rather than
    // on its dividing line.
    event.where = {int16_t(object_list_control.top + row_in_view * object_row_height + 7),
                   int16_t(object_list_control.left + h)};
    event.modifiers = modifiers;
    return event;
  }
  static Point global(Point local) {
    return {int16_t(local.v + object_list_window_frame.top), int16_t(local.h + object_list_window_frame.left)};
  }
  static void press_through(const EventRecord& event, std::initializer_list<Point> moves) {
    host_input input = {};
    input.kind = host_input_kind::mouse_down;
    input.where = global(event.where);
    headless_push_input(input);
    for (Point p : moves) {
      input.kind = host_input_kind::mouse_moved;
      input.where = global(p);
      headless_push_input(input);
    }
    input.kind = host_input_kind::mouse_up;
    headless_push_input(input);
    EventRecord taken;
    // Takes the mouse-down off the queue, as the program's event loop does before handing it on,
    // so the list's tracking sees only the moves and the release.
    GetNextEvent(mDownMask, &taken);
  }
  // A click as the palette hands it on: the button goes down and up (after the moves).
  static void click(EventRecord event, std::initializer_list<Point> moves = {}) {
    press_through(event, moves);
    object_list_click(&event);
    FlushEvents(mUpMask, 0);  // the button's release, which the program's loop takes
  }
  // A point in the middle of a row at h 120, used as a drag target.
  static Point row_point(int16_t row_in_view) {
    return {int16_t(object_list_control.top + row_in_view * object_row_height + 7), 120};
  }
  static uint32_t list_pixel(int16_t h, int16_t v) {
    const screen_buffer& s = the_screen();
    // Reads the test screen at a window-local point. The top byte is masked off so only the colour
    // is compared.
    return s.pixels[(v + object_list_window_frame.top) * s.width + h + object_list_window_frame.left] & 0xFFFFFF;
  }

  image_record* document = nullptr;
  short resources_ = -1;
};

TEST_F(ObjectListTest, TheScrollRuleBringsTheCurrentRowHalfWayIntoView) {
  for (int i = 0; i < 10; ++i) floater_at(&document->header, int16_t(i), "item");
  ASSERT_EQ(visible_object_rows, 4);
  struct case_row {
    int16_t first, current_row, expected;
    bool moved;
  };
  // The expected values fit first = row − visible/2, clamped to 0..rows − visible. Row 9 gives 7,
  // clamped to 6; row 3 gives 1; row 1 gives −1, clamped to 0. Row 7 is already in view at first
  // 5, so it leaves the scroll alone and returns false.
  for (const case_row c : {case_row{0, 9, 6, true}, case_row{5, 3, 1, true}, case_row{5, 1, 0, true},
                           case_row{5, 7, 5, false}}) {
    document->layer_list_scroll = c.first;
    document->current_item = item_at_row(c.current_row);
    EXPECT_EQ(first_row_for_current(), c.moved) << c.current_row;
    EXPECT_EQ(document->layer_list_scroll, c.expected) << c.current_row;
  }
}

// A page is at least two rows, whether one or four rows are visible.
TEST_F(ObjectListTest, APageOfTheScrollBarIsAtLeastTwoRows) {
  visible_object_rows = 1;
  EXPECT_EQ(object_list_page_rows(9), 2);
  visible_object_rows = 4;
  EXPECT_EQ(object_list_page_rows(1), 2);
  EXPECT_EQ(object_list_page_rows(20), 3);
}

// Number of items the second walker reached on its last full walk, set from inside the first
// walker's callback.
int16_t object_list_nested_visits = 0;
// Callback for the first walker. At each visit it runs a complete walk of the second walker over
// the current document, which must leave the first walker's own count alone.
int16_t object_list_count_whole(cruiser*, int16_t, int16_t) {
  reset_item_walk_all();
  walk_all_layer_items(&current_document->header, nullptr, 1);
  object_list_nested_visits = item_walk_all_index();
  return 1;
}

TEST_F(ObjectListTest, TheSecondWalkerEntersClosedGroupsInsideAWalkOfTheFirst) {
  cruiser* closed = add_group(&document->header, false);
  floater_at(closed, 0, "inner");
  floater_at(&document->header, 10, "top");
  reset_item_walk();
  walk_layer_items(&document->header, object_list_count_whole, 1);
  // The first walker visits the closed group and top but not the inner floater, and its index
  // survives the nested walks; the second walker, in contrast, also entered the closed group.
  EXPECT_EQ(item_walk_index(), 2);
  EXPECT_EQ(object_list_nested_visits, 3);
}

TEST_F(ObjectListTest, RowsShowTheSelectionAndEmptyRowsFollowTheLast) {
  cruiser* lower = floater_at(&document->header, 0, "lower");
  cruiser* upper = floater_at(&document->header, 10, "upper");
  upper->selected = 1;
  object_list_place place;
  object_list_test_place(&place);
  draw_object_list_rows(place);
  const int16_t h = 150;  // right of the names
  // Upper, with top 10, draws as row 0 and is selected; lower is row 1 in the plain fill.
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 7)), 0xB0B0FFu);
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 22)), 0xC0C0C0u);
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 15)), 0x808080u);  // between the rows
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 30)), 0x808080u);  // under the last
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 45)), 0xC0C0C0u);  // no more lines
  EXPECT_EQ(list_pixel(object_list_control.left, int16_t(object_list_control.top + 7)), 0u);  // the frame
  // Hiding the lower item and redrawing only its row leaves the fill at this column as it was.
  lower->flags |= item_hidden;
  redraw_object_list_row(lower, 1, 2);
  EXPECT_EQ(list_pixel(h, int16_t(object_list_control.top + 22)), 0xC0C0C0u);
}

TEST_F(ObjectListTest, AClickBelowTheRowsClearsTheSelectionButNotWithShift) {
  cruiser* item = floater_at(&document->header, 0, "only");
  make_selection_current(document, item, false, false);
  // Row 3 is empty space below the only row, so these clicks hit no item.
  click(click_at(3, 120, shiftKey));
  EXPECT_TRUE(item->selected);
  click(click_at(3, 120));
  EXPECT_FALSE(item->selected);
  EXPECT_EQ(document->current_item, nullptr);
}

TEST_F(ObjectListTest, ShiftClicksAddAndTakeAwayRows) {
  cruiser* lower = floater_at(&document->header, 0, "lower");
  cruiser* upper = floater_at(&document->header, 20, "upper");
  // Upper sits in row 0 and lower in row 1.
  click(click_at(0, 120));
  EXPECT_EQ(document->current_item, upper);
  click(click_at(1, 120, shiftKey));
  EXPECT_TRUE(upper->selected && lower->selected);
  // Taking the current row away with a shift-click passes currency to the item still selected.
  click(click_at(0, 120, shiftKey));
  EXPECT_FALSE(upper->selected);
  EXPECT_EQ(document->current_item, lower);
}

TEST_F(ObjectListTest, TheEyeOfAClosedGroupHidesAndShowsEveryMember) {
  cruiser* group = add_group(&document->header, false);
  cruiser* inner = add_group(group, true);
  cruiser* deep = floater_at(inner, 0, "deep");
  cruiser* member = floater_at(group, 10, "member");
  // Row 0 is the closed group, whose members take no rows. Hiding still reaches the open inner
  // group and its member.
  click(click_at(0, 16 + 8));  // the eye of a depth-1 row
  for (cruiser* item : {group, inner, deep, member}) EXPECT_TRUE(item->flags & item_hidden);
  EXPECT_EQ(document->current_item, group);
  // Hiding and showing are both changes the file keeps: closing must offer to save them.
  EXPECT_TRUE(document->changed);
  document->changed = 0;
  // changed was cleared, so the second click's change is seen on its own.
  click(click_at(0, 16 + 8));
  for (cruiser* item : {group, inner, deep, member}) EXPECT_FALSE(item->flags & item_hidden);
  EXPECT_TRUE(document->changed);
}

TEST_F(ObjectListTest, TheOpenBoxShowsAGroupsMembersAndNeverDrags) {
  cruiser* group = add_group(&document->header, false);
  floater_at(group, 0, "member");
  cruiser* top = floater_at(&document->header, 20, "top");
  // h 8 lands on the open box of the group in row 1. The move to row 0 that follows is not taken
  // as a drag, so top keeps row 0 and the member now takes a row of its own.
  click(click_at(1, 8), {row_point(0)});
  EXPECT_TRUE(group->open);
  EXPECT_EQ(object_list_row_count(), 3);
  EXPECT_EQ(item_at_row(0), top);
  EXPECT_EQ(document->current_item, group);
}

// Rows R (top level), G (an open group) and M (its only member).
struct object_list_drag_case {
  const char* dragged;
  int16_t from_row, to_row;
  const char* rows_after;
};

TEST_F(ObjectListTest, DraggingARowRestacksItIntoAndOutOfOpenGroupsInOneUndoStep) {
  // An open group G holding M, with R added at the top level above it, so the list reads R, G, M.
  cruiser* g = add_group(&document->header, true);
  g->name[0] = 1;
  g->name[1] = 'G';
  floater_at(g, 0, "M");
  floater_at(&document->header, 30, "R");
  group_bounds(g);
  const auto rows = [] {
    std::string names;
    for (int16_t row = 0; row < object_list_row_count(); ++row) names += char(item_at_row(row)->name[1]);
    return names;
  };
  ASSERT_EQ(rows(), "RGM");
  for (const object_list_drag_case c : {object_list_drag_case{"R", 0, 2, "GMR"}, object_list_drag_case{"M", 2, 0, "MRG"},
                                        object_list_drag_case{"R", 0, 1, "GRM"}}) {
    // Each case starts from R, G, M. The drag must be one undo step, and undoing it restores the
    // rows for the next case.
    const int16_t steps = undo_count(document);
    click(click_at(c.from_row, 120), {row_point(c.to_row), row_point(c.to_row)});
    EXPECT_EQ(rows(), c.rows_after) << c.dragged;
    EXPECT_EQ(undo_count(document), steps + 1) << c.dragged;
    undo_last(false);
    EXPECT_EQ(rows(), "RGM") << c.dragged;
  }
}

TEST_F(ObjectListTest, AutoScrollKeepsTheDraggedItemsRow) {
  for (int i = 0; i < 8; ++i) floater_at(&document->header, int16_t(i * 10), std::string(1, char('a' + i)).c_str());
  // Rows h g f e | d c b a: drag h down past the list's bottom; it goes to the last row.
  const Point below = {int16_t(object_list_control.bottom + 5), 120};
  // Moves past the list's bottom carry the drag to the end. h lands on row 7, and the scroll stops
  // at 4, which is eight rows less the four visible.
  click(click_at(0, 120), {below, below, below, below, below, below, below, below, below, below, below, below});
  EXPECT_EQ(item_at_row(7)->name[1], 'h');
  EXPECT_EQ(document->layer_list_scroll, 4);
}

TEST_F(ObjectListTest, ClicksTwoPixelsApartOnARowAreADoubleClickThreeAreNot) {
  cruiser* item = floater_at(&document->header, 0, "item");
  // If a click opens the settings dialog, the dialog takes this key as Cancel; whether the key is
  // still queued shows whether the dialog ran.
  headless_push_key(27, 0x35);  // Cancel, should the settings open
  click(click_at(0, 120));
  // Three pixels from the first click is not a double-click, so the key stays queued.
  click(click_at(0, 123));
  EventRecord key;
  EXPECT_TRUE(EventAvail(keyDownMask, &key)) << "the settings opened";
  // Two pixels from the previous click is a double-click, so the settings open and take the key.
  click(click_at(0, 125));
  EXPECT_FALSE(EventAvail(keyDownMask, &key)) << "the settings did not open";
  EXPECT_TRUE(item->selected);
}

TEST_F(ObjectListTest, DigitFiveHalvesEverySelectedItemAndGroupMemberInOneStep) {
  cruiser* group = add_group(&document->header, false);
  image_record* member = image_of(floater_at(group, 0, "member"));
  image_record* alone = image_of(floater_at(&document->header, 20, "alone"));
  image_record* other = image_of(floater_at(&document->header, 40, "other"));
  group->selected = 1;
  alone->header.selected = 1;
  document->current_item = group;
  const int16_t steps = undo_count(document);
  // The closed group is selected, so its member is halved along with the lone selected item; other
  // is not selected and keeps full opacity.
  adjuster_digit(0x8000);
  EXPECT_EQ(member->opacity, 0x8000);
  EXPECT_EQ(alone->opacity, 0x8000);
  EXPECT_EQ(other->opacity, 65535);
  EXPECT_EQ(undo_count(document), steps + 1);
  undo_last(false);
  EXPECT_EQ(member->opacity, 65535);
  EXPECT_EQ(alone->opacity, 65535);
  redo_last();
  EXPECT_EQ(member->opacity, 0x8000);
  // 0x10000 does not fit the 16-bit opacity and comes out as 65535.
  adjuster_digit(0x10000);
  EXPECT_EQ(member->opacity, 65535);
}

TEST_F(ObjectListTest, SelectAllWithEverythingSelectedChangesNoRowAndMakesTheFirstCurrent) {
  cruiser* lower = floater_at(&document->header, 0, "lower");
  cruiser* upper = floater_at(&document->header, 20, "upper");
  lower->selected = upper->selected = 1;
  document->current_item = lower;
  // With every row already selected none changes. The first row, upper, becomes current, and the
  // document header is marked selected too.
  select_all_items();
  EXPECT_TRUE(lower->selected && upper->selected);
  EXPECT_EQ(document->current_item, upper);
  EXPECT_TRUE(document->header.selected);
}

TEST_F(ObjectListTest, DeselectingReachesMembersOfClosedGroups) {
  cruiser* group = add_group(&document->header, false);
  cruiser* member = floater_at(group, 0, "member");
  cruiser* top = floater_at(&document->header, 20, "top");
  member->selected = top->selected = 1;
  // 3 matches the number of items in the document, counting the closed group's member.
  EXPECT_EQ(deselect_all_layer_items(), 3);
  EXPECT_FALSE(member->selected || top->selected);
}

void object_list_type(const char* text) {
  for (const char* c = text; *c != 0; ++c) headless_push_key(uint8_t(*c));
}

TEST_F(ObjectListTest, TheSettingsShowTheFirstChoiceWhenBothAreSetAndKeepExactlyOne) {
  cruiser* item = floater_at(&document->header, 0, "item");
  make_selection_current(document, item, false, false);
  // Both choices are set at once. The dialog shows the first, and Return writes back choice 1
  // alone.
  item->flags |= item_option | item_choice_1 | item_choice_2;
  const int16_t steps = undo_count(document);
  headless_push_key('\r');
  edit_item_settings(item);
  EXPECT_EQ(item->flags & (item_option | item_choice_1 | item_choice_2 | item_choice_3), item_option | item_choice_1);
  EXPECT_EQ(undo_count(document), steps + 1) << "an unmoved item still records its step";
}

TEST_F(ObjectListTest, TheSettingsRefuseALongNameAndAPlaceOutsideSixteenBits) {
  cruiser* item = floater_at(&document->header, 0, "item");
  make_selection_current(document, item, false, false);
  const int16_t steps = undo_count(document);
  // The thirty-two characters are refused and Escape then cancels, so the name keeps its four
  // letters.
  object_list_type("a name of thirty-two characters!");
  headless_push_key('\r');
  headless_push_key('\r');  // message 335 answered
  headless_push_key(27, 0x35);
  edit_item_settings(item);
  EXPECT_EQ(item->name[0], 4);
  // Tab moves to the place field. 32767 is refused as well, and after the cancel neither the place
  // nor the undo count has changed.
  object_list_type("Sky\t32767");
  headless_push_key('\r');
  headless_push_key('\r');  // message 13 answered
  headless_push_key(27, 0x35);
  edit_item_settings(item);
  EXPECT_EQ(item->bounds.top, 0);
  EXPECT_EQ(undo_count(document), steps);
  // Accepted values change the name and the place together, and a single undo takes both back.
  object_list_type("Sky\t40");
  headless_push_key('\r');
  edit_item_settings(item);
  EXPECT_EQ(item->bounds.top, 40);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item->name) + 1, item->name[0]), "Sky");
  undo_last(false);
  EXPECT_EQ(item->bounds.top, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item->name) + 1, item->name[0]), "item");
}

TEST_F(ObjectListTest, ReturnOpensTheSettingsOfACurrentImageOrGroupOnly) {
  EventRecord key;
  // With no current item, Return opens nothing and the Escape stays queued. Once a group is
  // current, its settings open and take the key.
  headless_push_key(27, 0x35);
  item_settings_key(document);
  EXPECT_TRUE(EventAvail(keyDownMask, &key)) << "no current item, yet the settings opened";
  cruiser* group = add_group(&document->header, false);
  floater_at(group, 0, "member");
  make_selection_current(document, group, false, false);
  item_settings_key(document);
  EXPECT_FALSE(EventAvail(keyDownMask, &key)) << "the group's settings did not open";
}

}  // namespace
