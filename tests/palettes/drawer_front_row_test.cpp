// The front row of a drawer as a cache of the things used last: which thing gives up its
// button, the ages, the looks of the inside icons, and who is told.
#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "tests/palettes/palettes_fixture.h"

namespace {

struct front_row_calls {
  int set = 0, chose = 0;
  int16_t set_value = -1, chosen = -1;
};
front_row_calls front_row_seen;

// A drawer (number 3) of six things in memory, its front row of four buttons showing things 1
// to 4, the first chosen; the inside icons exist as for an open drawer.
class DrawerFrontRow : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    saved_tables_ = palette_tables;
    palette_tables = {};
    front_row_seen = {};
    palette_tables.radio_set_procs[12] = [](int16_t v) {
      ++front_row_seen.set;
      front_row_seen.set_value = v;
    };
    palette_tables.drawer_choose_procs[3] = [](drawer_record*, thing_record* t) {
      ++front_row_seen.chose;
      front_row_seen.chosen = t->number;
    };
    ring_init(&drawer_.things.head);
    drawer_.number = 3;
    drawer_.front_slots = 4;
    drawer_.open = 1;
    drawer_.title_id = -1;
    group_ = {{}, 0, 3, 4, 0, nullptr, 12};
    drawer_.front_group = &group_;
    for (int16_t i = 0; i < 6; ++i) {
      thing_record& t = things_[i];
      t.number = int16_t(i + 1);
      t.picture = {reinterpret_cast<Handle>(&things_[i]), int16_t(100 + i)};
      inside_[i].kind = kind_radio_button_icon;
      inside_[i].radio_button_icon.raised = 1;
      inside_[i].flags = object_responds;
      t.inside_object = &inside_[i];
      if (i < 4) {
        palette_object& b = front_[i];
        b.kind = kind_radio_button_icon;
        b.id = int16_t(3 + i);
        b.radio_button_icon.value = i;
        b.radio_button_icon.group = &group_;
        b.radio_button_icon.raised = i != 0;
        b.radio_button_icon.selected = i == 0;
        b.radio_button_icon.picture = t.picture;
        t.front = 1;
        t.front_slot = i;
        t.front_object = &b;
        inside_[i].radio_button_icon.look = 1;
        inside_[i].radio_button_icon.raised = 0;
        inside_[i].flags = 0;
      } else {
        t.front_slot = -1;
      }
      ring_insert_after(drawer_.things.head.prev, &t.links);
    }
    group_.chosen = &front_[0];
  }
  void TearDown() override {
    palette_tables = saved_tables_;
    PaletteTest::TearDown();
  }
  void ages(std::initializer_list<int16_t> values) {
    int16_t i = 0;
    for (int16_t age : values) things_[i++].age = age;
  }
  std::vector<int16_t> front_ages() {
    std::vector<int16_t> out;
    for (thing_record& t : things_)
      if (t.front) out.push_back(t.age);
    return out;
  }

  control_tables saved_tables_{};
  drawer_record drawer_{};
  radio_group_record group_{};
  thing_record things_[6]{};
  palette_object front_[4]{}, inside_[6]{};
};

// Ages 3, 0, 5 and 5: the third thing is the oldest met first; the new thing takes its button
// at age 0 and the others grow one older.
TEST_F(DrawerFrontRow, TheOldestUnpinnedThingGivesUpItsButton) {
  ages({3, 0, 5, 5});
  EXPECT_EQ(least_recent_front_thing(&drawer_), &things_[2]);
  drawer_lru_insert(nullptr, &things_[4], &drawer_, true);
  EXPECT_EQ(things_[2].front, 0);
  EXPECT_EQ(things_[2].front_object, nullptr);
  EXPECT_EQ(things_[4].front_object, &front_[2]);
  EXPECT_EQ(things_[4].front_slot, 2);
  EXPECT_EQ(front_[2].radio_button_icon.picture.pic, things_[4].picture.pic);
  EXPECT_EQ(front_ages(), (std::vector<int16_t>{4, 1, 6, 0}));  // things 1, 2, 4 and 5
  // The new thing's button is the chosen one; the one chosen before is raised again.
  EXPECT_EQ(group_.chosen, &front_[2]);
  EXPECT_EQ(group_.value, 2);
  EXPECT_EQ(front_[2].radio_button_icon.selected, 1);
  EXPECT_EQ(front_[0].radio_button_icon.selected, 0);
  EXPECT_EQ(front_[0].radio_button_icon.raised, 1);
  // The replaced thing can be picked from the inside again; the new one cannot.
  EXPECT_EQ(inside_[2].radio_button_icon.look, 0);
  EXPECT_NE(inside_[2].flags & object_responds, 0u);
  EXPECT_EQ(inside_[4].radio_button_icon.look, 1);
  EXPECT_EQ(inside_[4].flags & object_responds, 0u);
  EXPECT_EQ(palette_tables.drawer_selection[3], 5);
  EXPECT_EQ(front_row_seen.set_value, 2);
  EXPECT_EQ(front_row_seen.chosen, 5);
}

TEST_F(DrawerFrontRow, PinnedThingsStayAndAThingInFrontChangesNothing) {
  ages({3, 0, 5, 5});
  things_[2].pinned = 1;
  EXPECT_EQ(least_recent_front_thing(&drawer_), &things_[3]);
  drawer_lru_insert(nullptr, &things_[1], &drawer_, true);
  EXPECT_EQ(front_ages(), (std::vector<int16_t>{3, 0, 5, 5}));
  EXPECT_EQ(front_row_seen.set, 0);
  for (thing_record* t : {&things_[0], &things_[1], &things_[3]}) t->pinned = 1;
  drawer_lru_insert(nullptr, &things_[5], &drawer_, true);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"LRU failure"});
  EXPECT_EQ(things_[5].front, 0);
}

// Without notice the row and the selection change but nobody is told; a closed drawer's inside
// icons are left alone.
TEST_F(DrawerFrontRow, QuietInsertsOnAClosedDrawerTouchOnlyTheFrontRow) {
  drawer_.open = 0;
  ages({9, 0, 1, 2});
  drawer_lru_insert(nullptr, &things_[5], &drawer_, false);
  EXPECT_EQ(things_[5].front_object, &front_[0]);
  EXPECT_EQ(palette_tables.drawer_selection[3], 6);
  EXPECT_EQ(front_row_seen.set + front_row_seen.chose, 0);
  EXPECT_EQ(inside_[0].radio_button_icon.look, 1);
  EXPECT_EQ(inside_[5].radio_button_icon.look, 0);
}

TEST_F(DrawerFrontRow, AnInsideIconComesToTheFrontOrReplacesTheButtonItWasDroppedOn) {
  ages({1, 2, 3, 4});
  choose_inside_thing(nullptr, nullptr, &inside_[4], &drawer_);
  EXPECT_EQ(things_[4].front_object, &front_[3]);
  EXPECT_EQ(front_row_seen.chose, 1);
  replace_front_thing(nullptr, nullptr, &inside_[5], &drawer_, &things_[0]);
  EXPECT_EQ(things_[5].front_object, &front_[0]);
  EXPECT_EQ(things_[0].front, 0);
  palette_object stranger{};
  choose_inside_thing(nullptr, nullptr, &stranger, &drawer_);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"could not find icon"});
}

}  // namespace
