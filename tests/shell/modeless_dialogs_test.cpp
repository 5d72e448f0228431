// The item dispatch of modeless dialogs: clicks in edit fields, disabled items, and Tab.
#include "shell/modeless_dialogs.h"

#include "tests/toolbox/dialogs_fixture.h"

namespace {
class ModelessDialogs : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    Rect bounds = {40, 20, 160, 300};
    // "\x04Grid" is a Pascal title of length 4. Items are: 1 an edit field, 2 a disabled edit
    // field, 3 static text, 4 an edit field.
    dialog_ = NewDialog(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x04Grid"), true, 0,
                        in_front_of_all, false, 0,
                        handle_of(ditl_bytes({{editText, {10, 10, 26, 80}, "12"},
                                              {editText + itemDisable, {40, 10, 56, 80}, "34"},
                                              {statText, {70, 10, 86, 200}, "Spacing"},
                                              {editText, {10, 100, 26, 180}, "56"}})));
    ASSERT_NE(dialog_, nullptr);
    SetPort(dialog_);
  }
  DialogPeek record() const { return reinterpret_cast<DialogPeek>(dialog_); }
  // Sends one event through the dispatcher, records the reported item in hit_ and returns whether
  // the dialog took the event.
  bool send(EventKind what, Point where, uint32_t message = 0) {
    EventRecord event = {what, message, TickCount(), where, 0};
    int16_t item = 0;
    bool taken = modeless_dialog_select(&event, dialog_, &item);
    hit_ = item;
    return taken;
  }
  // Reads the selection range from the dialog's active TextEdit record.
  std::pair<int, int> selection() const { return {(**record()->textH).selStart, (**record()->textH).selEnd}; }

  DialogPtr dialog_ = nullptr;
  int16_t hit_ = 0;
};

TEST_F(ModelessDialogs, ClicksActivateEditFieldsAndDisabledItemsAreNotHit) {
  // 18, 120 lies in item 4's rectangle 10, 100, 26, 180; editField counts from zero, so item 4
  // shows as 3.
  EXPECT_TRUE(send(mouseDown, {18, 120}));
  EXPECT_EQ(hit_, 4);
  EXPECT_EQ(record()->editField, 3);
  // Item 2 is disabled: the click is not taken and the active field stays on item 4.
  EXPECT_FALSE(send(mouseDown, {48, 20}));  // the disabled field
  EXPECT_EQ(record()->editField, 3);
  EXPECT_TRUE(send(mouseDown, {78, 20}));  // static text counts as hit
  EXPECT_EQ(hit_, 3);
  // This point is outside every item, so the event is not taken.
  EXPECT_FALSE(send(mouseDown, {100, 250}));
}

TEST_F(ModelessDialogs, TabMovesToTheNextEnabledFieldAndSelectsItsText) {
  send(mouseDown, {18, 20});
  EXPECT_TRUE(send(keyDown, {0, 0}, '\t'));
  EXPECT_EQ(record()->editField, 3);
  // Tab selects the whole text "56" of the new field, from 0 to 2.
  EXPECT_EQ(selection(), std::make_pair(0, 2));
  EXPECT_TRUE(send(keyDown, {0, 0}, '\t'));  // past the disabled field, around to the first
  EXPECT_EQ(record()->editField, 0);
  // Typing replaces the selected "12" of item 1, leaving "7".
  EXPECT_TRUE(send(keyDown, {0, 0}, '7'));
  Handle text;
  int16_t kind;
  Rect box;
  GetDialogItem(dialog_, 1, &kind, &text, &box);
  Str255 typed;
  GetDialogItemText(text, typed);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(typed + 1), typed[0]), "7");
}

TEST_F(ModelessDialogs, TabWithOneFieldSelectsItsTextAgain) {
  // With item 4 hidden, item 1 is the only enabled edit field, so Tab comes back to it and selects
  // its text again.
  HideDialogItem(dialog_, 4);
  send(mouseDown, {18, 20});
  EXPECT_TRUE(send(keyDown, {0, 0}, '\t'));
  EXPECT_EQ(record()->editField, 0);
  EXPECT_EQ(selection(), std::make_pair(0, 2));
}
}  // namespace
