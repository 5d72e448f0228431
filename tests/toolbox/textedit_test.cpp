/*
 * Exercises a TextEdit record 200 pixels wide: typing and arrow keys, line wrapping, the scrap,
 * the length limit, mouse clicks, the caret blink and update drawing. SetUp makes the window, sets
 * system font at size 12 and creates the record; the helpers read text, selection and line starts
 * straight from the record. gap() turns a character offset into a global point, so click() can aim
 * at a given place in the text.
 */
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/textedit.h"

namespace {
// A text edit record 200 pixels wide in a window whose local (0, 0) is global (40, 60).
class TextEdit : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    w = make("Doc", {60, 40, 200, 300}, noGrowDocProc);
    SetPort(w);
    TextFont(systemFont);
    TextSize(12);
    // Rects are {top, left, bottom, right}: left 10 to right 210 makes the 200-pixel width.
    Rect box = {10, 10, 100, 210};
    te = TENew(&box, &box);
    ASSERT_NE(te, nullptr);
    take_window_events();
  }
  void TearDown() override {
    TEDispose(te);
    DialogsTest::TearDown();
  }
  void set(const std::string& text) { TESetText(text.data(), int32_t(text.size()), te); }
  std::string text() const { return text_of(TEGetText(te)); }
  std::pair<int, int> selection() const { return {(**te).selStart, (**te).selEnd}; }
  // lineStarts holds 16-bit text offsets, one per line plus an entry at nLines that equals
  // teLength.
  int16_t line_start(int16_t line) const { return reinterpret_cast<int16_t*>(*(**te).lineStarts)[line]; }
  // The global point of the gap before the character.
  Point gap(int16_t offset) const {
    // 4 pixels below the record's top lands inside the first line; 60 and 40 add the window's
    // global offset, and Point is {v, h}.
    Point p = {int16_t((**te).destRect.top + 60 + 4), int16_t((**te).destRect.left + 40)};
    p.h = int16_t(p.h + TextWidth(*(**te).hText, 0, offset));
    return p;
  }
  WindowPtr w = nullptr;
  TEHandle te = nullptr;
};

TEST_F(TextEdit, KeysTypeDeleteAndMoveTheCaret) {
  set("cat");
  TESetSelect(1, 2, te);
  TEKey('u', te);
  EXPECT_EQ(text(), "cut");
  EXPECT_EQ(selection(), (std::pair{2, 2}));
  TEKey(8, te);  // Backspace
  EXPECT_EQ(text(), "ct");
  TEKey(28, te);  // left arrow
  EXPECT_EQ(selection(), (std::pair{0, 0}));
  TEKey(28, te);
  EXPECT_EQ(selection(), (std::pair{0, 0}));  // stays at the start
  TEKey(8, te);
  EXPECT_EQ(text(), "ct");
  // Three right arrows from 0 stop at the end of "ct", offset 2.
  TEKey(29, te);
  TEKey(29, te);
  TEKey(29, te);
  EXPECT_EQ(selection(), (std::pair{2, 2}));
  TEKey('\r', te);
  TEKey('x', te);
  EXPECT_EQ(text(), "ct\rx");
  EXPECT_EQ((**te).nLines, 2);
  TEKey(30, te);  // up arrow: back to the first line
  // The caret after x is at 4, column 1 of the second line, which starts at 3; column 1 of the
  // first line is offset 1.
  EXPECT_EQ(selection(), (std::pair{1, 1}));
}

TEST_F(TextEdit, LinesWrapAtTheLastBlankThatFits) {
  set("one two three four five six seven eight nine ten eleven twelve");
  ASSERT_GT((**te).nLines, 1);
  for (int16_t line = 1; line < (**te).nLines; ++line) {
    int16_t start = line_start(line);
    // Each line after the first starts just after a blank, and the line before it, up to that
    // blank, fits in 200 pixels.
    EXPECT_EQ((*(**te).hText)[start - 1], ' ') << line;
    EXPECT_LE(TextWidth(*(**te).hText, line_start(int16_t(line - 1)), int16_t(start - 1 - line_start(int16_t(line - 1)))), 200);
  }
  EXPECT_EQ(line_start((**te).nLines), (**te).teLength);
  // A word longer than the line is cut at the edge.
  set(std::string(80, 'm'));
  EXPECT_GT((**te).nLines, 1);
  set("");
  // Empty text still counts as one line.
  EXPECT_EQ((**te).nLines, 1);
}

TEST_F(TextEdit, CutCopyPasteAndInsertUseTheTextEditScrap) {
  set("hello world");
  TESetSelect(0, 6, te);
  TECut(te);
  EXPECT_EQ(text(), "world");
  // The 6 bytes are "hello " with its blank.
  EXPECT_EQ(TEGetScrapLength(), 6);
  TESetSelect(5, 5, te);
  TEKey(' ', te);
  TEPaste(te);
  EXPECT_EQ(text(), "world hello ");
  TESetSelect(0, 5, te);
  TECopy(te);
  // Offset 99 is past the end; the paste lands at the end, so the selection stops at the text's
  // length.
  TESetSelect(99, 99, te);
  TEPaste(te);
  EXPECT_EQ(text(), "world hello world");
  TESetSelect(6, 11, te);
  // Inserting 4 bytes before the selection at 6 moves it to 10..15.
  TEInsert("big ", 4, te);
  EXPECT_EQ(text(), "world big hello world");
  EXPECT_EQ(selection(), (std::pair{10, 15}));  // still "hello"
  // Deleting "hello" leaves the two blanks around it.
  TEDelete(te);
  EXPECT_EQ(text(), "world big  world");
}

TEST_F(TextEdit, TextBeyondTheLimitIsRefused) {
  std::string full(te_max_length, 'a');
  set(full + "more");
  EXPECT_EQ((**te).teLength, te_max_length);
  TEKey('b', te);
  EXPECT_EQ((**te).teLength, te_max_length);
  EXPECT_EQ(text(), full);
}

TEST_F(TextEdit, ClicksPlaceTheCaretDragsSelectAndDoubleClicksTakeAWord) {
  set("alpha beta gamma");
  TEActivate(te);
  // The press at gap 2 moves on through gaps 4 and 8, so the drag selects 2 to 8.
  click(gap(2), {gap(4), gap(8)});
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  // TEClick takes local coordinates, so the event's global point is converted first.
  GlobalToLocal(&event.where);
  TEClick(event.where, false, te);
  EXPECT_EQ(selection(), (std::pair{2, 8}));

  click(gap(12));
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  GlobalToLocal(&event.where);
  TEClick(event.where, false, te);
  EXPECT_EQ(selection(), (std::pair{12, 12}));
  // A second click at the same gap makes a double click, which selects the word around it.
  click(gap(12));
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  GlobalToLocal(&event.where);
  TEClick(event.where, false, te);
  EXPECT_EQ(selection(), (std::pair{11, 16}));  // "gamma"

  FlushEvents(everyEvent, 0);
  click(gap(3));
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  GlobalToLocal(&event.where);
  TEClick(event.where, true, te);  // Shift extends from the far end
  EXPECT_EQ(selection(), (std::pair{3, 16}));
}

TEST_F(TextEdit, TheCaretBlinksAtTheCaretTimeWhileActive) {
  set("abc");
  TEIdle(te);
  EXPECT_FALSE((**te).caretState);  // inactive
  TEActivate(te);
  EXPECT_TRUE((**te).caretState);
  // destRect's left 10 plus the window's 40 plus the width of "abc", less 1, is the caret's
  // column; row 60 + 12 lies inside the first line, whose top is at 60 + 10.
  uint32_t caret_at = 10 + 40 + TextWidth("abc", 0, 3) - 1;  // global h of the caret
  EXPECT_EQ(pixel(int(caret_at), 60 + 12), black);
  UInt32 end;
  // After half a caret time the caret is still on; after one more full caret time it is off; after
  // another it is back on.
  Delay(GetCaretTime() / 2, &end);
  TEIdle(te);
  EXPECT_TRUE((**te).caretState);
  Delay(GetCaretTime(), &end);
  TEIdle(te);
  EXPECT_FALSE((**te).caretState);
  EXPECT_EQ(pixel(int(caret_at), 60 + 12), white);
  Delay(GetCaretTime(), &end);
  TEIdle(te);
  EXPECT_TRUE((**te).caretState);
  TEDeactivate(te);
  EXPECT_FALSE((**te).caretState);
  EXPECT_EQ(pixel(int(caret_at), 60 + 12), white);
}

TEST_F(TextEdit, UpdateDrawsTheTextAndKeepsTheHighlight) {
  set("Hi");
  TEActivate(te);
  TESetSelect(0, 2, te);
  Rect view = (**te).viewRect;
  TEUpdate(&view, te);
  EXPECT_TRUE((**te).caretState);
  // The selected text is inverted: white ink on black at the line's top left.
  EXPECT_EQ(pixel(40 + 10, 60 + 10), black);
  TEDeactivate(te);
  // Deactivating takes the highlight away, so the same pixel turns white.
  EXPECT_EQ(pixel(40 + 10, 60 + 10), white);
}
}  // namespace
