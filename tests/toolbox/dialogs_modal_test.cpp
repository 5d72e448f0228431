/*
 * Drives ModalDialog on a ten-item dialog built from an item list written in the resource form.
 * Input is pushed before each wait. A filter claims the fiftieth null event with -99, so a wait
 * that gets no answer still ends. The swatch user item draws through a procedure stored in its
 * handle and counts its draws. Tests read items back through GetDialogItem and the helpers below,
 * and check clicks, keys, text editing, hiding, the record's layout, items past the end, ParamText
 * and damaged lists.
 */
#include "tests/toolbox/dialogs_fixture.h"

namespace {
// Item numbers in list order from 1, as GetDialogItem and ModalDialog count them; hidden_pict, the
// tenth, is also the number of items.
enum : int16_t { ok = 1, cancel, name, bold, one, two, swatch, label, note, hidden_pict };

// Ends a modal loop that waits without input, so that a test that goes wrong cannot hang.
int idle_events = 0;
// Every real event and the first 49 null events go on to ModalDialog. The count only grows, so a
// second wait in one test needs idle_events set back to 0 first.
Boolean guard(DialogPtr, EventRecord* event, int16_t* item) {
  if (event->what != nullEvent) return false;
  if (++idle_events < 50) return false;
  *item = -99;
  return true;
}

int swatch_draws = 0;
// Paints the item's box in the current port and counts the call, so a test can see that an update
// reached the user item.
void draw_swatch(DialogPtr dialog, int16_t item) {
  ++swatch_draws;
  Handle h;
  Rect box;
  int16_t kind;
  GetDialogItem(dialog, item, &kind, &h, &box);
  PaintRect(&box);
}

// A dialog whose local (0, 0) is global (40, 60).
class ModalDialogs : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // Rectangles are local to the dialog. The label's ^0 is filled by ParamText, and the last item
    // names picture 999, which this test never adds.
    items = handle_of(ditl_bytes({
        {ctrlItem + btnCtrl, {120, 200, 140, 260}, "OK"},
        {ctrlItem + btnCtrl, {120, 120, 140, 180}, "Cancel"},
        {editText, {10, 90, 26, 250}, "abc"},
        {ctrlItem + chkCtrl, {35, 10, 51, 100}, "Bold"},
        {ctrlItem + radCtrl, {55, 10, 71, 100}, "One"},
        {ctrlItem + radCtrl, {75, 10, 91, 100}, "Two"},
        {userItem, {100, 10, 116, 26}, ""},
        {statText | itemDisable, {10, 10, 26, 85}, "Name ^0:"},
        {editText, {40, 150, 56, 250}, ""},
        {picItem, {90, 150, 100, 160}, id_data(999)},
    }));
    Rect bounds = {60, 40, 220, 320};
    // bounds is {top 60, left 40, bottom 220, right 320}, so local (0, 0) is global (h 40, v 60).
    // The test keeps the items handle and disposes it itself in TearDown.
    dialog = NewDialog(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\0"), true, dBoxProc, in_front_of_all,
                       false, 0, items);
    ASSERT_NE(dialog, nullptr);
    Handle h;
    Rect box;
    int16_t kind;
    GetDialogItem(dialog, swatch, &kind, &h, &box);
    // A user item's handle holds its drawing procedure, so draw_swatch is stored there, with the
    // kind and box kept as read.
    SetDialogItem(dialog, swatch, kind, reinterpret_cast<Handle>(draw_swatch), &box);
    // Both counters start at zero once the dialog exists, so what is counted afterwards belongs to
    // the test body.
    idle_events = swatch_draws = 0;
  }
  void TearDown() override {
    DisposeHandle(items);
    DialogsTest::TearDown();
  }
  // Takes local h, v and gives a global Point, which is {v, h}: at(20, 43) is {103, 60}.
  static Point at(int16_t h, int16_t v) { return {int16_t(v + 60), int16_t(h + 40)}; }
  // One pass of ModalDialog. It returns the item answered, or -99 from the filter when 50 idle
  // events pass with no answer.
  int16_t modal(ModalFilterProcPtr filter = guard) {
    int16_t item = 0;
    ModalDialog(filter, &item);
    return item;
  }
  Handle item_handle(int16_t item) {
    Handle h = nullptr;
    int16_t kind;
    Rect box;
    GetDialogItem(dialog, item, &kind, &h, &box);
    return h;
  }
  // A Str255 is a length byte followed by the text, so the text starts one byte in and runs
  // text[0] bytes.
  std::string item_text(int16_t item) {
    Str255 text;
    GetDialogItemText(item_handle(item), text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
  ControlHandle control(int16_t item) { return reinterpret_cast<ControlHandle>(item_handle(item)); }
  Handle items = nullptr;
  DialogPtr dialog = nullptr;
};

TEST_F(ModalDialogs, ItemsAnswerClicksKeysReturnAndEscape) {
  // Local h 20, v 43 lies in the check box's box {35, 10, 51, 100}.
  click(at(20, 43));  // the check box
  EXPECT_EQ(modal(), bold);
  SetControlValue(control(bold), 1);

  type("xy");  // replaces the whole first field, selected at the start
  // Each key taken is answered with the edit field, so the two keys need two passes.
  EXPECT_EQ(modal(), name);
  EXPECT_EQ(modal(), name);
  EXPECT_EQ(item_text(name), "xy");

  // Local (20, 83) lies in radio Two's box {75, 10, 91, 100}.
  click(at(20, 83));
  EXPECT_EQ(modal(), two);
  key('\t');
  key('z');
  EXPECT_EQ(modal(), note);  // Tab went to the next field
  EXPECT_EQ(item_text(note), "z");
  EXPECT_EQ(item_text(name), "xy");

  // Local (30, 15) is inside the disabled label's box {10, 10, 26, 85}. The click gives no answer,
  // so the next pass reads the Return and answers OK.
  click(at(30, 15));  // the disabled label answers nothing
  key('\r', 36);
  EXPECT_EQ(modal(), ok);
  key(3, 76);  // Enter
  EXPECT_EQ(modal(), ok);
  key(27, 0x35);  // Escape
  EXPECT_EQ(modal(), cancel);
  // Command-period answers Cancel, like Escape.
  key('.', 47, cmdKey);
  EXPECT_EQ(modal(), cancel);
  // Local h 150, v 130 lies in Cancel's box {120, 120, 140, 180}.
  click(at(150, 130));
  EXPECT_EQ(modal(), cancel);
  // The value the test set after the first answer survives all the later keys and clicks.
  EXPECT_EQ(GetControlValue(control(bold)), 1);
}

TEST_F(ModalDialogs, ClicksOutsideTheDialogAndCommandKeysAreIgnored) {
  // Global v 230, h 5 is outside the dialog's bounds. With the Command key it brings no answer, so
  // the guard's -99 ends the wait.
  click({230, 5});
  key('x', 7, cmdKey);
  EXPECT_EQ(modal(), -99);
  EXPECT_EQ(item_text(name), "abc");
  EXPECT_GT(swatch_draws, 0);  // the update, once the keys were taken, drew the user item
  // Global (40 + 12, 60 + 102) is local (12, 102), inside the swatch box {100, 10, 116, 26}, which
  // draw_swatch painted.
  EXPECT_EQ(pixel(40 + 12, 60 + 102), black);
}

// Answers 90 for a 'q' key-down before ModalDialog handles it. Every other event goes to guard, so
// the wait still ends.
Boolean q_is_ninety(DialogPtr, EventRecord* event, int16_t* item) {
  if (event->what == keyDown && (event->message & charCodeMask) == 'q') {
    *item = 90;
    return true;
  }
  return guard(nullptr, event, item);
}

TEST_F(ModalDialogs, TheFilterSeesEventsFirst) {
  key('q');
  EXPECT_EQ(modal(q_is_ninety), 90);
  // The 'q' taken by the filter never reached the edit field.
  EXPECT_EQ(item_text(name), "abc");
}

TEST_F(ModalDialogs, ItemTextsAreSetSelectedAndHidden) {
  SetDialogItemText(item_handle(name), reinterpret_cast<ConstStr255Param>("\5hello"));
  EXPECT_EQ(item_text(name), "hello");
  // Selects from offset 1 to 3, "el", so typing EL replaces it and "hello" becomes "hELlo".
  SelectDialogItemText(dialog, name, 1, 3);
  type("EL");
  EXPECT_EQ(modal(), name);
  EXPECT_EQ(modal(), name);
  EXPECT_EQ(item_text(name), "hELlo");

  // A selection in note makes it the edit field; editField holds the index from 0, hence note - 1.
  SelectDialogItemText(dialog, note, 0, 32767);
  EXPECT_EQ(reinterpret_cast<DialogPeek>(dialog)->editField, note - 1);
  // Hiding moves the item's box right by hidden_item_offset and makes its control invisible;
  // ShowDialogItem moves the box back.
  HideDialogItem(dialog, ok);
  Rect box;
  int16_t kind;
  Handle h;
  GetDialogItem(dialog, ok, &kind, &h, &box);
  EXPECT_EQ(box.left, 200 + hidden_item_offset);
  EXPECT_FALSE((**control(ok)).contrlVis);
  // Local (230, 130) is inside OK's usual box {120, 200, 140, 260}, which is now empty.
  click(at(230, 130));
  EXPECT_EQ(modal(), -99);  // nothing there now
  ShowDialogItem(dialog, ok);
  GetDialogItem(dialog, ok, &kind, &h, &box);
  EXPECT_EQ(box.left, 200);
  // The first wait used up the guard's count, so it is reset to give the second wait its full 50
  // idle events.
  idle_events = 0;
  click(at(230, 130));
  EXPECT_EQ(modal(), ok);
}

TEST_F(ModalDialogs, TheRecordHoldsTheItemListAndTheEditField) {
  DialogPeek d = reinterpret_cast<DialogPeek>(dialog);
  EXPECT_EQ(d->window.windowKind, dialogKind);
  EXPECT_EQ(CountDITL(dialog), hidden_pict);
  EXPECT_EQ(d->editField, name - 1);
  EXPECT_EQ((**d->textH).hText, item_handle(name));
  int16_t last;
  // The list's first two bytes hold the item count less one, 9 here.
  std::memcpy(&last, *d->items, sizeof last);
  EXPECT_EQ(last, hidden_pict - 1);
  // The first item's header: handle, rectangle, type, length.
  Handle first;
  std::memcpy(&first, *d->items + 2, sizeof first);
  EXPECT_EQ(first, item_handle(ok));
  // The type byte follows the 2-byte count, the handle and the rectangle.
  EXPECT_EQ(uint8_t((*d->items)[2 + sizeof(Handle) + sizeof(Rect)]), ctrlItem + btnCtrl);
  int16_t kind;
  Handle h;
  Rect box;
  GetDialogItem(dialog, label, &kind, &h, &box);
  EXPECT_EQ(kind, statText | itemDisable);
}

// Code that asks for more items than a damaged resource file's item list holds gets none, and
// the calls on items and controls take none as nothing to do.
TEST_F(ModalDialogs, AnItemBeyondTheListIsNoneAndCallsOnNoneDoNothing) {
  int16_t kind = 7;
  Handle h = item_handle(ok);
  Rect box = {1, 2, 3, 4};
  // Asks for one item past the end. Kind, handle and box, each first set to something else, come
  // back as 0, null and an empty rectangle.
  GetDialogItem(dialog, int16_t(CountDITL(dialog) + 1), &kind, &h, &box);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(box, Rect{});
  Str255 text = "\3old";
  // Text read through the null handle comes back with its length byte cleared.
  GetDialogItemText(h, text);
  EXPECT_EQ(text[0], 0);
  SetDialogItemText(h, text);
  const auto none = reinterpret_cast<ControlHandle>(h);
  SetControlValue(none, 1);
  HiliteControl(none, control_inactive);
  EXPECT_EQ(GetControlValue(none), 0);
  EXPECT_EQ(GetControlReference(none), 0);
}

TEST_F(ModalDialogs, ParamTextFillsTheStaticTexts) {
  // Sets ^0 to "Bob" for static texts drawn afterwards.
  ParamText(reinterpret_cast<ConstStr255Param>("\3Bob"), nullptr, nullptr, nullptr);
  Rect r = {10, 10, 26, 85};
  GrafPtr saved;
  GetPort(&saved);
  // The dialog is made the port so the label's box can be erased before DrawDialog redraws it.
  SetPort(dialog);
  EraseRect(&r);
  DrawDialog(dialog);
  // "Name Bob:" is wider than "Name :", so ink reaches further right.
  int16_t right_most = 0;
  // Scans the label's box in global pixels, keeping the furthest local column that has black.
  for (int h = 10; h < 85; ++h)
    for (int v = 10; v < 26; ++v)
      if (pixel(40 + h, 60 + v) == black) right_most = int16_t(std::max<int>(right_most, h));
  Str255 plain = "\6Name :";
  // StringWidth measures in the current port, which is still the dialog.
  EXPECT_GT(right_most, 10 + StringWidth(plain));
  SetPort(saved);
}

TEST_F(ModalDialogs, DamagedItemListsMakeNoDialog) {
  Rect bounds = {60, 40, 220, 320};
  std::string good = ditl_bytes({{ctrlItem + btnCtrl, {1, 2, 3, 4}, "OK"}});
  // One byte, too short for the count; the last byte cut off; a count field of all ones; and a
  // count of 5, meaning six items, with only one item's bytes after it.
  for (const std::string& data : {good.substr(0, 1), good.substr(0, good.size() - 1), std::string("\xFF\xFF", 2),
                                  std::string("\0\5", 2) + good.substr(2)}) {
    Handle h = handle_of(data);
    EXPECT_EQ(NewDialog(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\0"), true, dBoxProc,
                        in_front_of_all, false, 0, h),
              nullptr);
    DisposeHandle(h);
  }
}
}  // namespace
