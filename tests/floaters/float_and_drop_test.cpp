/*
 * Checks floating a selection out of the canvas and dropping floaters back onto it, on a 40 by 60
 * document with a fixed paper colour. Floating a marquee or the active friskets makes a floater
 * that becomes the document's current item. A cut leaves paper where the pixels came from; a copy
 * leaves the canvas as it was. Dropping composites the selected or all floaters back, closed
 * groups member by member, and removes them. Undo reverses each step, and failures from undo being
 * off or no heap leave pixels, items and the undo store as they were.
 */
#include "floaters/drop_floaters.h"
#include "floaters/float_command.h"
#include "floaters/float_selection.h"
#include "masks/frisket_state.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

// Paper colour in the low three bytes; the top byte of a pixel is its mask, where 0 means wholly
// inside.
constexpr uint32_t paper = 0x00F0E0D0;

class FloatAndDropTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(40, 60);
    document->paper_colour = paper;
    constant_noise();
  }

  // A marquee over r.
  void select_rect(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }
  image_record* current_floater() { return image_of(document->current_item); }
  // Counts only the top level of the layer ring: members inside a group are not included.
  int16_t items() { return ring_count(&document->header.children); }

  image_record* document = nullptr;
};

TEST_F(FloatAndDropTest, FloatingAMarqueeLeavesPaperAndDroppingPutsThePixelsBack) {
  const std::vector<uint32_t> before = all_pixels(document);
  const Rect r = {5, 10, 25, 30};
  select_rect(r);
  // With no floater current the command floats the marquee; false asks for a cut rather than a
  // copy.
  float_or_drop_command(false);

  image_record* floater = current_floater();
  ASSERT_NE(floater, nullptr);
  EXPECT_EQ(floater->header.bounds, r);
  EXPECT_TRUE(floater->header.selected && floating_of(document));
  EXPECT_EQ(floater->opacity, 65535);
  // The mask is in the floater's own coordinates: the 20 by 20 marquee with its top left at row 5,
  // column 10 becomes {0, 0, 20, 20}.
  EXPECT_EQ(mask_bounds_of(floater), (Rect{0, 0, 20, 20}));
  for (uint32_t p : all_pixels(floater)) ASSERT_EQ(p >> 24, 0u);  // wholly inside
  for (uint32_t p : pixels_of(document, r)) ASSERT_EQ(p & 0xFFFFFF, paper);
  EXPECT_EQ(newest_undo_record(document)->kind, undo_float_filled);

  float_or_drop_command(false);  // the floating selection drops
  EXPECT_EQ(items(), 0);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(document->current_item, nullptr);
  EXPECT_FALSE(document->header.selected);
}

TEST_F(FloatAndDropTest, UndoOfFloatAndDropRestoresEachStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_rect({0, 0, 10, 10});
  ASSERT_TRUE(float_selection(document, true, false));
  image_record* floater = current_floater();
  // Moving the floater makes the dropped pixels land away from where they were cut, so the two
  // undo steps below give different canvases.
  floater->header.bounds = {20, 30, 30, 40};  // moved
  const std::vector<uint32_t> floated = all_pixels(document);
  drop_selected_floaters(document);
  EXPECT_EQ(items(), 0);
  EXPECT_NE(all_pixels(document), floated);

  // Each undo_last reverses one step: first the drop, which brings the floater back over the
  // floated canvas, then the float itself.
  undo_last(false);
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(all_pixels(document), floated);
  undo_last(false);
  EXPECT_EQ(items(), 0);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(FloatAndDropTest, ACopyLeavesTheCanvasAsItWas) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_rect({0, 0, 10, 10});
  float_or_drop_command(true);
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(newest_undo_record(document)->kind, undo_float);
  undo_last(false);
  EXPECT_EQ(items(), 0);
}

TEST_F(FloatAndDropTest, FailuresLeaveTheDocumentAsItWas) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_rect({0, 0, 10, 10});
  // With undo off the float is refused, message 249 is reported once, and no floater is left
  // behind.
  document->undo_off = 1;
  EXPECT_FALSE(float_selection(document, true, false));
  EXPECT_EQ(items(), 0);
  EXPECT_EQ(document->current_item, nullptr);
  EXPECT_EQ(messages, (std::vector<int16_t>{249}));
  EXPECT_EQ(all_pixels(document), before);

  document->undo_off = 0;
  ASSERT_TRUE(float_selection(document, true, true));
  const std::vector<uint32_t> floated = all_pixels(document);
  messages.clear();
  document->undo_off = 1;
  drop_selected_floaters(document);
  EXPECT_EQ(messages, (std::vector<int16_t>{249}));
  EXPECT_EQ(items(), 1);

  // No memory for the undo entries: nothing is dropped.
  document->undo_off = 0;
  messages.clear();
  const int16_t records = undo_count(document);
  const Size budget = heap_budget();
  // A budget equal to current use makes the next allocation fail, so the drop's undo entries
  // cannot be made. Message 11 is then the only report, and the document stays exactly as floated.
  heap_budget_set(heap_bytes_in_use());
  drop_selected_floaters(document);
  heap_budget_set(budget);
  EXPECT_EQ(messages, (std::vector<int16_t>{11}));
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(undo_count(document), records);
  EXPECT_EQ(all_pixels(document), floated);
}

TEST_F(FloatAndDropTest, AFloaterOffTheImageIsRemovedWithoutTouchingTheCanvas) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Bounds {50, 70, 60, 80} lie wholly below and to the right of the 40 by 60 canvas, so the drop
  // only unlinks the floater.
  add_floater(&document->header, {50, 70, 60, 80}, 3)->header.selected = 1;
  drop_selected_floaters(document);
  EXPECT_EQ(items(), 0);
  EXPECT_EQ(all_pixels(document), before);

  // Half outside: only the overlap changes.
  image_record* half = add_floater(&document->header, {35, 55, 45, 65}, 4);
  mask_on_of(half) = 0;  // the whole floater shows
  half->header.selected = 1;
  drop_selected_floaters(document);
  const std::vector<uint32_t> after = all_pixels(document);
  // The floater's origin is row 35, column 55, so only rows 35 to 39 and columns 55 to 59 overlap
  // the canvas. There the canvas takes the floater pixel at (x - 55, y - 35).
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 60; ++x) {
      const size_t i = size_t(y) * 60 + size_t(x);
      if (y >= 35 && x >= 55)
        EXPECT_EQ(after[i] & 0xFFFFFF, pixel(half, int16_t(x - 55), int16_t(y - 35)) & 0xFFFFFF);
      else
        EXPECT_EQ(after[i], before[i]);
    }
}

TEST_F(FloatAndDropTest, DropWithMaskTakesTheMoreInsideMask) {
  std::vector<uint32_t> row(60);
  for (int16_t y = 0; y < 40; ++y) {
    // Mask byte 200 on top of a fixed colour.
    for (uint32_t& p : row) p = 0xC8000000 | 0x123456;  // mask 200
    write_pixel_row(&document->image_grid, y, 0, 60, row.data());
  }
  // Without drop_with_mask the canvas keeps its mask 200 under the floater. With it, the canvas
  // takes the floater's mask 0, the more inside of the two, and its mask counts as edited.
  for (uint8_t with_mask : {0, 1}) {
    drop_with_mask = with_mask;
    image_record* floater = add_floater(&document->header, {0, 0, 4, 4}, 5);
    for (int16_t y = 0; y < 4; ++y) {
      for (int16_t x = 0; x < 4; ++x) row[size_t(x)] = pixel(floater, x, y) & 0xFFFFFF;  // mask 0
      write_pixel_row(&floater->image_grid, y, 0, 4, row.data());
    }
    floater->header.selected = 1;
    drop_selected_floaters(document);
    EXPECT_EQ(pixel(document, 1, 1) >> 24, with_mask ? 0u : 200u);
    EXPECT_EQ(mask_edited_of(document), with_mask);
  }
  EXPECT_EQ(mask_bounds_of(document), (Rect{0, 0, 4, 4}));
}

TEST_F(FloatAndDropTest, DropAllEmptiesTheRingAndOneUndoBringsEverythingBack) {
  const std::vector<uint32_t> before = all_pixels(document);
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 5, 5}, 1);
  add_floater(group, {2, 2, 8, 8}, 2);
  add_floater(&document->header, {10, 10, 20, 20}, 3);
  // Drops the top-level floater and both of the group's members as a single undoable step.
  drop_all_floaters(document);
  EXPECT_EQ(items(), 0);
  EXPECT_NE(all_pixels(document), before);
  undo_last(false);
  EXPECT_EQ(items(), 2);
  EXPECT_EQ(ring_count(&group->children), 2);
  // Undo puts the group back at the bottom of the ring, where it was added first.
  EXPECT_EQ(document->header.children.next, &group->links);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(FloatAndDropTest, AClosedGroupDropsMemberByMemberBottomToTop) {
  cruiser* group = add_group(&document->header, false);
  image_record* bottom = add_floater(group, {0, 0, 10, 10}, 1);
  image_record* top = add_floater(group, {5, 5, 15, 15}, 2);
  mask_on_of(bottom) = mask_on_of(top) = 0;  // whole floaters show
  group->selected = 1;
  group->bounds = {0, 0, 15, 15};
  drop_selected_floaters(document);
  EXPECT_EQ(items(), 0);
  // Canvas pixel (2, 2) lies only under bottom. Pixel (7, 7) lies under both, and top, dropped
  // later, wins there; it is top's (2, 2) because top starts at (5, 5).
  EXPECT_EQ(pixel(document, 2, 2) & 0xFFFFFF, pixel(bottom, 2, 2) & 0xFFFFFF);
  EXPECT_EQ(pixel(document, 7, 7) & 0xFFFFFF, pixel(top, 2, 2) & 0xFFFFFF);
}

TEST_F(FloatAndDropTest, FloatingFrisketsTakesTheCanvasMaskAndASharedFeather) {
  std::vector<uint32_t> row(60);
  for (int16_t y = 0; y < 40; ++y) {
    // The mask byte rises with the column as x * 4, so column 11 has mask 44.
    for (int16_t x = 0; x < 60; ++x) row[size_t(x)] = (uint32_t(x * 4) << 24) | 0x404040;
    write_pixel_row(&document->image_grid, y, 0, 60, row.data());
  }
  // The hook's margin becomes the floater's maximum_feather and widens the floated area on every
  // side.
  floater_hooks.feather_margin = [] { return Fixed(2 << 16); };
  // The two active friskets share feather 4. The third is inactive and stays out of both the
  // bounds and the floater.
  add_rect_frisket(&document->frisket_ring, 10, 10, 20, 20, true, 4);
  add_rect_frisket(&document->frisket_ring, 15, 15, 25, 25, true, 4);
  add_rect_frisket(&document->frisket_ring, 1, 1, 3, 3, false, 1);
  ASSERT_TRUE(float_selection(document, false, false));
  image_record* floater = current_floater();
  // The active friskets unite to rows and columns 10 to 25, and a margin of 2 on each side gives
  // {8, 8, 27, 27}.
  EXPECT_EQ(floater->header.bounds, (Rect{8, 8, 27, 27}));
  EXPECT_EQ(floater->feather, 4 << 16);
  EXPECT_TRUE(floater->feather_on);
  EXPECT_EQ(floater->maximum_feather, 2 << 16);
  // Floater column 3 is canvas column 11, so the pixel carries mask 44 and the canvas colour.
  EXPECT_EQ(pixel(floater, 3, 0), (44u << 24) | 0x404040);
  // Only the active friskets went into the floater, in its own coordinates, unselected.
  ASSERT_EQ(ring_count(&floater->frisket_ring), 2);
  // The frisket's left edge 10, less the floater's left 8, gives 2.
  EXPECT_EQ(frisket_bounds_of(floater->frisket_ring.next).min.first, 2 << 16);
  // The canvas took the paper colour only inside the mask: mask 44 moved most of the way.
  const uint32_t left_behind = pixel(document, 11, 8);
  EXPECT_EQ(left_behind >> 24, 44u);
  // The paper's low byte 0xD0 replaced 0x40 by a share of (255 - 44) / 255: 0x40 + 144 * 211 / 255
  // = 64 + 119 = 183 = 0xB7.
  EXPECT_EQ(left_behind & 0xFF, 0xB7u);

  // Feathers that differ give none; a frisket area near the edge is clipped.
  undo_last(true);
  // This frisket has feather 2, unlike the others' 4. It stretches the union to columns 0 to 25
  // and rows 10 to 40, and after the margin of 2 the result is clipped to the image as {8, 0, 40,
  // 27}.
  add_rect_frisket(&document->frisket_ring, 0, 30, 5, 40, true, 2);
  ASSERT_TRUE(float_selection(document, false, true));
  EXPECT_EQ(current_floater()->feather, 0);
  EXPECT_FALSE(current_floater()->feather_on);
  EXPECT_EQ(current_floater()->header.bounds, (Rect{8, 0, 40, 27}));
}

TEST_F(FloatAndDropTest, AMaskedFloaterLeavesItsFrisketsSelectedAndInactive) {
  for (uint8_t mask_on : {0, 1}) {
    image_record* floater = add_floater(&document->header, {10, 20, 20, 30}, 1);
    // The first pass drops an unmasked floater, the second a masked one. Only one frisket reaches
    // the canvas, the masked floater's.
    mask_on_of(floater) = mask_on;
    add_rect_frisket(&floater->frisket_ring, 1, 2, 5, 6, true);
    floater->header.selected = 1;
    drop_selected_floaters(document);
  }
  ASSERT_EQ(ring_count(&document->frisket_ring), 1);
  ring_node* left = document->frisket_ring.next;
  EXPECT_TRUE(frisket_is_selected_flag(left));
  EXPECT_FALSE(frisket_is_active_flag(left));
  // Frisket corner (1, 2) inside the floater at column 20, row 10 lands at (21, 12) on the canvas.
  EXPECT_EQ(frisket_bounds_of(left).min.first, 21 << 16);
  EXPECT_EQ(frisket_bounds_of(left).min.second, 12 << 16);
}

TEST_F(FloatAndDropTest, FillingThroughTheMask) {
  const uint32_t colour = 0xFF204060;
  struct row {
    uint32_t pixel;
    bool whole;
    uint32_t expected;
  };
  // The fill moves each pixel toward colour by (255 - mask) / 255: mask 0xFF keeps the pixel, mask
  // 0 takes the full colour, and mask 0x80 moves 127/255 of the way, so 0x20 becomes 0x10. Without
  // whole, the mask byte is kept. With whole, the mask byte moves the same share toward 0xFF: 128
  // + 127 * 127 / 255 = 191 = 0xBF.
  for (const row& r : {row{0xFF112233, false, 0xFF112233}, row{0x00112233, false, 0x00204060},
                       row{0x00112233, true, 0xFF204060}, row{0x80000000, false, 0x80102030},
                       row{0x80000000, true, 0xBF102030}}) {
    write_pixel_row(&document->image_grid, 0, 0, 1, &r.pixel);
    fill_rect_with_color(document, {0, 0, 1, 1}, colour, r.whole, false);
    EXPECT_EQ(pixel(document, 0, 0), r.expected) << std::hex << r.pixel;
  }
}

// The friskets rendered into the mask keep their shared feather; a mask painted since gives none.
// Both bytes are the frisket upkeep's own, read through the floater's names.
TEST_F(FloatAndDropTest, OnlyAPaintedMaskTakesTheSharedFeatherAway) {
  const struct {
    uint8_t rendered, edited;
    Fixed feather;
  } cases[] = {{1, 0, 4 << 16}, {0, 1, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    add_rect_frisket(&document->frisket_ring, 10, 10, 20, 20, true, 4);
    frisket_fields_of(document).friskets_rendered = c.rendered;
    frisket_fields_of(document).mask_edited = c.edited;
    ASSERT_TRUE(float_selection(document, false, false));
    EXPECT_EQ(current_floater()->feather, c.feather) << int(c.rendered) << int(c.edited);
    undo_last(true);
  }
}

}  // namespace
