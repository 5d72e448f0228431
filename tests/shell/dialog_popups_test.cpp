// Dialog pop-ups in a dialog of the headless screen: fitting the box to its menu, the text it
// shows, choosing with the mouse, the disabled state and whose menu is released.
#include "shell/dialog_popups.h"

#include <vector>

#include "shell/ui_font.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/host/script.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

namespace {
const unsigned char units_items[] = "\x1bpixels;inches;centimetres;%";

class DialogPopups : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // Item 1: a wide box; item 2: its title; item 3: an arrow-sized box.
    Rect bounds = {40, 20, 160, 300};
    dialog_ = NewDialog(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x05Units"), true, 0,
                        in_front_of_all, false, 0,
                        handle_of(ditl_bytes({{userItem, {10, 100, 34, 160}, ""},
                                              {statText, {14, 20, 30, 95}, "Units:"},
                                              {userItem, {50, 100, 66, 116}, ""}})));
    ASSERT_NE(dialog_, nullptr);
    init_dialog_popups(dialog_);
    menu_ = NewMenu(300, reinterpret_cast<const unsigned char*>("\x05Units"));
    AppendMenu(menu_, units_items);
  }
  void TearDown() override {
    dispose_dialog_popups(dialog_);
    DisposeDialog(dialog_);
    DisposeMenu(menu_);
    menus_reset();
    DialogsTest::TearDown();
  }

  void install(dialog_popup* popup, int16_t item, int16_t label, int16_t* value) {
    install_dialog_popup(popup, dialog_, 0, item, label, -1, menu_, value, nullptr, true);
  }

  // Presses at the content point, moves to the other and releases there, tracking the pop-up.
  bool choose(dialog_popup* popup, Point press, Point release) {
    std::vector<script_command> commands;
    script_error error;
    std::string script = "down \"Units\" " + std::to_string(press.h) + " " + std::to_string(press.v) +
                         "\nmove \"Units\" " + std::to_string(release.h) + " " + std::to_string(release.v) +
                         "\nup \"Units\" " + std::to_string(release.h) + " " + std::to_string(release.v) + "\n";
    EXPECT_TRUE(parse_script(script, &commands, &error)) << error.reason;
    headless_run_script(commands, "popup");
    EventRecord event = {};
    for (int i = 0; i < 1000 && event.what != mouseDown; ++i) {
      if (!WaitNextEvent(everyEvent, &event, 30, nullptr)) continue;
      if (event.what == updateEvt) {  // the script goes on once nothing is pending
        auto window = reinterpret_cast<WindowPtr>(event.message);
        BeginUpdate(window);
        EndUpdate(window);
      }
    }
    EXPECT_EQ(event.what, mouseDown);
    return track_dialog_popup(popup);
  }

  DialogPtr dialog_ = nullptr;
  MenuHandle menu_ = nullptr;
  // Listed on the dialog until TearDown disposes of them.
  dialog_popup popup;
  dialog_popup owned;
};

TEST_F(DialogPopups, TheBoxIsFittedToItsMenuWithinTheDialog) {
  int16_t value = 1;
  install(&popup, 1, 2, &value);
  draw_dialog_popup(&popup);
  CalcMenuSize(menu_);
  EXPECT_EQ(popup.popup_rect.right, 100 + (**menu_).menuWidth + 2);
  Rect box;
  int16_t kind;
  Handle handle;
  GetDialogItem(dialog_, 1, &kind, &handle, &box);
  EXPECT_EQ(box.right, popup.popup_rect.right);
  EXPECT_EQ(reinterpret_cast<UserItemProcPtr>(handle), &dialog_popup_item_proc);

  // A box near the dialog's right edge stops 4 short of the edge.
  popup.popup_rect = {10, 240, 34, 260};
  draw_dialog_popup(&popup);
  EXPECT_EQ(popup.popup_rect.right, 280 - 4);
}

TEST_F(DialogPopups, ChoosingAnotherItemMovesTheCheckAndTheSameItemChangesNothing) {
  int16_t value = 1;
  install(&popup, 1, 2, &value);
  draw_dialog_popup(&popup);
  auto mark_of = [&](int16_t item) {
    int16_t mark;
    GetItemMark(menu_, item, &mark);
    return mark;
  };
  EXPECT_EQ(mark_of(1), checkMark);
  // The menu opens with item 1 over the box's top; item 3 lies two items lower.
  EXPECT_TRUE(choose(&popup, {20, 120}, {20 + 2 * 16 + 4, 120}));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(mark_of(1), noMark);
  EXPECT_EQ(mark_of(3), checkMark);
  EXPECT_FALSE(choose(&popup, {20, 120}, {20 + 4, 120}));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(choose(&popup, {20, 120}, {200, 10}));  // released outside the menu
  EXPECT_EQ(value, 3);

  disable_dialog_popup(&popup);
  EXPECT_FALSE(track_dialog_popup(&popup));
}

TEST_F(DialogPopups, ANarrowBoxOpensItsMenuBesideItAndLeavesTheMarks) {
  int16_t value = 2;
  install(&popup, 3, -1, &value);
  // The menu's item 2 is put at the right of the box (116 + 1), at its top.
  EXPECT_TRUE(choose(&popup, {56, 108}, {56 + 16 + 4, 130}));
  EXPECT_EQ(value, 3);
  int16_t mark;
  GetItemMark(menu_, 2, &mark);
  EXPECT_EQ(mark, checkMark);
}

// The box as drawn: a wide box shows its item centred, a long item cut with an ellipsis from 5
// pixels in; a disabled box shows no text.
TEST_F(DialogPopups, TheTextIsCentredOrCutAndADisabledBoxShowsNone) {
  int16_t value = 1;
  install(&popup, 1, 2, &value);
  popup.popup_rect = {10, 100, 34, 200};
  auto ink_columns = [&] {
    std::vector<int> columns;
    screen_buffer& s = the_screen();
    Point corner = {0, 0};
    SetPort(dialog_);
    LocalToGlobal(&corner);
    for (int x = popup.popup_rect.left + 1; x < popup.popup_rect.right - 2; ++x)
      for (int y = popup.popup_rect.top + 2; y < popup.popup_rect.bottom - 3; ++y)
        if ((s.pixels[(corner.v + y) * (s.row_bytes / 4) + corner.h + x] & 0xFFFFFF) == 0) {
          columns.push_back(x);
          break;
        }
    return columns;
  };
  draw_dialog_popup_body(&popup);
  std::vector<int> ink = ink_columns();
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR((ink.front() + ink.back()) / 2.0, 150.0, 2.0);

  value = 3;  // "centimetres" is wider than 40 - 8
  popup.popup_rect = {10, 100, 34, 140};
  draw_dialog_popup_body(&popup);
  ink = ink_columns();
  ASSERT_FALSE(ink.empty());
  EXPECT_EQ(ink.front(), 105);
  EXPECT_LE(ink.back(), 140 - 3);

  disable_dialog_popup(&popup);
  draw_dialog_popup_body(&popup);
  EXPECT_TRUE(ink_columns().empty());
}

TEST_F(DialogPopups, OnlyTheDialogsOwnMenusAreReleased) {
  int16_t value = 1;
  install(&popup, 1, -1, &value);
  MenuHandle own = NewMenu(302, reinterpret_cast<const unsigned char*>("\x04Kind"));
  install_dialog_popup(&owned, dialog_, 0, 3, -1, 302, own, &value, nullptr, false);
  EXPECT_EQ(GetMenuHandle(302), own);
  dispose_dialog_popups(dialog_);
  EXPECT_EQ(GetWRefCon(dialog_), 0);
  EXPECT_EQ(GetMenuHandle(302), nullptr);
  EXPECT_EQ(CountMenuItems(menu_), 4);  // the handed-in menu is alive
}

// A damaged resource file's menu may store another id than the one it was put in under: the
// menu still leaves the menu list when its pop-up goes, so the list never holds a freed menu.
TEST_F(DialogPopups, AMenuWhoseStoredIdDiffersStillLeavesTheMenuList) {
  int16_t value = 1;
  MenuHandle own = NewMenu(303, reinterpret_cast<const unsigned char*>("\x04Kind"));
  install_dialog_popup(&owned, dialog_, 0, 3, -1, 302, own, &value, nullptr, false);
  EXPECT_EQ(GetMenuHandle(303), own);
  dispose_dialog_popups(dialog_);
  EXPECT_EQ(GetMenuHandle(303), nullptr);
}
}  // namespace
