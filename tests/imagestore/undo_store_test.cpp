// The undo store: tiles saved once and exchanged, the shared pool of records, the levels, and
// the saves that a cancel or a small pool must not spoil.
#include "tests/imagestore/undo_fixture.h"

namespace {

TEST_F(UndoTest, ATileChangeIsUndoneAndRedoneAndUntouchedTilesStay) {
  // 240 high and 360 wide gives 2 rows by 3 columns of tiles.
  ASSERT_NE(make_document(240, 360), nullptr);
  const uint32_t before = pixel(document_, 10, 10);
  // painted keeps the pixel's mask byte and flips all colour bits.
  const uint32_t painted = (before & 0xFF00'0000u) ^ 0x00AB'CDEFu;
  ASSERT_TRUE(begin_image_undo(document_, false, 40));
  paint(document_, 10, 10, painted);
  // The second paint finds the tile already saved, so undo returns to before rather than to the
  // first paint.
  paint(document_, 10, 10, painted ^ 0x0011'1111u);  // the tile is saved once: the first copy counts
  const uint32_t elsewhere = 0x1234'5678u;
  // This write skips save_tile_for_undo. Neither undo nor redo touches that tile, because only
  // saved tiles are exchanged.
  write_pixel_row(&document_->image_grid, 200, 300, 1, &elsewhere);  // never saved

  undo_last(false);
  EXPECT_EQ(pixel(document_, 10, 10), before);
  EXPECT_EQ(pixel(document_, 300, 200), elsewhere);
  EXPECT_EQ(undo_count(document_), 0);
  EXPECT_EQ(redo_count(document_), 1);

  redo_last();
  // Undo moved the final live tile into the record, so redo brings back the second paint, not the
  // first.
  EXPECT_EQ(pixel(document_, 10, 10), painted ^ 0x0011'1111u);
  EXPECT_EQ(pixel(document_, 300, 200), elsewhere);
  EXPECT_EQ(undo_count(document_), 1);
  EXPECT_EQ(redo_count(document_), 0);
}

TEST_F(UndoTest, ColourRecordsKeepThePresentMaskAndMaskRecordsOnlyTheMask) {
  ASSERT_NE(make_document(120, 120), nullptr);
  const uint32_t before = pixel(document_, 5, 5);
  const uint32_t painted = ~before;
  for (const bool mask_only : {false, true}) {
    // Refilling the pattern each pass makes the pixel equal before again.
    fill_pattern(document_, 0);
    ASSERT_TRUE(begin_image_undo(document_, mask_only, 40));
    paint(document_, 5, 5, painted);
    undo_last(false);
    // A colour record brings back only the colour and leaves the painted mask byte. A mask-only
    // record brings back only the mask byte.
    const uint32_t expected = mask_only ? (before & 0xFF00'0000u) | (painted & 0x00FF'FFFFu)
                                        : (painted & 0xFF00'0000u) | (before & 0x00FF'FFFFu);
    EXPECT_EQ(pixel(document_, 5, 5), expected) << "mask_only " << mask_only;
  }
}

// The fault: the copy went into the current document's newest record, whatever tile changed.
TEST_F(UndoTest, ATileOfAnotherDocumentIsSavedIntoThatDocumentsRecord) {
  ASSERT_NE(make_document(120, 120), nullptr);
  image_record* other = make_other_document(120, 120);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(begin_image_undo(document_, false, 40));
  // tick makes other's record newer than document_'s.
  tick();
  ASSERT_TRUE(begin_image_undo(other, false, 41));
  const uint32_t mine = pixel(document_, 1, 1);
  const uint32_t theirs = pixel(other, 1, 1);
  // paint saves into other's record, even though document_ is the current document.
  paint(other, 1, 1, theirs ^ 0x00FF'FFFFu);

  current_document = other;
  undo_last(false);
  EXPECT_EQ(pixel(other, 1, 1), theirs);
  current_document = document_;
  // document_'s own record is still whole, so its undo works after other's.
  undo_last(false);
  EXPECT_EQ(pixel(document_, 1, 1), mine);
}

TEST_F(UndoTest, ASaveWithoutARecordIsReportedAndSavesNothing) {
  ASSERT_NE(make_document(120, 120), nullptr);
  // With no record begun, the save is reported and nothing is kept, but the write itself still
  // happens.
  paint(document_, 0, 0, 1);
  EXPECT_TRUE(diagnosed("UndoCode: undo stack empty"));
  EXPECT_EQ(pixel(document_, 0, 0), 1u);
}

TEST_F(UndoTest, FiveLevelsAreSharedByTwoDocumentsAndTheOldestIsRecycled) {
  ASSERT_NE(make_document(120, 120), nullptr);
  image_record* other = make_other_document(120, 120);
  for (int i = 0; i < 3; ++i) {
    // Each record gets a later stamp through tick, so the oldest one is clear when the shared five
    // levels run out.
    ASSERT_TRUE(begin_undo(document_, undo_resolution, int16_t(10 + i)));
    tick();
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(begin_undo(other, undo_resolution, int16_t(20 + i)));
    tick();
  }
  // Six records into five levels recycle the oldest, document_'s menu id 10, leaving it with 12
  // and 11.
  EXPECT_EQ(undo_count(document_), 2);
  EXPECT_EQ(undo_count(other), 3);
  // The survivors are the newer two, newest first.
  EXPECT_EQ(newest_undo_record(document_)->menu_name_id, 12);
  EXPECT_EQ(undo_record_of(document_->undo_ring.next->next)->menu_name_id, 11);
}

TEST_F(UndoTest, LevelsOutOfRangeChangeNothingAndFewerLevelsDropRecords) {
  ASSERT_NE(make_document(120, 120), nullptr);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(begin_undo(document_, undo_resolution, 1));
    tick();
  }
  // 0 and 33 are both refused, so the levels stay at 5.
  set_undo_levels(0);
  set_undo_levels(33);
  EXPECT_EQ(undo_levels(), 5);
  EXPECT_EQ(undo_count(document_), 5);
  // Lowering to 2 drops the older records at once.
  set_undo_levels(2);
  EXPECT_EQ(undo_levels(), 2);
  EXPECT_EQ(undo_count(document_), 2);
  set_undo_levels(32);
  // Forty records at 32 levels never keep more than 32.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(begin_undo(document_, undo_resolution, 1));
  EXPECT_EQ(undo_count(document_), 32);
}

TEST_F(UndoTest, BeginningARecordEmptiesRedoAndDiscardLeavesRedoAlone) {
  ASSERT_NE(make_document(120, 120), nullptr);
  ASSERT_TRUE(begin_undo(document_, undo_resolution, 1));
  ASSERT_TRUE(begin_undo(document_, undo_resolution, 2));
  undo_last(false);
  EXPECT_EQ(redo_count(document_), 1);
  // true discards the newest undo record without moving it to redo, so the redo record stays.
  undo_last(true);
  EXPECT_EQ(undo_count(document_), 0);
  EXPECT_EQ(redo_count(document_), 1);
  // Beginning any record empties redo.
  ASSERT_TRUE(begin_undo(document_, undo_resolution, 3));
  EXPECT_EQ(redo_count(document_), 0);
}

TEST_F(UndoTest, ASavedRectangleIsRestoredAndACancelledSaveLeavesTheRing) {
  ASSERT_NE(make_document(240, 240), nullptr);
  ASSERT_TRUE(begin_undo(document_, undo_resolution, 1));
  undo_record* earlier = newest_undo_record(document_);

  cancel_at_step = 3;
  // The progress hook cancels on its third step. The partial record goes, leaving earlier newest
  // and the count at 1.
  save_rect_for_undo(document_, {0, 0, 240, 240}, 40);
  EXPECT_EQ(newest_undo_record(document_), earlier);
  EXPECT_EQ(undo_count(document_), 1);

  cancel_at_step = 0;
  const uint32_t corner = pixel(document_, 239, 239);
  // The rectangle runs past the image, and the part inside it, from 100,100, is saved.
  save_rect_for_undo(document_, {100, 100, 300, 300}, 40);
  fill_image_rect(document_, {0, 0, 240, 240}, 0, false, false);
  undo_last(false);
  EXPECT_EQ(pixel(document_, 239, 239), corner);
  // Pixel (0,0) was outside the saved rectangle, so the fill's zero colour stays after undo.
  EXPECT_EQ(pixel(document_, 0, 0) & 0x00FF'FFFFu, 0u) << "outside the saved rectangle nothing comes back";
}

TEST_F(UndoTest, TheSmallestPoolsStillCopyARectangle) {
  for (const int32_t buffers : {8, 9}) {
    // Eight and nine buffers are the pools under test. The 240 by 240 document has four 120-pixel
    // tiles.
    start_pool(buffers);
    ASSERT_NE(make_document(240, 240), nullptr);
    const uint32_t corner = pixel(document_, 239, 0);
    save_rect_for_undo(document_, {0, 0, 240, 240}, 40);
    ASSERT_EQ(undo_count(document_), 1);
    EXPECT_EQ(progress_steps, 8) << buffers << " buffers: two steps for each of four tiles";
    fill_image_rect(document_, {0, 0, 240, 240}, 0, false, false);
    undo_last(false);
    EXPECT_EQ(pixel(document_, 239, 0), corner) << buffers << " buffers";
    dispose_image_record(document_);
    document_ = nullptr;
    progress_steps = 0;
  }
}

TEST_F(UndoTest, TheOldestRecordIsPurgedButNotOneBeingBuilt) {
  ASSERT_NE(make_document(120, 120), nullptr);
  // With no records there is nothing to purge.
  EXPECT_FALSE(purge_oldest_undo());
  ASSERT_TRUE(begin_image_undo(document_, false, 40));
  newest_undo_record(document_)->building = 1;
  tick();
  // A record being built is never purged.
  EXPECT_FALSE(purge_oldest_undo());
  newest_undo_record(document_)->building = 0;
  EXPECT_TRUE(purge_oldest_undo());
  EXPECT_EQ(undo_count(document_), 0);
}

TEST_F(UndoTest, TrimmingKeepsOnlyTheSavedShadowTiles) {
  ASSERT_NE(make_document(240, 360), nullptr);
  ASSERT_TRUE(begin_image_undo(document_, false, 40));
  undo_record* first = newest_undo_record(document_);
  // The first shadow starts with all six tiles of the 2 by 3 grid.
  EXPECT_EQ(count_grid_tiles(&first->first_shadow), 6);
  // Painting (130,130) saves tile row 1, column 1.
  paint(document_, 130, 130, 0);
  // Beginning the next record trims the first shadow to its one saved tile. count_undo_tiles then
  // reports 1 and sets counted.
  ASSERT_TRUE(begin_undo(document_, undo_resolution, 1));
  EXPECT_EQ(count_grid_tiles(&first->first_shadow), 1);
  bool counted = false;
  EXPECT_EQ(count_undo_tiles(document_, &first->first_shadow, &counted), 1);
  EXPECT_TRUE(counted);
}

TEST_F(UndoTest, UngroupingRecordsNameTheirStepsOtherwise) {
  undo_record record{};
  record.menu_name_id = 31;
  EXPECT_EQ(undo_menu_name_item(&record, false), 31);
  // With flags[1] set, id 31 is named 11 for one argument and 7 for the other, while id 40 passes
  // through unchanged.
  record.flags[1] = 1;
  EXPECT_EQ(undo_menu_name_item(&record, false), 11);
  EXPECT_EQ(undo_menu_name_item(&record, true), 7);
  record.menu_name_id = 40;
  EXPECT_EQ(undo_menu_name_item(&record, true), 40);
}

}  // namespace
