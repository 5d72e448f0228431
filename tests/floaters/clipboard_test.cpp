/*
 * Tests Copy, Cut, Paste, Paste in place and Clear on a 60 x 80 flat document, and the import of a
 * picture from the system scrap. Each test starts from a reset scrap and a document whose paper
 * colour and view centre are fixed, so paste positions and cleared pixels can be worked out by
 * hand. A copy lands in clipboard_floater, and paste puts it into the document as the current
 * item; undo_last reverses a cut or a paste. TearDown discards the clipboard and the scrap count,
 * so no test sees another's clipboard.
 */
#include "floaters/clipboard.h"

#include "floaters/selection_changes.h"
#include "shell/messages.h"
#include "tests/floaters/floaters_fixture.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/scrap.h"

namespace {

// The test document's paper colour; Cut and Clear leave it in the low 24 bits of the pixels they
// clear.
constexpr uint32_t clipboard_paper = 0x00102030;

class ClipboardTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    scrap_reset();
    document = make_flat_document(60, 80);
    document->paper_colour = clipboard_paper;
    // The view shows the image point (40.5, 30.25) at its middle.
    document->image_center[0] = (40 << 16) + 32768;
    document->image_center[1] = (30 << 16) + 16384;
    constant_noise();
  }
  void TearDown() override {
    // The clipboard is discarded and last_scrap_count zeroed before the scrap is reset, so the
    // next test's import check starts from nothing.
    discard_clipboard();
    last_scrap_count = 0;
    scrap_reset();
    FloatersTest::TearDown();
  }

  void select_rect(const Rect& r) {
    // The marquee is the document's own header, selected with bounds r given as top, left, bottom,
    // right.
    document->header.selected = 1;
    document->header.bounds = r;
  }
  int16_t items() { return ring_count(&document->header.children); }

  image_record* document = nullptr;
};

TEST_F(ClipboardTest, CopyOfAMarqueePastesCentredOnTheViewOnTopAndUndoTakesItOut) {
  // This floater exists first, so the paste raises the item count from 1 to 2 and "on top" is
  // checked against a real item.
  add_floater(&document->header, {0, 0, 5, 5}, 9);
  select_rect({10, 20, 30, 50});
  ASSERT_TRUE(copy_command());
  ASSERT_NE(clipboard_floater, nullptr);
  EXPECT_EQ(image_of(clipboard_floater)->height, 20);
  // The copy is 20 rows by 30 columns, and its pixels equal that marquee's pixels in the document.
  EXPECT_EQ(pixels_of(image_of(clipboard_floater), {0, 0, 20, 30}), pixels_of(document, {10, 20, 30, 50}));
  EXPECT_EQ(clipboard_owned, 1);

  clear_selection(document);
  // Mode 0 centres the paste on the view.
  ASSERT_EQ(paste_command(0, 0, 0), 1);
  cruiser* pasted = document->current_item;
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted, cruiser_of(document->header.children.prev)) << "on top of every item";
  EXPECT_TRUE(pasted->selected && floating_of(document) && document->header.selected);
  // Centre (41, 30) less half of 30 x 20.
  EXPECT_EQ(pasted->bounds, (Rect{20, 26, 40, 56}));
  EXPECT_EQ(document->header.bounds, pasted->bounds);
  EXPECT_EQ(items(), 2);

  // Undo takes the pasted item out and leaves no current item.
  undo_last(false);
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(document->current_item, nullptr);
}

TEST_F(ClipboardTest, PasteInPlaceKeepsThePlaceItWasCopiedFrom) {
  select_rect({3, 4, 13, 24});
  ASSERT_TRUE(copy_command());
  paste_in_place_command();
  ASSERT_NE(document->current_item, nullptr);
  EXPECT_EQ(document->current_item->bounds, (Rect{3, 4, 13, 24}));
  // The paste-in-place flag is back to 0 once the paste is done.
  EXPECT_EQ(paste_in_place, 0);
  ASSERT_EQ(paste_command(1, 7, 8), 1);
  // The point is column 7, row 8, so the 10-row, 20-column copy spans 8 to 18 and 7 to 27.
  EXPECT_EQ(document->current_item->bounds, (Rect{8, 7, 18, 27})) << "at a point: its top-left there";
}

TEST_F(ClipboardTest, ConsecutiveCopiesCountOnTheDocumentsCounter) {
  select_rect({0, 0, 4, 4});
  ASSERT_TRUE(copy_command());
  ASSERT_TRUE(copy_command());
  // Each copy adds one to the document's counter, so two copies give 2.
  EXPECT_EQ(document->clipboard_counter, 2);
}

TEST_F(ClipboardTest, AFloatingGroupIsCopiedWholeAndMakesNoNewImage) {
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 5, 5}, 1);
  add_floater(group, {5, 5, 9, 9}, 2);
  group_bounds(group);
  make_selection_current(document, group, false, false);
  ASSERT_TRUE(copy_command());
  // The group is copied with both of its floaters, and a group cannot be pasted as a new image.
  ASSERT_EQ(clipboard_contents(), 2);
  EXPECT_EQ(ring_count(&clipboard_floater->children), 2);
  EXPECT_FALSE(paste_into_new_image());
}

TEST_F(ClipboardTest, CutOfAMarqueeLeavesPaperAndUndoBringsThePixelsBack) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_rect({2, 2, 12, 12});
  cut_command();
  // Every cut pixel takes the paper colour; the mask byte is not compared.
  for (uint32_t p : pixels_of(document, {2, 2, 12, 12})) ASSERT_EQ(p & 0xFFFFFF, clipboard_paper);
  EXPECT_FALSE(document->header.selected);
  ASSERT_NE(clipboard_floater, nullptr);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(ClipboardTest, CutOfAFloaterTakesItOutWithUndo) {
  image_record* floater = add_floater(&document->header, {5, 5, 15, 15}, 4);
  make_selection_current(document, &floater->header, false, false);
  cut_command();
  EXPECT_EQ(items(), 0);
  ASSERT_NE(clipboard_floater, nullptr);
  // The clipboard holds a copy of the floater, so undo can put the original back.
  EXPECT_NE(clipboard_floater, &floater->header) << "the clipboard holds a copy";
  undo_last(false);
  EXPECT_EQ(items(), 1);
}

TEST_F(ClipboardTest, ACutWhoseCopyFailedErasesNothing) {
  // Friskets select, but none is active: Copy finds nothing to copy.
  add_rect_frisket(&document->frisket_ring, 5, 5, 20, 20, false);
  // With nothing copied, Cut must erase nothing and leave no undo record.
  drawing_on_of(document) = 1;
  const std::vector<uint32_t> before = all_pixels(document);
  cut_command();
  EXPECT_EQ(clipboard_floater, nullptr);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(newest_undo_record(document), nullptr);
}

TEST_F(ClipboardTest, PasteNeedsAFloaterNotRawScrapData) {
  // Raw bytes on the clipboard handle, with no floater behind them.
  clipboard_scrap_handle = NewHandle(8);
  EXPECT_EQ(paste_command(0, 0, 0), 0);
  EXPECT_EQ(items(), 0);
}

TEST_F(ClipboardTest, ClearOfAFloaterFillsItsColourAndKeepsItsMask) {
  image_record* floater = add_floater(&document->header, {0, 0, 6, 6}, 3);
  // The pixel's mask byte 0x80 must survive the clear while its colour becomes the paper's.
  write_pixel_row(&floater->image_grid, 0, 0, 1, std::vector<uint32_t>{0x80AABBCC}.data());
  make_selection_current(document, &floater->header, false, false);
  clear_command();
  EXPECT_EQ(pixel(floater, 0, 0), 0x80000000 | clipboard_paper);
  EXPECT_EQ(pixel(floater, 3, 3) & 0xFFFFFF, clipboard_paper);
  EXPECT_EQ(items(), 1);
}

TEST_F(ClipboardTest, PictureSizesTheImportTakes) {
  struct size_case {
    int32_t height, width;
    bool taken;
  };
  // Edge cases: 4000 x 4000 is taken but one more row is refused, while 32767 x 2 is taken.
  const size_case cases[] = {{1, 500, false}, {2, 2, true},       {4000, 4000, true},
                             {4001, 4000, false}, {2, 40000, false}, {32767, 2, true}};
  for (const size_case& c : cases)
    EXPECT_EQ(picture_size_importable(c.height, c.width), c.taken) << c.height << " x " << c.width;
}

// A picture of a rectangle painted black on the scrap, as something outside would put it.
void put_picture_on_scrap(const Rect& frame) {
  // Drawing that nothing would show is not recorded: an off-screen port of its own shows the
  // whole frame (and takes the drawing that goes with the recording).
  CGrafPtr saved_port = nullptr;
  GDHandle saved_device = nullptr;
  GetGWorld(&saved_port, &saved_device);
  GWorldPtr recording = nullptr;
  // A 32-bit off-screen world the size of the frame, so every bit of the drawing is shown and
  // recorded.
  ASSERT_EQ(NewGWorld(&recording, 32, &frame, nullptr, nullptr, 0), noErr);
  SetGWorld(recording, nullptr);
  ClipRect(&frame);
  PicHandle picture = OpenPicture(&frame);
  Rect inner = {int16_t(frame.top + 2), int16_t(frame.left + 2), int16_t(frame.top + 4), int16_t(frame.left + 4)};
  Pattern black;
  // A pattern with every bit set fills black.
  for (uint8_t& row : black.pat) row = 0xFF;
  FillRect(&inner, &black);
  ClosePicture();
  ZeroScrap();
  // The handle is locked so that *picture stays in place while PutScrap copies from it.
  HLock(reinterpret_cast<Handle>(picture));
  PutScrap(int32_t(GetHandleSize(reinterpret_cast<Handle>(picture))), four_cc("PICT"), *picture);
  KillPicture(picture);
  // The saved port is restored before the recording world is disposed of, so the current port
  // never points at freed memory.
  SetGWorld(saved_port, saved_device);
  DisposeGWorld(recording);
}

TEST_F(ClipboardTest, APictureOnTheScrapBecomesTheClipboardFloater) {
  GrafPtr port = nullptr;
  GetPort(&port);
  put_picture_on_scrap({0, 0, 6, 8});
  // The test's port is back in place before the import runs.
  SetPort(port);
  check_scrap_changed();
  ASSERT_NE(clipboard_floater, nullptr);
  image_record* picture = image_of(clipboard_floater);
  EXPECT_EQ(picture->height, 6);
  EXPECT_EQ(picture->width, 8);
  EXPECT_EQ(clipboard_floater->bounds, (Rect{0, 0, 6, 8}));
  EXPECT_EQ(pixel(picture, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(picture, 2, 2) & 0xFFFFFF, 0u);
  // A picture from outside is not marked as owned, and last_scrap_count records the scrap's count
  // so the same scrap is not imported twice.
  EXPECT_EQ(clipboard_owned, 0);
  EXPECT_EQ(last_scrap_count, InfoScrap()->scrapCount);
  SetPort(port);
}

TEST_F(ClipboardTest, TheProgramsOwnCopyIsNotImportedBack) {
  select_rect({0, 0, 4, 4});
  ASSERT_TRUE(copy_command());
  cruiser* copied = clipboard_floater;
  check_scrap_changed();
  // After a Copy, check_scrap_changed keeps the copied floater rather than replacing it with an
  // import.
  EXPECT_EQ(clipboard_floater, copied);
}

}  // namespace
