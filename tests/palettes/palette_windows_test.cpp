// Palette windows: the click walk and the modal rule, closing, snapping a dropped palette to its
// neighbours, the zoom box, showing pages and the title, and a palette driven by the headless
// host's mouse.
#include "palettes/palette_repaint.h"
#include "shell/main_loop/event_loop.h"
#include "shell/resource_ids.h"
#include "tests/palettes/palette_build_fixture.h"
#include "toolbox/events/events.h"

namespace {

// Ids of the objects whose track procedure ran, in the order they were reached.
std::vector<int16_t> clicked;

// Takes a click unless the object is disabled.
bool recording_track(palette_object* object, EventRecord*) {
  // Even a disabled object is recorded; it then returns false, so the walk goes on to the next
  // candidate.
  clicked.push_back(object->id);
  return !(object->flags & object_disabled);
}

class PaletteWindows : public PaletteBuild {
 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    clicked.clear();
    // It is cleared on both sides of each test, so a dialog state never carries into the next
    // test.
    main_loop.click_from_dialog = 0;
  }
  void TearDown() override {
    main_loop.click_from_dialog = 0;
    PaletteBuild::TearDown();
  }
  // Builds the palettes and gives flat colour rectangles the recording track procedure.
  void build_with_tracking(std::vector<palette_record*> palettes, const std::vector<fixture_place>& places) {
    write_palettes(std::move(palettes));
    layout(places);
    ASSERT_TRUE(build());
    // It is installed after a successful build, and the click tests rely on it for
    // kind_rect_flat_color.
    palette_tables.kind_track_procs[kind_rect_flat_color] = recording_track;
  }
  static EventRecord click_at(Point local) {
    EventRecord event{};
    event.what = mouseDown;
    event.where = local;
    return event;
  }
  static window_object* object_of(int16_t number) { return window_record(palette(number)->window); }
  // The bounding box of the window's content region, in the global coordinates that the snap tests
  // compare.
  static Rect content(int16_t number) {
    return (**reinterpret_cast<WindowPeek>(palette(number)->window)->contRgn).rgnBBox;
  }
  static std::string title_of(int16_t number) {
    Str255 title;
    GetWTitle(palette(number)->window, title);
    // The title is a length byte followed by the characters.
    return {reinterpret_cast<char*>(title + 1), title[0]};
  }
};

// Objects are offered from the last added down, and the shown page's objects are offered only
// after all of the base page's objects refuse.
TEST_F(PaletteWindows, AClickReachesTheLastObjectFirstAndThePageAfterTheBase) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_rect_flat_color, 1, {0, 0, 50, 50});
  fixture_object(p->objects, kind_rect_flat_color, 2, {10, 10, 40, 40})->flags |= object_disabled;
  fixture_object(p->objects, kind_rect_flat_color, 3, {60, 60, 70, 70});
  state_record* page = fixture_state(p, 1, "Page", 200, 100);
  fixture_object(page->objects, kind_rect_flat_color, 11, {0, 0, 50, 50});
  build_with_tracking({p}, {{2, 0, 0, 1, 0, place_a}});
  // Shows page 1, so that object 11 can be reached.
  redraw_control_set(palette(2), 1, false);
  // Point (20, 20) lies in objects 1, 2 and 11; object 3 at {60, 60, 70, 70} does not contain it.
  EventRecord event = click_at({20, 20});
  click_palette_objects(palette(2), &event);
  EXPECT_EQ(clicked, (std::vector<int16_t>{2, 1}));  // the disabled one refuses, the one below takes it
  // head.next is the first object added, id 1; now both base objects refuse.
  reinterpret_cast<palette_object*>(palette(2)->objects.head.next)->flags |= object_disabled;
  clicked.clear();
  click_palette_objects(palette(2), &event);
  EXPECT_EQ(clicked, (std::vector<int16_t>{2, 1, 11}));
  clicked.clear();
  // (90, 90) lies in no object.
  event = click_at({90, 90});
  click_palette_objects(palette(2), &event);
  EXPECT_TRUE(clicked.empty());
}

// While a dialog passes clicks, only palette 2's object is reached; once the flag is cleared,
// palette 6 takes clicks again.
TEST_F(PaletteWindows, WhileADialogPassesClicksOnPalettesOneAndSixIgnoreThem) {
  std::vector<palette_record*> palettes;
  for (int16_t number : {1, 2, 6}) {
    palette_record* p = fixture_palette(number, "Any", 100, 100);
    fixture_object(p->objects, kind_rect_flat_color, number, {0, 0, 50, 50});
    palettes.push_back(p);
  }
  build_with_tracking(palettes, {{1, 0, 0, 1, 0, {40, 10, 0, 0}}, {2, 0, 0, 1, 0, {40, 200, 0, 0}},
                                 {6, 0, 0, 1, 0, {40, 400, 0, 0}}});
  main_loop.click_from_dialog = 1;
  // Setting click_from_dialog makes palette_click_in_modal report true.
  EXPECT_TRUE(palette_click_in_modal());
  for (int16_t number : {1, 2, 6}) {
    EventRecord event = click_at({5, 5});
    // Each palette gets the click through its window object's click, as the event loop would send
    // it.
    object_of(number)->click(object_of(number), &event);
  }
  EXPECT_EQ(clicked, std::vector<int16_t>{2});
  main_loop.click_from_dialog = 0;
  EventRecord event = click_at({5, 5});
  object_of(6)->click(object_of(6), &event);
  EXPECT_EQ(clicked, (std::vector<int16_t>{2, 6}));
}

TEST_F(PaletteWindows, ClosingHidesThePaletteAndUnchecksItsWindowItem) {
  // A Window menu of 13 items; item 12 is checked by hand below.
  MenuHandle menu = NewMenu(window_menu, reinterpret_cast<const unsigned char*>("\006Window"));
  for (int i = 0; i < 13; ++i) AppendMenu(menu, reinterpret_cast<const unsigned char*>("\004Item"));
  InsertMenu(menu, 0);
  build_with_tracking({fixture_palette(4, "Looks", 100, 100), fixture_palette(5, "Controls", 100, 100)},
                      {{4, 0, 0, 1, 0, {40, 10, 0, 0}}, {5, 0, 0, 1, 0, {40, 200, 0, 0}}});
  ShowHide(palette(4)->window, true);
  CheckItem(menu, 12, true);
  auto checked = [&](int16_t item) {
    int16_t mark = 0;
    GetItemMark(menu, item, &mark);
    return mark != 0;
  };
  // The build checked item 13, and closing palette 5 unchecks it below.
  EXPECT_TRUE(checked(13));
  object_of(4)->close(object_of(4));
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(palette(4)->window)->visible);
  EXPECT_TRUE(checked(12));  // palette 4 has no item
  object_of(5)->close(object_of(5));
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(palette(5)->window)->visible);
  EXPECT_EQ(object_of(5)->shown, 0);
  EXPECT_FALSE(checked(13));
}

// Brushes' content is 150 wide and 80 high at (100, 100) as (v, h), so its bottom-left is (180,
// 100); Controls is 120 by 60.
TEST_F(PaletteWindows, ADroppedPaletteSnapsUnderItsNeighbourOrStaysWhereItIs) {
  build_with_tracking({fixture_palette(2, "Brushes", 150, 80), fixture_palette(5, "Controls", 120, 60)},
                      {{2, 0, 0, 1, 0, {100, 100, 0, 0}}, {5, 0, 0, 1, 0, {300, 400, 0, 0}}});
  // Its title bar's top-left 10 right of and 5 below the other's bottom-left corner (180, 100).
  WindowPtr dropped = palette(5)->window;
  // MoveWindow takes h, then v, for the content's top-left; with a 16-pixel title bar, a content
  // top of 201 puts the title bar's top at 185.
  MoveWindow(dropped, 110, 180 + 5 + 16, false);
  snap_palette_window(palette(5));
  EXPECT_EQ(content(5).left, 100);
  // After the snap, the left is 100 and the title bar's top is 180, so the content top is 196.
  EXPECT_EQ(content(5).top, 180 + 16);
  // 16 away on both axes: no rule matches.
  MoveWindow(dropped, 116, 180 + 16 + 16, false);
  snap_palette_window(palette(5));
  EXPECT_EQ(content(5).left, 116);
  EXPECT_EQ(content(5).top, 212);
  // Beside it, tops level: its top-right near the other's top-left.
  MoveWindow(dropped, 100 - 124 - 6, 100 + 3, false);
  snap_palette_window(palette(5));
  // It moves 6 right so the right edge meets 100, and 3 up so the tops are level.
  EXPECT_EQ(content(5).left, 100 - 124);
  EXPECT_EQ(content(5).top, 100);
}

// Palette 4 turns its pages with the zoom box; palette 2 has a closed height and folds instead.
TEST_F(PaletteWindows, TheZoomBoxTurnsFoldsOrReturnsToTheBasePage) {
  palette_record* tabs = fixture_palette(4, "Looks", 200, 150);
  // The group's value of 1 picks page 2 on the first zoom.
  fixture_group(tabs->radio_groups, 10, 2, 4, radio_group_follows_zoom)->value = 1;
  fixture_object(tabs->objects, kind_radio_button_icon, 10, {0, 0, 16, 16});
  fixture_object(tabs->objects, kind_radio_button_icon, 11, {0, 16, 16, 32})->radio_button_icon.selected = 1;
  fixture_state(tabs, 2, "Papers", 180, 90);  // no closed height: its zoom box returns to the base page
  palette_record* folding = fixture_palette(2, "Brushes", 150, 120);
  folding->closed_height = 40;
  build_with_tracking({tabs, folding}, {{4, 0, 0, 1, 0, {40, 10, 0, 0}}, {2, 0, 0, 1, 0, {40, 300, 0, 0}}});
  object_of(4)->zoom(object_of(4), true);
  EXPECT_EQ(palette(4)->current_state, 2);  // the page group's value + 1
  // The window takes the page's width, 180.
  EXPECT_EQ(palette(4)->window->portRect.right, 180);
  object_of(4)->zoom(object_of(4), true);
  // Page 2 has no closed height, so the second zoom returns to the base page and its width of 200.
  EXPECT_EQ(palette(4)->current_state, 0);
  EXPECT_EQ(palette(4)->window->portRect.right, 200);

  object_of(2)->zoom(object_of(2), true);
  EXPECT_EQ(palette(2)->closed, 1);
  // It folds to closed_height 40 and returns to the open height of 120 on the next zoom.
  EXPECT_EQ(palette(2)->window->portRect.bottom, 40);
  EXPECT_FALSE(reinterpret_cast<WindowPeek>(palette(2)->window)->spareFlag);
  object_of(2)->zoom(object_of(2), true);
  EXPECT_EQ(palette(2)->closed, 0);
  EXPECT_EQ(palette(2)->window->portRect.bottom, 120);
}

TEST_F(PaletteWindows, PagesOfTheColourPaletteFollowTheDisplayModeAndMissingPagesChangeNothing) {
  palette_record* p = fixture_palette(3, "Art Materials", 200, 150);
  for (int16_t number : {1, 6, 7}) fixture_state(p, number, "Colour", int16_t(100 + number), 60);
  build_with_tracking({p}, {{3, 0, 0, 1, 0, place_a}});
  // It is static so that the captureless lambda can read it without a capture.
  static int16_t mode;
  palette_neighbours.colour_display_mode = [] { return mode; };
  // Modes 0, 1 and 2 show pages 1, 6 and 7, and each window is 100 plus the page number wide.
  for (auto [shown_mode, page] : {std::pair{0, 1}, {1, 6}, {2, 7}}) {
    mode = int16_t(shown_mode);
    redraw_control_set(palette(3), 1, false);
    EXPECT_EQ(palette(3)->current_state, page);
    EXPECT_EQ(palette(3)->window->portRect.right, 100 + page);
  }
  // Page 9 has no state record, so the current page stays 7.
  redraw_control_set(palette(3), 9, false);
  EXPECT_EQ(palette(3)->current_state, 7);
}

TEST_F(PaletteWindows, TheBrushPaletteTitleNamesTheCurrentBrush) {
  palette_record* p = fixture_palette(2, "Brushes", 150, 100);
  fixture_state(p, 1, "Page", 150, 100);
  build_with_tracking({p}, {{2, 0, 0, 1, 0, place_a}});
  EXPECT_EQ(title_of(2), "Brushes:");  // no brush library: the colon alone
  // The name is written as a length byte of 4 followed by the letters.
  palette_neighbours.current_brush_name = [](Str255 name) { std::memcpy(name, "\004Oils", 5); };
  set_palette_title(palette(2));
  EXPECT_EQ(title_of(2), "Brushes:Oils");
  // Showing a page keeps the brush name in the title.
  redraw_control_set(palette(2), 1, false);
  EXPECT_EQ(title_of(2), "Brushes:Oils");
}

// The mouse of the headless host: a press on a control, then a drag of the title bar that ends
// with the palette snapped under its neighbour.
TEST_F(PaletteWindows, TheHostsMouseClicksAControlAndDragsThePalette) {
  // Brushes' object 7 covers local {10, 10, 30, 60}, and the window's content starts at screen
  // (100, 100).
  palette_record* brushes = fixture_palette(2, "Brushes", 150, 80);
  fixture_object(brushes->objects, kind_rect_flat_color, 7, {10, 10, 30, 60});
  build_with_tracking({brushes, fixture_palette(5, "Controls", 120, 60)},
                      {{2, 0, 0, 1, 0, {100, 100, 0, 0}}, {5, 0, 0, 1, 0, {300, 400, 0, 0}}});
  // A press at the point, then the inputs that follow it, handled as the event loop does.
  auto press = [](Point where, std::vector<host_input> then) {
    headless_push_input({host_input_kind::mouse_down, where, 0, 0, 0, 0, 0, {}});
    for (const host_input& input : then) headless_push_input(input);
    EventRecord event{};
    while (!GetNextEvent(mDownMask, &event)) {
    }
    WindowPtr window = nullptr;
    const int16_t part = FindWindow(event.where, &window);
    window_object* object = window_record(window);
    if (object != nullptr && part == inContent) {
      SetPort(window);
      GlobalToLocal(&event.where);
      object->click(object, &event);
    } else if (object != nullptr && part == inDrag) {
      object->drag(object, &event);
    }
    GetNextEvent(mUpMask, &event);  // the release the click left
    FlushEvents(everyEvent, 0);
    return part;
  };
  auto input = [](host_input_kind kind, int v, int h) {
    return host_input{kind, {int16_t(v), int16_t(h)}, 0, 0, 0, 0, 0, {}};
  };
  // Screen (120, 120) is local (20, 20), inside object 7.
  EXPECT_EQ(press({120, 120}, {input(host_input_kind::mouse_up, 120, 120)}), inContent);
  EXPECT_EQ(clicked, std::vector<int16_t>{7});
  // Controls' title bar is grabbed 8 above and 50 right of its content's top-left (300, 400) and
  // dropped with that corner at (200, 108): 4 below and 8 right of Brushes' bottom-left.
  EXPECT_EQ(press({292, 450}, {input(host_input_kind::mouse_moved, 250, 300),
                               input(host_input_kind::mouse_moved, 192, 158),
                               input(host_input_kind::mouse_moved, 192, 158),
                               input(host_input_kind::mouse_up, 192, 158)}),
            inDrag);
  // After the snap, the content sits flush at left 100, and its title bar's top lies on Brushes'
  // bottom edge at 180.
  EXPECT_EQ(content(5).left, 100);
  EXPECT_EQ(content(5).top, 180 + 16);
}

}  // namespace
