// The effect preview box over a small document: where its window starts and how far it may be
// dragged, the padding, the grey while busy, the mask shown in grey, and a floater composited
// over its document.
#include "tests/shell/effect_preview_fixture.h"

namespace {
class EffectPreview : public EffectPreviewTest {
 protected:
  EffectPreview() : EffectPreviewTest(64) {}
  static uint32_t shown(int16_t h, int16_t v) {
    screen_buffer& s = the_screen();
    return s.pixels[v * (s.row_bytes / 4) + h] & 0xFFFFFF;
  }

  // Runs an effect that changes nothing, as a dialog runs its effect.
  static void show_unchanged() {
    uint32_t* row = preview_source_row();
    int16_t rows = 0;
    for (; rows < 10; ++rows) row += pad_preview_row(row, preview.row_width);
    fill_preview_source(row, rows);
  }

  const Rect box_ = {10, 10, 50, 60};  // 40 high, 50 wide
};

TEST_F(EffectPreview, ASmallAreaSitsAtTheTopLeftWithWhiteBeyond) {
  Rect area = {4, 8, 24, 38};  // 20 high, 30 wide
  ASSERT_TRUE(begin_preview(dialog_, document_, &area, &box_));
  EXPECT_EQ(preview.offset_h, 0);
  EXPECT_EQ(preview.offset_v, 0);
  show_unchanged();
  EXPECT_EQ(result_at(0, 0), pixel(document_, 8, 4));
  EXPECT_EQ(result_at(29, 9), pixel(document_, 37, 13));
  EXPECT_EQ(result_at(30, 0), preview_padding);  // right of the area
  EXPECT_EQ(result_at(0, 10), preview_padding);  // below the rows the effect did
  EXPECT_EQ(result_at(0, 39), preview_padding);
}

TEST_F(EffectPreview, TheWindowStartsInTheMiddleAndIsDraggedNoFurtherThanTheArea) {
  Rect area = {0, 0, 1000, 1000};
  ASSERT_TRUE(begin_preview(dialog_, document_, &area, &box_));
  EXPECT_EQ(preview.offset_h, 500 - 25);
  EXPECT_EQ(preview.offset_v, 500 - 20);
  image_record* image;
  Rect shown_rect;
  preview.offset_h = preview.offset_v = 5000;
  preview_source_rect(&image, &shown_rect);
  EXPECT_EQ(image, document_);
  EXPECT_EQ(shown_rect.right, 1000);
  EXPECT_EQ(shown_rect.bottom, 1000);
  EXPECT_EQ(preview.offset_h, 950);
  preview.offset_h = -30;
  preview_source_rect(&image, &shown_rect);
  EXPECT_EQ(shown_rect.left, 0);
}

TEST_F(EffectPreview, TheBoxIsGreyWhileBusyOrWithoutAPicture) {
  Rect area = {0, 0, 64, 64};
  ASSERT_TRUE(begin_preview(dialog_, document_, &area, &box_));
  show_unchanged();
  draw_preview();
  Point corner = {box_.top, box_.left};
  SetPort(dialog_);
  LocalToGlobal(&corner);
  EXPECT_EQ(shown(corner.h, corner.v), result_at(0, 0) & 0xFFFFFF);
  preview.busy = 1;
  draw_preview();
  EXPECT_EQ(shown(corner.h, corner.v), preview_busy_grey);
  dispose_preview();
  ASSERT_TRUE(begin_preview(dialog_, nullptr, &area, &box_));
  EXPECT_EQ(preview.result_map, nullptr);
  draw_preview();
  EXPECT_EQ(shown(corner.h + 49, corner.v + 39), preview_busy_grey);
}

TEST_F(EffectPreview, WhileTheMaskIsEditedItShowsInGrey) {
  document_->mask_editing = 1;
  Rect area = {0, 0, 64, 64};
  ASSERT_TRUE(begin_preview(dialog_, document_, &area, &box_));
  show_unchanged();
  Rect rect;
  image_record* image;
  preview_source_rect(&image, &rect);
  uint32_t m = pixel(document_, rect.left, rect.top) >> 24;
  EXPECT_EQ(result_at(0, 0), m << 16 | m << 8 | m);
}

TEST_F(EffectPreview, AFloaterIsShownOverItsDocument) {
  image_record* floater = add(&document_->header, make_floater({8, 8, 40, 40}, 7));  // 32 x 32 at (8, 8)
  ASSERT_NE(floater, nullptr);
  Rect area = {0, 0, 32, 32};  // the floater's own coordinates
  ASSERT_TRUE(begin_preview(dialog_, floater, &area, &box_));
  show_unchanged();
  // The box's window: the whole floater (it is smaller than the box), composited over the
  // document, so its pixels are the floater's own where it is opaque.
  EXPECT_EQ(result_at(0, 0) & 0xFFFFFF, pixel(floater, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(result_at(31, 9) & 0xFFFFFF, pixel(floater, 31, 9) & 0xFFFFFF);
}
}  // namespace
