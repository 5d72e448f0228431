// Clicks on the kinds of palette object, pressed and released by the headless host's mouse:
// press tracking, the outcome of a release inside or outside, the narrow slider's drag and the
// palette menu bar's sideways slide from menu to menu.
#include "shell/main_loop/event_loop.h"
#include "tests/palettes/object_kinds_fixture.h"

namespace {

std::vector<std::pair<int16_t, int16_t>> changes;  // (control or 0, value) of the owners' procedures
int actions = 0;
std::vector<int32_t> commands;

class ObjectClicks : public ObjectKinds {
 protected:
  void SetUp() override {
    ObjectKinds::SetUp();
    changes.clear();
    actions = 0;
    commands.clear();
  }
  // The owners' procedures are entered once the tables are remade by the build.
  void enter_owners() {
    palette_tables.two_state_changed_procs[11] = palette_tables.two_state_changed_procs[12] =
        palette_tables.check_box_changed_procs[3] = [](int16_t n, uint8_t s) { changes.emplace_back(n, s); };
    palette_tables.push_button_action_procs[4] = [] { ++actions; };
    palette_tables.radio_set_procs[9] = [](int16_t v) { changes.emplace_back(9, v); };
    palette_tables.narrow_slider_changed_procs[1] = [](int16_t v) { changes.emplace_back(1, v); };
  }
};

TEST_F(ObjectClicks, TwoStateButtonsToggleAndOnlyPlainOnesTradeTheirShadowForAFrame) {
  palette_record* p = fixture_palette(2, "Looks", 200, 150);
  auto plain = fixture_object(p->objects, kind_two_state_button, 7, {20, 20, 40, 50}, 11);
  plain->two_state_button.frame_width = 2;
  auto overlaid = fixture_object(p->objects, kind_two_state_button, 8, {20, 80, 40, 110}, 12);
  overlaid->two_state_button.on_overlay.id = 132;
  // Their draw Rects hold their shadows and frames.
  plain->draw_rect = {12, 12, 50, 60};
  overlaid->draw_rect = {12, 72, 50, 120};
  auto dimmed = fixture_object(p->objects, kind_two_state_button, 9, {60, 20, 80, 50}, 13);
  dimmed->two_state_button.dimmed = 1;
  p = build_shown(p, {60, 40}, [] { add_picture(132, 20, 30, 0x20E020, 6); });
  enter_owners();
  const uint32_t grey = 0x808080;
  EXPECT_EQ(pixel(p, 18, 30), grey);
  ASSERT_TRUE(press(object(p, 7), {30, 30}, {{31, 31}, {31, 31}}));
  ASSERT_TRUE(press(object(p, 8), {30, 90}, {{30, 90}}));
  const auto& plain_look = object(p, 7)->two_state_button;
  const auto& with_overlay = object(p, 8)->two_state_button;
  EXPECT_EQ((std::vector<int>{plain_look.state, plain_look.raised, plain_look.framed, plain_look.pressed}), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ((std::vector<int>{with_overlay.state, with_overlay.raised, with_overlay.framed}),
            (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(changes, (std::vector<std::pair<int16_t, int16_t>>{{11, 1}, {12, 1}}));
  EXPECT_EQ(pixel(p, 18, 30), 0xFFFFFFu);                     // the white frame
  EXPECT_EQ(pixel(p, 42, 52), grey);                          // no shadow left
  EXPECT_LT(pixel(p, 42, 112) & 0xFF, grey & 0xFF);           // the overlaid one keeps its shadow
  // Released outside: taken, nothing changes; dimmed: taken, nothing happens.
  changes.clear();
  EXPECT_TRUE(press(object(p, 7), {30, 30}, {{30, 70}, {30, 70}}));
  EXPECT_EQ(plain_look.state, 1);
  EXPECT_EQ(plain_look.pressed, 0);
  EXPECT_TRUE(press(object(p, 9), {70, 30}, {{70, 30}}));
  EXPECT_EQ(object(p, 9)->two_state_button.state, 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ObjectClicks, ReleasedOutsideAPushButtonRunsNothingAndACheckBoxLetsTheClickGoOn) {
  button_pieces.left = pic(20, 4, 0x00404040);
  button_pieces.right = pic(20, 4, 0x00404040);
  button_pieces.middle = pic(20, 1, 0x00404040);
  button_pieces.button_height = 20;
  button_pieces.left_width = button_pieces.right_width = 4;
  palette_record* p = fixture_palette(2, "Looks", 200, 150);
  fixture_object(p->objects, kind_push_button, 1, {10, 10, 30, 70}, 4);
  fixture_object(p->objects, kind_check_box, 2, {50, 10, 62, 80}, 3);
  fixture_object(p->objects, kind_check_box, 3, {70, 10, 82, 80}, 5)->check_box.dimmed = 1;
  p = build_shown(p);
  enter_owners();
  palette_object* button = object(p, 1);
  EXPECT_TRUE(press(button, {20, 20}, {{20, 100}, {20, 100}}));
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(button->push_button.normal_look, 1);
  // Out and back in before the release: the action runs.
  EXPECT_TRUE(press(button, {20, 20}, {{20, 100}, {20, 30}, {20, 30}}));
  EXPECT_EQ(actions, 1);

  palette_object* box = object(p, 2);
  EXPECT_FALSE(press(box, {55, 15}, {{90, 15}, {90, 15}}));
  EXPECT_EQ(box->check_box.state, 0);
  EXPECT_EQ(box->check_box.pressed, 0);
  EXPECT_TRUE(press(box, {55, 15}, {{56, 16}}));
  EXPECT_EQ(box->check_box.state, 1);
  EXPECT_FALSE(press(object(p, 3), {75, 15}, {{75, 15}}));
  EXPECT_EQ(changes, (std::vector<std::pair<int16_t, int16_t>>{{3, 1}}));
}

TEST_F(ObjectClicks, ARadioButtonTakesItsGroupFromTheChosenOne) {
  palette_record* p = fixture_palette(2, "Looks", 200, 150);
  fixture_group(p->radio_groups, 20, 2, 9, radio_group_plain_buttons);
  for (int16_t i = 0; i < 2; ++i) {
    auto button = fixture_object(p->objects, kind_radio_button, int16_t(20 + i), {int16_t(10 + 20 * i), 10, int16_t(22 + 20 * i), 80});
    button->radio_button = {{0, uint8_t(i == 0), 0, 0}, i, nullptr};
  }
  p = build_shown(p);
  enter_owners();
  EXPECT_FALSE(press(object(p, 21), {35, 15}, {{35, 120}, {35, 120}}));
  EXPECT_TRUE(press(object(p, 21), {35, 15}, {{35, 15}}));
  EXPECT_EQ(object(p, 20)->radio_button.look[1], 0);
  EXPECT_EQ(object(p, 21)->radio_button.look[1], 1);
  EXPECT_EQ(object(p, 21)->radio_button.group->chosen, object(p, 21));
  // Chosen again: nothing more reaches the owner.
  EXPECT_TRUE(press(object(p, 21), {35, 15}, {{35, 15}}));
  EXPECT_EQ(changes, (std::vector<std::pair<int16_t, int16_t>>{{9, 1}}));
}

class NarrowSlider : public ObjectClicks {
 protected:
  // A slider of 5 positions on a 100-pixel rail with a 20-pixel thumb, on page 1, with the
  // flat colours that show its track set (1) and positions (sets 10 to 14).
  palette_record* build_slider(int16_t positions = 5) {
    button_pieces.narrow_slider = pic(20, 10, 0x00C0C0C0);
    button_pieces.slider_rows = 20;
    button_pieces.slider_cols = 10;
    palette_record* p = fixture_palette(2, "Looks", 200, 150);
    state_record* page = fixture_state(p, 1, "Page", 200, 150);
    auto slider = fixture_object(page->objects, kind_narrow_slider, 1, {10, 20, 110, 30});
    slider->narrow_slider = {1, 0, positions, 0, 0, 1, 10, {0, 0}};
    fixture_object(page->objects, kind_rect_flat_color, 2, {10, 40, 20, 60})->set_number = 1;
    for (int16_t i = 0; i < 5; ++i) {
      auto mark = fixture_object(page->objects, kind_rect_flat_color, int16_t(3 + i), {int16_t(10 + 20 * i), 70, int16_t(20 + 20 * i), 90});
      mark->set_number = int16_t(10 + i);
      mark->rect_flat_color = {0x00FF00, 0xFF0000, -1};
    }
    p = build_shown(p);
    redraw_control_set(p, 1, false);
    repaint_whole(p);
    enter_owners();
    page_ = p->current;
    return p;
  }
  state_record* page_ = nullptr;
};

TEST_F(NarrowSlider, DraggedTwentyNinePixelsItTakesPositionOneAndThirtyOneTwo) {
  palette_record* p = build_slider();
  palette_object* slider = object(p, 1, page_);
  EXPECT_TRUE(press(slider, {15, 25}, {{30, 25}, {44, 25}, {44, 25}}));
  EXPECT_EQ(slider->narrow_slider.value, 1);
  EXPECT_EQ(slider->narrow_slider.tracking[0], 0);
  slider->narrow_slider.value = 0;
  EXPECT_TRUE(press(slider, {15, 25}, {{46, 25}, {46, 25}}));
  EXPECT_EQ(slider->narrow_slider.value, 2);
  EXPECT_EQ(changes, (std::vector<std::pair<int16_t, int16_t>>{{1, 1}, {1, 2}}));
  // Every set is enabled again and the thumb shows at position 2.
  for (int16_t id = 2; id <= 7; ++id) EXPECT_FALSE(object(p, id, page_)->flags & object_disabled) << id;
  EXPECT_EQ(object(p, 3, page_)->rect_flat_color.split, -1);
  EXPECT_EQ(pixel(p, 10 + 40 + 5, 25), 0xC0C0C0u);
  // Beyond the thumb by 5 pixels the slider takes no click.
  EXPECT_FALSE(press(slider, {50 + 20 + 5, 25}, {{80, 25}}));
  EXPECT_FALSE(press(slider, {55, 20 - 5}, {{55, 15}}));
  EXPECT_TRUE(press(slider, {55, 20 - 4}, {{55, 16}}));
}

TEST_F(NarrowSlider, WhileDraggedThePositionUnderTheThumbIsDimmedAtItsMiddle) {
  palette_record* p = build_slider();
  palette_object* slider = object(p, 1, page_);
  disable_object_set(page_, 12, 80, true, true);
  EXPECT_EQ(object(p, 5, page_)->rect_flat_color.split, 80);
  EXPECT_EQ(pixel(p, 55, 72), 0xFF0000u);  // left of the split: the second colour
  EXPECT_EQ(pixel(p, 55, 85), 0x00FF00u);
  disable_object_set(page_, 12, 80, false, true);
  EXPECT_EQ(pixel(p, 55, 72), 0x00FF00u);
  disable_object_set(page_, -1, 25, true, true);
  EXPECT_FALSE(object(p, 2, page_)->flags & object_disabled);
  (void)slider;
}

TEST_F(NarrowSlider, AStepOfZeroTakesNoClickAndDrawsTheThumbAtTheTop) {
  palette_record* p = build_slider(1);
  palette_object* slider = object(p, 1, page_);
  slider->narrow_slider.value = 3;
  repaint_whole(p);
  EXPECT_EQ(pixel(p, 12, 25), 0xC0C0C0u);
  EXPECT_FALSE(press(slider, {15, 25}, {{40, 25}}));
  EXPECT_TRUE(changes.empty());
}

class MenuBarObject : public ObjectClicks {
 protected:
  void SetUp() override {
    ObjectClicks::SetUp();
    saved_services_ = &installed_main_loop_services();
    services_ = *saved_services_;
    services_.do_menu_command = [](int32_t choice, EventModifiers) { commands.push_back(choice); };
    set_main_loop_services(&services_);
    for (auto [id, title] : {std::pair{300, "\005Paint"}, {301, "\011Brushwork"}, {302, "\006Canvas"}}) {
      MenuHandle menu = NewMenu(int16_t(id), reinterpret_cast<const unsigned char*>(title));
      AppendMenu(menu, reinterpret_cast<const unsigned char*>("\007One;Two"));
      InsertMenu(menu, -1);
    }
  }
  void TearDown() override {
    set_main_loop_services(saved_services_);
    ObjectClicks::TearDown();
  }
  palette_record* build_bar(int16_t pitch, int16_t left = 0) {
    palette_record* p = fixture_palette(2, "Looks", 250, 100);
    auto bar = fixture_object(p->objects, kind_menu_bar, 1, {0, left, 18, 250});
    bar->menu_bar = {4, pitch, 3, {300, 301, 302, -1, -1}, 0, 0};
    return build_shown(p, {100, 100});
  }
  const main_loop_services* saved_services_ = nullptr;
  main_loop_services services_{};
};

TEST_F(MenuBarObject, DraggedSidewaysOutOfAnOpenMenuTheNextHeadingOpens) {
  palette_record* p = build_bar(60);
  palette_object* bar = object(p, 1);
  // Pressed on "Paint", slid right along the bar past its column, then down onto item 2 of
  // "Brushwork", whose menu opened under its heading.
  EXPECT_TRUE(press(bar, {8, 10}, {{8, 40}, {8, 80}, {8, 90}, {18 + 16 + 8, 90}, {18 + 16 + 8, 90}}));
  EXPECT_EQ(commands, std::vector<int32_t>{(301 << 16) | 2});
}

// A bar that does not start at the palette's left edge: its headings lie where they are drawn,
// from the bar's own left plus the offset.
TEST_F(MenuBarObject, AClickFindsTheHeadingDrawnUnderItOnABarAwayFromTheLeftEdge) {
  palette_record* p = build_bar(60, 100);
  EXPECT_TRUE(press(object(p, 1), {8, 110}, {{8, 110}, {18 + 16 + 8, 110}, {18 + 16 + 8, 110}}));
  EXPECT_EQ(commands, std::vector<int32_t>{(300 << 16) | 2});
  // Slid right onto "Brushwork" and back left onto "Paint", whose menu opens again.
  commands.clear();
  EXPECT_TRUE(press(object(p, 1), {8, 110}, {{8, 170}, {8, 170}, {8, 150}, {8, 150}, {18 + 16 + 8, 120},
                                             {18 + 16 + 8, 120}}));
  EXPECT_EQ(commands, std::vector<int32_t>{(300 << 16) | 2});
}

TEST_F(MenuBarObject, APitchOfZeroOrNoMenuTakesNoClick) {
  palette_record* p = build_bar(0);
  EXPECT_FALSE(press(object(p, 1), {8, 10}, {{8, 10}}));
  DeleteMenu(300);
  DeleteMenu(301);
  DeleteMenu(302);
  object(p, 1)->menu_bar.heading_pitch = 60;
  EXPECT_FALSE(press(object(p, 1), {8, 10}, {{8, 10}}));
  EXPECT_TRUE(commands.empty());
}

}  // namespace
