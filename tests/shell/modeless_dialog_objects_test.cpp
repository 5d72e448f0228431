// Window objects of modeless dialogs (class 32): drawing, clicks on items, Command-click, and
// the pop-ups found through the object.
#include <vector>

#include "shell/dialog_popups.h"
#include "shell/main_loop/window_objects.h"
#include "tests/toolbox/dialogs_fixture.h"

namespace {
// At namespace scope so that the item_hit lambda, which has no captures, can record into it.
std::vector<int16_t> items_hit;

class ModelessDialogObjects : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ASSERT_TRUE(make_window_object_ring());
    items_hit.clear();
  }
  void TearDown() override {
    // Each object is detached before its dialog is disposed, so no object is left referring to a
    // disposed window.
    for (auto& [object, dialog] : made_) {
      object->detach(object.get());
      DisposeDialog(dialog);
    }
    made_.clear();
    dispose_window_object_ring();
    DialogsTest::TearDown();
  }
  // A modeless dialog at the bounds with a button and an edit field; pop-ups listed on it before
  // its object takes the reference value.
  modeless_dialog_object* make_dialog(Rect bounds, dialog_popup* popup = nullptr) {
    const unsigned char no_title[] = {1, 'd'};
    Handle items = handle_of(ditl_bytes({{ctrlItem + btnCtrl, {10, 10, 30, 70}, "Apply"},
                                         {userItem, {40, 10, 60, 150}, ""},
                                         {editText, {70, 10, 86, 150}, "12"}}));
    DialogPtr dialog = NewDialog(nullptr, &bounds, no_title, true, noGrowDocProc, in_front_of_all, false, 0, items);
    DisposeHandle(items);
    if (popup) {
      init_dialog_popups(dialog);
      // Static so the pointer handed to the pop-up outlives this call. The entries string holds
      // two items separated by ';'.
      static int16_t chosen = 1;
      static const unsigned char title[] = {5, 'S', 'i', 'z', 'e', 's'};
      static const unsigned char entries[] = {8, 'S', 'm', 'a', 'l', 'l', ';', 'B', 'g'};
      MenuHandle menu = NewMenu(300, title);
      AppendMenu(menu, entries);
      // The pop-up is installed on item 2, the user item, before the object is attached, as the
      // doc comment above requires.
      install_dialog_popup(popup, dialog, 0, 2, -1, -1, menu, &chosen, draw_modeless_dialog_popup, false);
    }
    auto object = std::make_unique<modeless_dialog_object>();
    init_class(object.get(), modeless_dialog_class);
    object->item_hit = [](window_object*, int16_t item, EventRecord*) { items_hit.push_back(item); };
    // Attaching stores the object as the window's reference value, which the pop-up test reads
    // back.
    object->attach(object.get(), dialog);
    made_.emplace_back(std::move(object), dialog);
    return made_.back().first.get();
  }
  // The point is in the dialog's local coordinates, vertical first.
  static EventRecord local_click(int16_t v, int16_t h, EventModifiers modifiers = 0) {
    EventRecord event = {};
    event.what = mouseDown;
    event.where = {v, h};
    event.modifiers = modifiers;
    return event;
  }

  std::vector<std::pair<std::unique_ptr<modeless_dialog_object>, DialogPtr>> made_;
};

TEST_F(ModelessDialogObjects, AClickOnAnItemReachesItemHit) {
  modeless_dialog_object* object = make_dialog({40, 20, 140, 200});
  SetPort(object->window);
  // For the dialog at 40, 20, the global point 60, 50 is local 20, 30, inside the button's 10, 10,
  // 30, 70, so the release counts as a hit.
  push(host_input_kind::mouse_up, Point{60, 50});  // released over the button: a hit
  EventRecord click = local_click(20, 30);
  object->click(object, &click);
  EXPECT_EQ(items_hit, std::vector<int16_t>{1});
  // Local row 95 lies below the edit field's bottom at 86, so no item is hit and the list stays
  // unchanged.
  click = local_click(95, 60);  // below every item
  object->click(object, &click);
  EXPECT_EQ(items_hit, std::vector<int16_t>{1});
}

TEST_F(ModelessDialogObjects, CommandClickOnlyBringsTheDialogForward) {
  modeless_dialog_object* first = make_dialog({40, 20, 140, 200});
  modeless_dialog_object* second = make_dialog({60, 40, 160, 220});
  modeless_dialog_object* third = make_dialog({80, 60, 180, 240});
  // A Command-click on the back dialog reaches no item; it only changes the front window and the
  // ring order checked below.
  EventRecord click = local_click(20, 30, cmdKey);
  third->click(third, &click);
  EXPECT_TRUE(items_hit.empty());
  EXPECT_EQ(FrontWindow(), third->window);
  EXPECT_EQ(window_object_ring->next, first);
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(third->next, second);
}

TEST_F(ModelessDialogObjects, UpdateDrawsTheItemsAndPopUpsAreFoundThroughTheObject) {
  dialog_popup popup = {};
  modeless_dialog_object* object = make_dialog({40, 20, 140, 200}, &popup);
  EXPECT_EQ(GetWRefCon(object->window), reinterpret_cast<SRefCon>(object));
  const int16_t wide_right = popup.popup_rect.right;
  EventRecord update = {};
  object->update(object, &update);
  screen_buffer& s = the_screen();
  const int stride = s.row_bytes / 4;
  // Pixels are 4 bytes, so the stride is row_bytes / 4. The button's top edge at local 10, 40
  // falls at global row 50 and column 60, and is drawn black.
  EXPECT_EQ(s.pixels[(40 + 10) * stride + 20 + 40] & 0xFFFFFF, 0u);  // the button's top edge
  // Drawing fits the pop-up box to its menu, so its right edge moves in from the wider value read
  // before the update.
  EXPECT_LT(popup.popup_rect.right, wide_right);  // the box was drawn, fitted to its menu
  // The test made the menu itself, so it disposes it here.
  DisposeMenu(popup.menu);
}
}  // namespace
