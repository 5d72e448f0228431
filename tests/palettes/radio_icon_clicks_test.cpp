// Presses on radio button icons through the headless host's mouse: pinning a front icon, a
// page tab dragged out into a window of its own, an inside icon dropped on a front button, the
// page tab of the shown page, a dimmed icon, and the XOR outline of a drag.
#include "palettes/control_tables.h"
#include "palettes/radio_icon_clicks.h"
#include "palettes/torn_off_pages.h"
#include "tests/palettes/drawer_fixture.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

using RadioIcons = DrawerPalette;

Point centre_of(const palette_object* o) {
  return {int16_t((o->hit_rect.top + o->hit_rect.bottom) / 2), int16_t((o->hit_rect.left + o->hit_rect.right) / 2)};
}

// The press held at one point for the ticks, then released there.
std::vector<Point> held(Point at, int ticks) { return std::vector<Point>(size_t(ticks), at); }

TEST_F(RadioIcons, AFrontIconHeldLongIsPinnedOncePerPressAndNeverTheLastUnpinned) {
  palette_record* p = build_media();
  palette_object* second = thing(2)->front_object;
  ASSERT_NE(second, nullptr);
  // Held well past twice the time, it is pinned once and not unpinned again.
  press(second, centre_of(second), held(centre_of(second), 200));
  EXPECT_EQ(thing(2)->pinned, 1);
  EXPECT_NE(second->flags & object_pin_mark, 0u);
  press(second, centre_of(second), held(centre_of(second), 70));
  EXPECT_EQ(thing(2)->pinned, 0);
  EXPECT_EQ(second->flags & object_pin_mark, 0u);
  press(second, centre_of(second), held(centre_of(second), 30));
  EXPECT_EQ(thing(2)->pinned, 0);
  // With three of four pinned the last cannot be; a pinned one can be unpinned.
  thing(1)->pinned = thing(2)->pinned = thing(3)->pinned = 1;
  palette_object* fourth = thing(4)->front_object;
  press(fourth, centre_of(fourth), held(centre_of(fourth), 70));
  EXPECT_EQ(thing(4)->pinned, 0);
  palette_object* third = thing(3)->front_object;
  press(third, centre_of(third), held(centre_of(third), 70));
  EXPECT_EQ(thing(3)->pinned, 0);
  EXPECT_EQ(p->current_state, 1);
}

TEST_F(RadioIcons, APageTabDraggedOutOfTheWindowTearsThePageOffWhereItIsReleased) {
  palette_record* p = build_media();
  palette_object* tab = object(p, 2);
  ASSERT_NE(tab, nullptr);
  const Point o = origin(p);
  // Released 150 pixels right of the window's right edge, level with the tab.
  const Point out = {20, int16_t(p->window->portRect.right + 150)};
  EXPECT_FALSE(press(tab, centre_of(tab), {{20, 100}, {20, 260}, out, out}));
  palette_record* torn = torn_off_palette(media, 2);
  ASSERT_NE(torn, nullptr);
  const Point g = {int16_t(out.v + o.v), int16_t(out.h + o.h)};
  EXPECT_EQ(origin(torn).v, g.v - 35);
  EXPECT_EQ(origin(torn).h, g.h - 100);
  EXPECT_EQ(torn->window->portRect.bottom, 100 - 56);
  // The tab stays flat and dimmed while its page is away.
  EXPECT_EQ(tab->radio_button_icon.look, 1);
  EXPECT_EQ(tab->radio_button_icon.raised, 0);
  EXPECT_EQ(p->current_state, 1);
}

// The outline's frame lies one pixel outside the content, 13 above it for the title bar and
// two beyond its bottom and right; drawn twice it leaves the screen as it was.
TEST_F(RadioIcons, TheOutlineOfADragHasATitleBarAndErasesItself) {
  build_media();
  const Rect content = {200, 300, 244, 500};
  auto row_of = [](int v) {
    const uint32_t* row = the_screen().pixels + v * (the_screen().row_bytes / 4);
    return std::vector<uint32_t>(row + 280, row + 520);
  };
  std::vector<std::vector<uint32_t>> before;
  for (int v = 180; v < 250; ++v) before.push_back(row_of(v));
  xor_drag_outline(GetWMgrPort(), palette(media)->window, &content);
  for (int v = 180; v < 250; ++v) {
    const bool edge = v == 187 || v == 245, inside = v > 187 && v < 245;
    const std::vector<uint32_t> now = row_of(v);
    int changed = 0;
    for (size_t h = 0; h < now.size(); ++h) changed += now[h] != before[size_t(v - 180)][h];
    if (edge)
      EXPECT_GT(changed, 50) << v;
    else if (inside)
      EXPECT_LE(changed, 2) << v;  // the left and right edges, 299 and 501
    else
      EXPECT_EQ(changed, 0) << v;
  }
  xor_drag_outline(GetWMgrPort(), palette(media)->window, &content);
  for (int v = 180; v < 250; ++v) EXPECT_EQ(row_of(v), before[size_t(v - 180)]) << v;
}

TEST_F(RadioIcons, AnInsideIconDroppedOnAFrontButtonReplacesItsThingUnlessPinned) {
  palette_record* p = build_media();
  build_drawer(p, false);
  palette_object* fifth = thing(5)->inside_object;
  palette_object* third_front = thing(3)->front_object;
  thing(3)->pinned = 1;
  EXPECT_FALSE(press(fifth, centre_of(fifth), {{100, 60}, centre_of(third_front), centre_of(third_front)}));
  EXPECT_EQ(thing(3)->front_object, third_front);
  EXPECT_EQ(thing(5)->front, 0);
  thing(3)->pinned = 0;
  press(fifth, centre_of(fifth), {{100, 60}, centre_of(third_front), centre_of(third_front)});
  EXPECT_EQ(thing(5)->front_object, third_front);
  EXPECT_EQ(thing(3)->front, 0);
  EXPECT_EQ(thing(5)->inside_object->radio_button_icon.look & 0x01, 1);
  // A plain click on an inside icon brings its thing to the front as well.
  palette_object* sixth = thing(6)->inside_object;
  EXPECT_FALSE(press(sixth, centre_of(sixth), {centre_of(sixth)}));
  EXPECT_EQ(thing(6)->front, 1);
  tear_down_drawer(p, false);
}

// A tab whose group no owner follows shows its page, closing the open drawer first.
TEST_F(RadioIcons, AnotherTabShowsItsPage) {
  palette_record* p = build_media();
  build_drawer(p, false);
  palette_object* tab = object(p, 2);
  EXPECT_TRUE(press(tab, centre_of(tab), {centre_of(tab)}));
  EXPECT_EQ(p->current_state, 2);
  EXPECT_EQ(papers_drawer()->open, 0);
  EXPECT_EQ(tab->radio_button_icon.selected, 1);
  EXPECT_EQ(object(p, 1)->radio_button_icon.selected, 0);
}

int tab_sets;

// The tab of the page shown: on the base page the group's set procedure runs again; with the
// page's drawer open the drawer closes and the base page comes back. A dimmed tab takes no click.
TEST_F(RadioIcons, TheTabOfTheShownPageSetsItAgainOrGoesBackToTheBasePage) {
  palette_record* p = build_media();
  tab_sets = 0;
  palette_tables.radio_set_procs[tab_group_control] = [](int16_t) { ++tab_sets; };
  palette_object* tab = object(p, 1);
  build_drawer(p, false);
  ASSERT_EQ(p->current_state, 101);
  EXPECT_TRUE(press(tab, centre_of(tab), {centre_of(tab)}));
  EXPECT_EQ(p->current_state, 0);
  EXPECT_EQ(papers_drawer()->open, 0);
  EXPECT_EQ(tab_sets, 0);
  EXPECT_TRUE(press(tab, centre_of(tab), {centre_of(tab)}));
  EXPECT_EQ(tab_sets, 1);
  palette_object* other = object(p, 2);
  other->radio_button_icon.look = 1;
  EXPECT_FALSE(press(other, centre_of(other), {centre_of(other)}));
  EXPECT_EQ(tab_sets, 1);
}

}  // namespace
