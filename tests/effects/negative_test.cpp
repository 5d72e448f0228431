// Negative through the effect frame: the target chosen from the selection, the undo record, the
// mask, mask editing, cancelling and running short of memory.
#include "effects/negative.h"

#include <cstdlib>
#include <vector>

#include "tests/effects/effects_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"

namespace {

// Every test starts on a document of 30 rows of 40 pixels, so pixel (x, y) is entry y × 40 + x.
class NegativeTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    document = make_flat_document(30, 40);
  }

  // A marquee is set by the header's selected flag together with its bounds.
  void select_marquee(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }
  // Friskets in drawing mode 2 select; their bounds are the mask-changed bounds.
  void select_by_friskets(const Rect& r) {
    add_rect_frisket(&document->frisket_ring, r.left, r.top, r.right, r.bottom, true);
    drawing_on_of(document) = 1;
    drawing_variant_of(document) = 0;
    mask_bounds_of(document) = r;
  }
  // Only the top byte is replaced. The colour bytes of pixel (x, y) are kept.
  void set_mask(int16_t x, int16_t y, uint8_t m) {
    const uint32_t value = (pixel(document, x, y) & 0x00FFFFFF) | uint32_t(m) << 24;
    write_pixel_row(&document->image_grid, y, x, 1, &value);
  }

  image_record* document = nullptr;
};

TEST_F(NegativeTest, AMarqueeIsInvertedWholeKeepingMaskBytesAndTwiceGivesItBack) {
  set_mask(5, 5, 255);
  const std::vector<uint32_t> before = all_pixels(document);
  // The Rect fields are top, left, bottom and right, and the bottom and right are exclusive. The
  // checks below confirm it: x = 2 is left of the area, x = 20 is right of it, and y = 12 is below
  // it.
  const Rect area{2, 3, 12, 20};
  select_marquee(area);
  negative_command();
  EXPECT_EQ(pixel(document, 5, 5), before[5 * 40 + 5] ^ 0x00FFFFFF);  // mask 255 does not protect
  EXPECT_EQ(pixel(document, 3, 2), before[2 * 40 + 3] ^ 0x00FFFFFF);
  EXPECT_EQ(pixel(document, 2, 2), before[2 * 40 + 2]);   // left of the marquee
  EXPECT_EQ(pixel(document, 20, 11), before[11 * 40 + 20]);  // right of it
  EXPECT_EQ(pixel(document, 3, 12), before[12 * 40 + 3]);    // below it
  EXPECT_TRUE(document->changed);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, negative_undo_name);

  // A second negative over the same marquee restores the pixels and adds a second record. Undoing
  // both also lands on the original.
  tick();
  negative_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 2);
  undo_last(false);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(NegativeTest, FrisketSelectionInvertsOnlyTheirBoundsAndOnlyThroughTheMask) {
  constant_noise();
  const Rect area{4, 4, 10, 10};
  select_by_friskets(area);
  // The mask is set only after the frisket selection, so these three pixels have known masks when
  // negative runs.
  set_mask(5, 5, 255);  // protected
  set_mask(6, 5, 0);    // open
  set_mask(20, 20, 0);  // open, outside the friskets' bounds
  const std::vector<uint32_t> before = all_pixels(document);
  negative_command();
  EXPECT_EQ(pixel(document, 5, 5), before[5 * 40 + 5]);
  EXPECT_EQ(pixel(document, 20, 20), before[20 * 40 + 20]);
  // Open: inverted, up to one step of the dithered mix in each colour byte.
  const uint32_t open = pixel(document, 6, 5), inverted = before[5 * 40 + 6] ^ 0x00FFFFFF;
  // The mask byte of the open pixel stays 0. Only its colour is mixed.
  EXPECT_EQ(open >> 24, 0u);
  for (int shift : {0, 8, 16})
    EXPECT_LE(std::abs(int((open >> shift) & 0xFF) - int((inverted >> shift) & 0xFF)), 1) << shift;
  // The header's bounds are left equal to the friskets' area.
  EXPECT_TRUE(document->header.bounds == area);
}

TEST_F(NegativeTest, MaskEditingInvertsTheMaskByteOnlyAndTwiceGivesItBack) {
  document->mask_editing = 1;
  set_mask(1, 1, 40);
  Rect changed{};
  // The hook is a lambda with no capture so it fits the plain function hook. It reaches the local
  // rectangle through this static pointer.
  static Rect* recorded;
  recorded = &changed;
  effect_hooks.mask_changed = [](image_record*, const Rect& r) { *recorded = r; };
  const std::vector<uint32_t> before = all_pixels(document);
  negative_command();
  // With mask editing on, (1, 1) at entry 41 keeps its colour, and its mask 40 becomes 255 − 40 =
  // 215.
  EXPECT_EQ(pixel(document, 1, 1), (before[41] & 0x00FFFFFF) | uint32_t(255 - 40) << 24);
  EXPECT_EQ(pixel(document, 7, 9), before[9 * 40 + 7] ^ 0xFF000000);
  // The hook is told the whole 30 × 40 document changed.
  EXPECT_TRUE((changed == Rect{0, 0, 30, 40}));
  tick();
  negative_command();
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(NegativeTest, AFloaterIsInvertedWholeAndAReferenceFloaterIsLeftWithoutItsCommit) {
  // The floater is 10 rows by 20 columns, so floater pixel (19, 9) is entry 9 × 20 + 19.
  image_record* floater = add_floater(&document->header, {5, 5, 15, 25}, 3);
  document->header.selected = 1;
  floating_of(document) = 1;
  document->current_item = &floater->header;
  const std::vector<uint32_t> floater_before = all_pixels(floater), document_before = all_pixels(document);

  // With reference_kind 1 negative leaves the floater as it is and records no undo.
  floater->reference_kind = 1;
  negative_command();
  EXPECT_EQ(all_pixels(floater), floater_before);
  EXPECT_EQ(undo_count(document), 0);

  // With reference_kind 0 the whole floater is inverted, the document under it is unchanged, and
  // one record is pushed.
  floater->reference_kind = 0;
  negative_command();
  EXPECT_EQ(pixel(floater, 0, 0), floater_before[0] ^ 0x00FFFFFF);
  EXPECT_EQ(pixel(floater, 19, 9), floater_before[9 * 20 + 19] ^ 0x00FFFFFF);
  EXPECT_EQ(all_pixels(document), document_before);
  EXPECT_EQ(undo_count(document), 1);
}

TEST_F(NegativeTest, CancellingLeavesTheImageAsItWasWithNoRecord) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Command-period while the rectangle is saved: the save drops its record.
  undo_neighbours.update_progress = [](int32_t, int32_t) {
    progress.cancelled = 1;
    return true;
  };
  negative_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(progress.cancelled);

  // Command-period in the row loop: the rows written are restored and the record goes.
  undo_neighbours.update_progress = [](int32_t, int32_t) { return false; };
  // The progress hook no longer cancels. The queued Command-period is met in the row loop instead,
  // and the document must not be marked changed.
  headless_push_key('.', 47, cmdKey);
  negative_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(progress.cancelled);
  EXPECT_FALSE(document->changed);
}

TEST_F(NegativeTest, NoRowBuffersReportsMessage11AndDropsTheSavedRecord) {
  const std::vector<uint32_t> before = all_pixels(document);
  // The undo save runs first while memory is plentiful. The budget is then cut to 64 bytes, below
  // the 160 bytes one row of 40 four-byte pixels needs.
  save_rect_for_undo(document, {0, 0, 30, 40}, negative_undo_name);  // the save takes its memory first
  tick();
  const Size budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 64);  // less than one row of 40 pixels
  // invert_rect_rows fails, shows message 11 and drops the record saved just before it.
  EXPECT_FALSE(invert_rect_rows(document, {0, 0, 30, 40}, false));
  heap_budget_set(budget);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0) << "no Undo step is left that changed nothing";
}

TEST_F(NegativeTest, WithoutADocumentOrOnAGroupNothingHappens) {
  image_record* saved = current_document;
  // With no current document negative must return at once. The saved pointer is put back for the
  // group case.
  current_document = nullptr;
  negative_command();
  current_document = saved;
  // A group made current while the document is floating gives no change and no undo record.
  cruiser* group = add_group(&document->header, true);
  document->header.selected = 1;
  floating_of(document) = 1;
  document->current_item = group;
  const std::vector<uint32_t> before = all_pixels(document);
  negative_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

}  // namespace
