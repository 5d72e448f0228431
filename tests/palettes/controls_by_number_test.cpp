// Controls by number: looks change once, redraws happen on the shown page only, radio groups
// choose their buttons by id, and numbers outside the tables do nothing.
#include "palettes/controls_by_number.h"

#include "tests/palettes/palette_window_fixture.h"

namespace {

class ControlsByNumber : public PaletteWindow {
 protected:
  void SetUp() override {
    PaletteWindow::SetUp();
    palette_tables.kind_draw_procs[kind_check_box] = recording_draw;
    palette_tables.kind_draw_procs[kind_radio_button_icon] = recording_draw;
    palette_tables.kind_draw_procs[kind_text] = recording_draw;
  }
  // Three icon buttons with ids 10 to 12 in group 5, the first chosen.
  radio_group_record* icon_group() {
    group_ = reinterpret_cast<radio_group_record*>(NewPtrClear(sizeof(radio_group_record)));
    ring_insert_after(palette_->radio_groups.head.prev, &group_->links);
    for (int16_t i = 0; i < 3; ++i) {
      palette_object* button = add_object(palette_->objects, int16_t(10 + i), {0, int16_t(30 * i), 30, int16_t(30 * i + 30)},
                                          kind_radio_button_icon);
      button->radio_button_icon.raised = i != 0;
      button->radio_button_icon.selected = i == 0;
      buttons_.push_back(button);
    }
    *group_ = {group_->links, 0, 10, 3, 0, buttons_[0], 5};
    palette_tables.radio_group_by_number[5] = group_;
    return group_;
  }
  // The left edge of each rectangle repainted, in order.
  std::vector<int16_t> repainted_lefts() const {
    std::vector<int16_t> lefts;
    for (const draw_call& c : calls)
      if (c.pass == 1 && (lefts.empty() || c.id == calls.front().id)) lefts.push_back(c.rect.left);
    return lefts;
  }
  std::vector<int16_t> drawn_ids() const {
    std::vector<int16_t> ids;
    for (const draw_call& c : calls)
      if (c.pass == 2) ids.push_back(c.id);
    return ids;
  }
  radio_group_record* group_ = nullptr;
  std::vector<palette_object*> buttons_;
};

TEST_F(ControlsByNumber, ACheckBoxRedrawsOnlyWhenItsStateChanges) {
  palette_object* box = add_object(palette_->objects, 7, {0, 0, 20, 20}, kind_check_box);
  palette_tables.check_box_objects[3] = box;
  set_check_box(3, 1, true);
  set_check_box(3, 1, true);
  EXPECT_EQ(drawn_ids(), std::vector<int16_t>{7});
  EXPECT_EQ(box->check_box.state, 1);
  // Numbers outside the table or without an object do nothing.
  set_check_box(4, 0, true);
  set_check_box(-1, 0, true);
  set_check_box(check_box_group_slots, 0, true);
  dim_check_box(25, true);
  EXPECT_EQ(drawn_ids().size(), 1u);
  // Later: invalidated, not drawn now. On a page that is not shown: nothing drawn at all.
  set_check_box(3, 0, false);
  box->state_number = 2;
  dim_check_box(3, true);
  EXPECT_EQ(drawn_ids().size(), 1u);
  EXPECT_EQ(box->check_box.dimmed, 1);
}

TEST_F(ControlsByNumber, RadioGroupsChooseTheirButtonsById) {
  radio_group_record* group = icon_group();
  set_radio_group_value(5, 0, true);  // 0 and 1 both mean the first button, already chosen
  set_radio_group_value(5, 1, true);
  EXPECT_TRUE(calls.empty());
  set_radio_group_value(5, 3, true);
  EXPECT_EQ(group->chosen, buttons_[2]);
  EXPECT_EQ(group->value, 2);
  EXPECT_EQ(buttons_[0]->radio_button_icon.raised, 1);
  EXPECT_EQ(buttons_[2]->radio_button_icon.selected, 1);
  EXPECT_EQ(repainted_lefts(), (std::vector<int16_t>{0, 60}));  // the old button, then the new
  set_radio_group_value(5, 9, true);  // beyond the last button: the first
  EXPECT_EQ(group->chosen, buttons_[0]);
  // Following the setting's owner; a value without a button leaves the group as it was.
  static int16_t setting = 1;
  palette_tables.radio_get_procs[5] = [] { return setting; };
  sync_radio_group(5, true);
  EXPECT_EQ(group->chosen, buttons_[1]);
  setting = 7;
  sync_radio_group(5, true);
  EXPECT_EQ(group->chosen, buttons_[1]);
  EXPECT_EQ(group->value, 1);
}

TEST_F(ControlsByNumber, RadioItemsDimAndTheirPicturesSwap) {
  icon_group();
  disable_radio_item(5, 3, true);  // v equal to the count: nothing
  EXPECT_TRUE(calls.empty());
  disable_radio_item(5, 1, true);
  EXPECT_EQ(buttons_[1]->radio_button_icon.look, 1);
  EXPECT_EQ(buttons_[1]->radio_button_icon.raised, 0);
  enable_radio_item(5, 1, false);
  EXPECT_EQ(buttons_[1]->radio_button_icon.raised, 1);
  Handle old = nullptr, picture = NewHandle(8);
  int16_t old_id = 0;
  buttons_[2]->radio_button_icon.picture = {nullptr, 512};
  ASSERT_TRUE(swap_radio_item_picture(5, 2, picture, -1, &old, &old_id));
  EXPECT_EQ(old_id, 512);
  Handle got = nullptr;
  int16_t got_id = 0;
  ASSERT_TRUE(get_radio_item_picture(5, 2, &got, &got_id));
  EXPECT_EQ(got, picture);
  EXPECT_FALSE(get_radio_item_picture(5, 6, &got, &got_id));
  EXPECT_FALSE(swap_radio_item_picture(9, 0, nullptr, 0, &old, &old_id));  // no group: nothing
  EXPECT_EQ(diagnostics, std::vector<std::string>{"RB object could not be found in standard state"});
  DisposeHandle(picture);
}

TEST_F(ControlsByNumber, ReadOutsAreShortenedToTheirWidth) {
  palette_object* text = add_object(palette_->objects, 4, {0, 0, 12, 40}, kind_text);
  palette_tables.text_objects[6] = text;
  static const char* shown = "A read-out much wider than forty pixels";
  palette_tables.text_format_procs[6] = [](unsigned char* out) {
    out[0] = uint8_t(std::strlen(shown));
    std::memcpy(out + 1, shown, out[0]);
  };
  sync_text_readout(6, true);
  EXPECT_LT(text->name[0], std::strlen(shown));
  EXPECT_GT(text->name[0], 0);
  EXPECT_EQ(drawn_ids(), std::vector<int16_t>{4});
  shown = "";
  sync_text_readout(6, true);
  EXPECT_EQ(text->name[0], 0);
}

}  // namespace
