/*
 * Checks that activation, front-to-back order, visible, structure and update regions, and drawing
 * stay consistent as windows are made, selected, hidden, reordered and disposed. Each test makes
 * windows with the fixture's make helper. It drains activate and update events with
 * take_window_events, which begins and ends every update, so each later check starts from empty
 * update regions. Rects are written top, left, bottom, right and Points vertical first, while
 * pixel takes the horizontal coordinate first. TwoWindows adds a fixed overlapping pair and drains
 * the events of their creation in SetUp.
 */
#include "tests/toolbox/windows_test_support.h"

namespace {
using Events = std::vector<window_event>;

// Two overlapping document windows: w1 behind, w2 in front. w2's frame starts at (99, 81),
// so it covers w1's content from there: (81, 99) to (140, 160) in global coordinates.
class TwoWindows : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    w1 = make("One", {40, 20, 140, 160});
    w2 = make("Two", {100, 100, 200, 260});
    // Draining here means each TwoWindows test sees only the events of its own calls.
    take_window_events();
  }
  WindowPtr w1 = nullptr;
  WindowPtr w2 = nullptr;
  // The part of w1's content that w2's structure hides; it becomes w1's update region whenever w2
  // stops covering it.
  const Rect covered = {81, 99, 140, 160};
};

TEST_F(WindowsTest, NewWindowsDeactivateTheFrontOneAndAskForTheirContent) {
  WindowPtr w1 = make("One", {40, 20, 140, 160});
  EXPECT_EQ(take_window_events(), (Events{{activateEvt, w1, true}, {updateEvt, w1, false}}));
  WindowPtr w2 = make("Two", {100, 100, 200, 260});
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w1, false}, {activateEvt, w2, true}, {updateEvt, w2, false}}));
  EXPECT_EQ(FrontWindow(), w2);
  EXPECT_FALSE(peek(w1)->hilited);
  EXPECT_TRUE(peek(w2)->hilited);
  // w1's update was taken while it was front, and a window arriving over it only covers it, so
  // nothing is added to w1's update region.
  EXPECT_TRUE(EmptyRgn(peek(w1)->updateRgn));

  // w1's visible region (local) stops where w2's frame begins: global (99, 81) is local (79, 41).
  EXPECT_FALSE(PtInRgn({41, 79}, w1->visRgn));
  EXPECT_TRUE(PtInRgn({40, 79}, w1->visRgn));
  EXPECT_TRUE(PtInRgn({41, 78}, w1->visRgn));
  EXPECT_EQ(box(w2->visRgn), (Rect{0, 0, 100, 160}));
  EXPECT_EQ(box(peek(w2)->contRgn), (Rect{100, 100, 200, 260}));
  // Worked numbers: content top 100 less 19 rows of title bar gives 81, left 100 less one frame
  // column gives 99, and bottom and right end two past the content, one for the frame and one for
  // the shadow.
  EXPECT_EQ(box(peek(w2)->strucRgn), (Rect{81, 99, 202, 262}));  // title bar, frame and shadow
}

TEST_F(WindowsTest, ActivateEventsComeBeforeQueuedEventsAndUpdatesAfter) {
  PostEvent(keyDown, 'a');
  // The window is made after the keyDown is posted, yet its activate comes out first and its
  // update last.
  WindowPtr w = make("One", {40, 20, 140, 160});
  EventRecord event;
  std::vector<EventKind> kinds;
  while (GetNextEvent(everyEvent, &event)) {
    kinds.push_back(event.what);
    if (event.what == updateEvt) {
      EXPECT_EQ(event.message, reinterpret_cast<uintptr_t>(w));
      // Beginning and ending the update is what removes it; without this, GetNextEvent would keep
      // returning the same update and the loop would not end.
      BeginUpdate(w);
      EndUpdate(w);
    }
  }
  EXPECT_EQ(kinds, (std::vector<EventKind>{activateEvt, keyDown, updateEvt}));
}

TEST_F(WindowsTest, UpdateEventsStayUntilTheUpdateIsBegun) {
  WindowPtr w = make("One", {40, 20, 140, 160});
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(activMask, &event));
  // The same update comes back twice because nothing has begun it.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(GetNextEvent(updateMask, &event));
    EXPECT_EQ(event.message, reinterpret_cast<uintptr_t>(w));
  }
  BeginUpdate(w);
  // During the update the visible region spans the whole content, 100 rows by 140 columns, since
  // all of it was invalid.
  EXPECT_EQ(box(w->visRgn), (Rect{0, 0, 100, 140}));
  EndUpdate(w);
  EXPECT_FALSE(GetNextEvent(updateMask, &event));
}

TEST_F(TwoWindows, SelectingTheBackWindowSwapsActivationAndUpdatesWhatWasCovered) {
  SelectWindow(w1);
  // Coming to the front, w1 must redraw exactly what w2 hid.
  EXPECT_EQ(update_box(w1), covered);
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w2, false}, {activateEvt, w1, true}, {updateEvt, w1, false}}));
  EXPECT_EQ(FrontWindow(), w1);
  // Now w1's structure (frame and shadow) covers w2's content from (100, 100) to (142, 162).
  EXPECT_FALSE(PtInRgn({41, 61}, w2->visRgn));
  // Local {41, 61} is global row 141, column 161, inside that structure; one row lower, row 142,
  // lies past it.
  EXPECT_TRUE(PtInRgn({42, 61}, w2->visRgn));
}

TEST_F(TwoWindows, BringToFrontRedrawsWithoutActivating) {
  // Only the order changes: there are no activate events, and the highlighting stays with w2.
  BringToFront(w1);
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, w1, false}}));
  EXPECT_EQ(FrontWindow(), w1);
  EXPECT_FALSE(peek(w1)->hilited);
  EXPECT_TRUE(peek(w2)->hilited);
}

TEST_F(TwoWindows, HidingTheActiveWindowActivatesTheNextAndShowingItBringsItBack) {
  HideWindow(w2);
  EXPECT_EQ(update_box(w1), covered);
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w2, false}, {activateEvt, w1, true}, {updateEvt, w1, false}}));
  EXPECT_EQ(FrontWindow(), w1);
  // A hidden window has no visible region at all.
  EXPECT_TRUE(EmptyRgn(w2->visRgn));

  ShowWindow(w2);
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w1, false}, {activateEvt, w2, true}, {updateEvt, w2, false}}));
  // Shown again, w2 is front and cuts w1's visible region as it did at creation.
  EXPECT_FALSE(PtInRgn({41, 79}, w1->visRgn));
}

TEST_F(TwoWindows, ShowHideLeavesActivationAlone) {
  // ShowHide hides w2 but leaves it highlighted and w1 inactive, so the only event is w1's update.
  ShowHide(w2, false);
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, w1, false}}));
  EXPECT_TRUE(peek(w2)->hilited);
  EXPECT_FALSE(peek(w1)->hilited);
}

TEST_F(TwoWindows, SendingTheActiveWindowBackActivatesTheNewFront) {
  // A nullptr behind sends w2 to the back of the list, after w1.
  SendBehind(w2, nullptr);
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w2, false}, {activateEvt, w1, true}, {updateEvt, w1, false}}));
  EXPECT_EQ(FrontWindow(), w1);
  EXPECT_EQ(peek(w1)->nextWindow, peek(w2));
}

TEST_F(TwoWindows, ClosingTheActiveWindowActivatesTheNextWithoutADeactivateForTheClosedOne) {
  PostEvent(keyDown, 'a');  // an event of the queue stays between them
  SelectWindow(w1);
  DisposeWindow(w1);  // its pending activate goes with it; w2's deactivate stays
  // take_window_events takes only activate and update kinds, so the posted keyDown stays in the
  // queue; w1 gets no event at all.
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, w2, false}, {activateEvt, w2, true}, {updateEvt, w2, false}}));
  EXPECT_EQ(FrontWindow(), w2);
  // With w1 gone, w2's visible region is its whole 100 by 160 content.
  EXPECT_EQ(box(w2->visRgn), (Rect{0, 0, 100, 160}));
}

TEST_F(TwoWindows, DisposingTheFrontWindowUncoversTheOneBehind) {
  // Disposing the active w2 posts no deactivate for it; w1 is activated and updates exactly the
  // covered part.
  DisposeWindow(w2);
  EXPECT_EQ(update_box(w1), covered);
  EXPECT_EQ(take_window_events(), (Events{{activateEvt, w1, true}, {updateEvt, w1, false}}));
  EXPECT_EQ(box(w1->visRgn), (Rect{0, 0, 100, 140}));
}

TEST_F(WindowsTest, HiddenWindowsGiveNoEventsUntilShown) {
  // Made invisible: it gives no events, and FrontWindow passes over it until it is shown.
  WindowPtr w = make("Hidden", {40, 20, 140, 160}, zoomDocProc, false);
  EXPECT_TRUE(take_window_events().empty());
  EXPECT_EQ(FrontWindow(), nullptr);
  ShowWindow(w);
  EXPECT_EQ(take_window_events(), (Events{{activateEvt, w, true}, {updateEvt, w, false}}));
}

TEST_F(WindowsTest, FloatingWindowsLookActiveAndLeaveTheDocumentActive) {
  WindowPtr doc = make("Doc", {40, 20, 140, 160});
  take_window_events();
  // A palette made in front draws itself but takes no activation: doc stays highlighted and stays
  // the front document.
  WindowPtr palette = make("Tools", {60, 200, 150, 300}, paletteZoomProc);
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, palette, false}}));
  EXPECT_EQ(FrontWindow(), palette);
  EXPECT_TRUE(peek(palette)->hilited);
  EXPECT_TRUE(peek(doc)->hilited);
  EXPECT_EQ(front_document_window(), peek(doc));
  // Content is {60, 200, 150, 300}: the frame's top is 16 rows above, and bottom and right end one
  // past the content, without the shadow a document window has.
  EXPECT_EQ(box(peek(palette)->strucRgn), (Rect{44, 199, 151, 301}));  // a 16-pixel title bar

  // A document made behind the palette takes the activation from the other document.
  WindowPtr second = make("Second", {150, 20, 200, 100}, zoomDocProc, true, palette);
  EXPECT_EQ(take_window_events(),
            (Events{{activateEvt, doc, false}, {activateEvt, second, true}, {updateEvt, second, false}}));
  EXPECT_EQ(peek(palette)->nextWindow, peek(second));
}

TEST_F(TwoWindows, InvalAndValidWorkInTheCurrentPortsLocalCoordinates) {
  // InvalRect and ValidRect work on the current port, so w2 is set first.
  SetPort(w2);
  Rect r = {10, 10, 20, 30};
  // Local {10, 10, 20, 30} shifts by w2's content origin (100, 100) to global {110, 110, 120,
  // 130}.
  InvalRect(&r);
  EXPECT_EQ(update_box(w2), (Rect{110, 110, 120, 130}));
  Rect part = {10, 10, 20, 20};
  // Validating local columns 10 to 20 leaves global columns 120 to 130 invalid.
  ValidRect(&part);
  EXPECT_EQ(update_box(w2), (Rect{110, 120, 120, 130}));
  Rect outside = {-50, -50, 5, 5};  // only what lies in the content counts
  // Clipped to the content, outside adds only {100, 100, 105, 105}, so the bounding box grows to
  // {100, 100, 120, 130}.
  InvalRect(&outside);
  EXPECT_EQ(update_box(w2), (Rect{100, 100, 120, 130}));
  RgnHandle all = NewRgn();
  RectRgn(all, &w2->portRect);
  ValidRgn(all);
  EXPECT_TRUE(EmptyRgn(peek(w2)->updateRgn));
  InvalRgn(all);
  // After a whole-content InvalRgn, the update's visible region is the full content.
  BeginUpdate(w2);
  EXPECT_EQ(box(w2->visRgn), (Rect{0, 0, 100, 160}));
  EndUpdate(w2);
  DisposeRgn(all);
}

TEST_F(TwoWindows, ClipAboveLeavesOutTheWindowsInFrontAndTheMenuBar) {
  SetPort(GetWMgrPort());
  // The clip is reset to the desktop before each ClipAbove, so each check starts from the whole
  // gray region.
  SetClip(GetGrayRgn());
  ClipAbove(w1);
  RgnHandle clip = GetWMgrPort()->clipRgn;
  // Row 50, column 50 lies in w1's content, clear of w2 and the menu bar.
  EXPECT_TRUE(PtInRgn({50, 50}, clip));
  EXPECT_FALSE(PtInRgn({120, 150}, clip));  // w2
  EXPECT_FALSE(PtInRgn({5, 50}, clip));     // the menu bar
  SetClip(GetGrayRgn());
  // Nothing lies in front of w2, so its own content stays in the clip.
  ClipAbove(w2);
  EXPECT_TRUE(PtInRgn({120, 150}, clip));
}

// A copy into a window's pixels stays in that window's visible region, whichever port is
// current: the window in front (a dialog over a document) keeps its pixels.
TEST_F(TwoWindows, CopyBitsIntoAWindowStaysInItsVisibleRegionWhicheverPortIsCurrent) {
  GWorldPtr red = nullptr;
  const Rect whole = w1->portRect;
  // A 32-bit offscreen world the size of w1's content, painted red, is the source of every copy.
  ASSERT_EQ(NewGWorld(&red, 32, &whole, nullptr, nullptr, 0), noErr);
  SetGWorld(red, nullptr);
  const RGBColor red_colour = {0xFFFF, 0, 0};
  RGBForeColor(&red_colour);
  PaintRect(&whole);
  const auto* red_bits = reinterpret_cast<const BitMap*>(*GetGWorldPixMap(red));
  // Each pass copies with a different current port: w1 itself, w2, then the Window Manager port.
  for (GrafPtr current : {w1, w2, GetWMgrPort()}) {
    SetPort(w1);
    EraseRect(&w1->portRect);
    // Sampled after the erase, these two pixels under w2 record what w2 shows there, so the copy
    // can be checked not to change them.
    const uint32_t in_front = pixel(150, 120), front_frame = pixel(99, 120);
    SetPort(current);
    // The destination is w1's bits whatever port is current, and there is no mask region, so only
    // w1's visible region can limit the copy.
    CopyBits(red_bits, &w1->portBits, &whole, &whole, srcCopy, nullptr);
    // Column 50, row 60 lies in w1's content, left of w2's frame column 99.
    EXPECT_EQ(pixel(50, 60), 0xFF0000u) << "current port " << current;  // w1's content, uncovered
    EXPECT_EQ(pixel(150, 120), in_front) << "current port " << current;  // w2's content over w1's
    EXPECT_EQ(pixel(99, 120), front_frame) << "current port " << current;
  }
  DisposeGWorld(red);
}

TEST_F(TwoWindows, PaintOneAddsTheVisibleContentToTheUpdateRegion) {
  // PaintOne over the whole desktop adds w1's visible content: the bounding box is the full
  // content, but the part under w2 is left out.
  PaintOne(w1, GetGrayRgn());
  EXPECT_EQ(update_box(w1), (Rect{40, 20, 140, 160}));
  EXPECT_FALSE(PtInRgn({120, 150}, peek(w1)->updateRgn));  // under w2
  // PaintBehind starting at w2 covers w2 and every window behind it, and the updates arrive front
  // to back.
  PaintBehind(w2, GetGrayRgn());
  EXPECT_EQ(update_box(w2), (Rect{100, 100, 200, 260}));
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, w2, false}, {updateEvt, w1, false}}));
}

TEST_F(TwoWindows, SendBehindMovingForwardLeavesTheFrameToPaintOneAndCalcVis) {
  // w3 is made front, so the list runs w3, w2, w1.
  WindowPtr w3 = make("Three", {60, 40, 120, 120});
  take_window_events();
  // Moving w1 from the back to just behind w3 puts it ahead of w2; the test then calls PaintOne
  // and CalcVis itself for w1.
  SendBehind(w1, w3);  // forward, behind the front window
  EXPECT_EQ(peek(w3)->nextWindow, peek(w1));
  PaintOne(w1, peek(w1)->strucRgn);
  CalcVis(w1);
  // Global (150, 130) lies in w1's content and in w2's, away from w3.
  EXPECT_FALSE(PtInRgn({30, 50}, w2->visRgn));
  EXPECT_TRUE(PtInRgn({90, 130}, w1->visRgn));
}

TEST_F(TwoWindows, TitlesAndReferenceValues) {
  Str255 title;
  GetWTitle(w1, title);
  // Titles are Pascal strings: byte 0 holds the length and the characters follow, hence title + 1
  // and title[0].
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "One");
  const unsigned char renamed[] = "\x07Renamed";
  SetWTitle(w1, renamed);
  GetWTitle(w1, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Renamed");
  int object = 0;
  // The reference value carries a pointer-sized value; here the address of a local, which reads
  // back unchanged.
  SetWRefCon(w1, reinterpret_cast<SRefCon>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWRefCon(w1)), &object);
  EXPECT_EQ(peek(w1)->windowKind, userKind);
}

TEST_F(TwoWindows, TheDesktopAndTheFramesAreDrawnOnTheScreen) {
  EXPECT_EQ(pixel(0, 20), black);  // the gray pattern: alternate pixels
  EXPECT_EQ(pixel(1, 20), white);
  EXPECT_EQ(pixel(0, 21), white);
  EXPECT_EQ(pixel(5, 5), white);  // the menu bar is left to the Menu Manager
  EXPECT_EQ(pixel(99, 150), black);   // w2's left frame
  EXPECT_EQ(pixel(261, 150), black);  // its shadow
  EXPECT_EQ(pixel(150, 99), black);   // the line under its title bar
  EXPECT_EQ(pixel(230, 85), black);   // a stripe of the active title bar
  EXPECT_EQ(pixel(60, 25), white);    // w1's title bar is inactive: no stripes
  EXPECT_EQ(pixel(60, 21), black);    // but framed
}

TEST_F(WindowsTest, TitlesAreCentredInTheTitleBar) {
  // Collects each column of r that has at least one black pixel, scanning down and stopping at the
  // first hit.
  auto black_columns = [](const Rect& r) {
    std::vector<int> columns;
    for (int h = r.left; h < r.right; ++h) {
      for (int v = r.top; v < r.bottom; ++v) {
        if (pixel(h, v) == black) {
          columns.push_back(h);
          break;
        }
      }
    }
    return columns;
  };
  WindowPtr w = make("Title", {60, 20, 160, 220});  // frame 19 to 221, title bar rows 41 to 59
  // Content spans columns 20 to 220, so a centred title has its middle near column 120.
  HiliteWindow(w, false);  // inactive: no stripes or boxes, only the title
  // Rows 42 to 58 and columns 20 to 219 lie inside the frame lines, so only title ink can be black
  // there.
  Rect inside_bar = {42, 20, 59, 220};
  std::vector<int> ink = black_columns(inside_bar);
  ASSERT_FALSE(ink.empty());
  // The midpoint of the first and last inked columns must fall within 2 of 120.
  EXPECT_NEAR((ink.front() + ink.back()) / 2, 120, 2);
  SetWTitle(w, reinterpret_cast<const unsigned char*>(""));
  // With no title, nothing is drawn in the bar.
  EXPECT_TRUE(black_columns(inside_bar).empty());
}

TEST_F(WindowsTest, DialogFramesLieAroundTheirContent) {
  struct frame_case {
    int16_t proc;
    Rect structure;
  } cases[] = {
      {dBoxProc, {32, 32, 108, 138}},
      {plainDBox, {39, 39, 101, 131}},
      {altDBoxProc, {39, 39, 103, 133}},
      {movableDBoxProc, {21, 39, 102, 132}},
      {noGrowDocProc, {21, 39, 102, 132}},
  };
  for (const auto& c : cases) {
    // Every case uses content {40, 40, 100, 130}. dBoxProc reaches 8 beyond it on each side,
    // plainDBox 1, and altDBoxProc 1 at top and left and 3 at bottom and right. movableDBoxProc
    // and noGrowDocProc reach 19 above for the title bar.
    WindowPtr w = make("Dialog", {40, 40, 100, 130}, c.proc);
    EXPECT_EQ(box(peek(w)->strucRgn), c.structure) << c.proc;
    // The structure's leftmost column is black at row 70, so the frame is drawn where the region
    // says.
    EXPECT_EQ(pixel(c.structure.left, 70), black) << c.proc;
    // Each window is disposed at once, so the next case is measured alone.
    DisposeWindow(w);
  }
}
}  // namespace

namespace {
TEST_F(WindowsTest, WindowsInTheCallersStorageAreClosedNotFreed) {
  WindowRecord record;
  Rect bounds = {40, 40, 100, 130};
  // The record lives on the stack.
  WindowPtr w = NewWindow(&record, &bounds, reinterpret_cast<const unsigned char*>("\x03Own"), true, documentProc,
                          in_front_of_all, false, 0);
  // NewWindow answers the record's own port, and viewing that pointer as a WindowPeek gives the
  // record itself.
  EXPECT_EQ(w, &record.port);
  EXPECT_EQ(reinterpret_cast<WindowPeek>(w), &record);
  DisposeWindow(w);
  EXPECT_EQ(FrontWindow(), nullptr);
}
}  // namespace
