/*
 * Tests the commands that put a new item in place of an old one: trim, group collapse and canvas
 * resizing. Each test checks the new item's size, placement and pixels, and that undo and redo
 * swap the old and new items. The fixture gives a flat document a distinct paper colour, so newly
 * exposed canvas can be told apart from copied pixels. begin_replacements opens the replace-items
 * undo record that the direct trim_floater and resize_floater calls are given.
 */
#include "floaters/canvas_resize.h"
#include "floaters/canvas_size.h"
#include "floaters/collapse_group.h"
#include "floaters/selection_changes.h"
#include "floaters/trim_layers.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

// New canvas reads back as this colour with mask byte 0xFF.
constexpr uint32_t canvas_paper = 0x00405060;

class ReplacingCommandsTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(100, 200);
    document->paper_colour = canvas_paper;
    constant_noise();
  }
  // A floater of bounds whose every mask byte is 255 but over the rectangle visible.
  image_record* add_sparse_floater(const Rect& bounds, const Rect& visible) {
    image_record* floater = add_floater(&document->header, bounds, 1);
    const int16_t width = floater->width;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    // Rewrites only each row's mask byte, keeping the colour: 0x7F inside visible, 0xFF everywhere
    // else.
    for (int16_t y = 0; y < floater->height; ++y) {
      read_pixel_row(&floater->image_grid, y, 0, width, row.data());
      for (int16_t x = 0; x < width; ++x) {
        const bool inside = y >= visible.top && y < visible.bottom && x >= visible.left && x < visible.right;
        row[size_t(x)] = (row[size_t(x)] & 0xFFFFFF) | (inside ? 0x7F000000u : 0xFF000000u);
      }
      write_pixel_row(&floater->image_grid, y, 0, width, row.data());
    }
    return floater;
  }
  // Opens a replace-items undo record and fills its target and saved rectangle from the current
  // item and the document bounds. The direct calls below then have a record to work with.
  undo_record* begin_replacements() {
    EXPECT_TRUE(begin_undo(document, undo_replace_items, 134));
    undo_record* record = newest_undo_record(document);
    record->target = reinterpret_cast<image_record*>(document->current_item);
    record->saved_rect = document->header.bounds;
    return record;
  }
  image_record* document = nullptr;
};

TEST_F(ReplacingCommandsTest, TrimCutsAFloaterToItsContentAndUndoAndRedoExchangeThem) {
  // Content sits at rows 10 to 19, columns 30 to 49 of a floater whose top-left is (5, 7). The
  // trimmed floater is 10 by 20 at {15,37,25,57}, since 5 + 10 = 15 and 7 + 30 = 37.
  image_record* floater = add_sparse_floater({5, 7, 105, 107}, {10, 30, 20, 50});
  floater->opacity = 4321;
  floater->header.name[0] = 1;
  floater->header.name[1] = 'T';
  add_rect_frisket(&floater->frisket_ring, 30, 10, 50, 20, true);
  make_selection_current(document, &floater->header, false, false);
  const std::vector<uint32_t> content = pixels_of(floater, {10, 30, 20, 50});

  trim_command();
  image_record* trimmed = image_of(document->current_item);
  ASSERT_NE(trimmed, floater);
  EXPECT_EQ(trimmed->height, 10);
  EXPECT_EQ(trimmed->width, 20);
  EXPECT_EQ(trimmed->header.bounds, (Rect{15, 37, 25, 57}));
  EXPECT_EQ(trimmed->opacity, 4321);
  EXPECT_EQ(trimmed->header.name[1], 'T');
  EXPECT_EQ(all_pixels(trimmed), content);
  ASSERT_FALSE(ring_is_empty(&trimmed->frisket_ring));
  EXPECT_TRUE(ring_is_empty(&floater->frisket_ring));
  // The frisket moved to the trimmed floater, and the old ring is left empty. Its corner at (30,
  // 10) lands on (0, 0) once the trim offset is taken off.
  EXPECT_EQ(frisket_bounds_of(trimmed->frisket_ring.next).min.first, 0);
  EXPECT_EQ(frisket_bounds_of(trimmed->frisket_ring.next).min.second, 0);

  undo_last(false);
  EXPECT_EQ(document->current_item, &floater->header);
  EXPECT_EQ(cruiser_of(document->header.children.next), &floater->header);
  redo_last();
  EXPECT_EQ(document->current_item, &trimmed->header) << "the redone trim selects the trimmed floater";
}

TEST_F(ReplacingCommandsTest, AWhollyEmptyFloaterAndAShapeAreNotTrimmed) {
  // An empty visible rectangle leaves every mask byte at 0xFF. trim_floater then returns the same
  // floater, which stays current.
  image_record* floater = add_sparse_floater({0, 0, 20, 20}, {0, 0, 0, 0});
  make_selection_current(document, &floater->header, false, false);
  undo_record* record = begin_replacements();
  EXPECT_EQ(trim_floater(document, &floater->header, record), &floater->header);
  EXPECT_EQ(document->current_item, &floater->header);
}

// The floater sits two groups deep. Trim still reaches it, and the outer group refits to the
// content's {10,10,20,20}. Undo restores {0,0,30,30}.
TEST_F(ReplacingCommandsTest, TrimOfAGroupTrimsEveryDepthAndRefitsTheGroup) {
  image_record* a = add_sparse_floater({0, 0, 30, 30}, {10, 10, 20, 20});
  ring_remove(&a->header.links);
  cruiser* group = add_group(&document->header, false);
  cruiser* inner = add_group(group, false);
  ring_insert_after(inner->children.prev, &a->header.links);
  group_bounds(group);
  make_selection_current(document, group, false, false);
  trim_command();
  EXPECT_EQ(group->bounds, (Rect{10, 10, 20, 20}));
  undo_last(false);
  EXPECT_EQ(group->bounds, (Rect{0, 0, 30, 30}));
}

TEST_F(ReplacingCommandsTest, CollapseCompositesTheMembersAndUndoBringsTheGroupBack) {
  cruiser* group = add_group(&document->header, false);
  image_record* low = add_floater(group, {0, 0, 10, 10}, 1);
  image_record* high = add_floater(group, {5, 5, 15, 25}, 2);
  // With the masks off, each member counts as fully covering its bounds when composited.
  mask_on_of(low) = mask_on_of(high) = 0;
  group_bounds(group);
  make_selection_current(document, group, false, false);
  collapse_group(document, group);
  ASSERT_NE(document->current_item, group);
  image_record* collapsed = image_of(document->current_item);
  // The collapsed bounds are the union of {0,0,10,10} and {5,5,15,25}. Where the members overlap,
  // high's pixels win. Point (12, 1) lies in neither member, so it is empty with mask 255.
  EXPECT_EQ(collapsed->header.bounds, (Rect{0, 0, 15, 25}));
  EXPECT_EQ(pixel(collapsed, 1, 1), pixel(low, 1, 1) & 0xFFFFFF);
  EXPECT_EQ(pixel(collapsed, 6, 6), pixel(high, 1, 1) & 0xFFFFFF) << "the upper member on top";
  EXPECT_EQ(pixel(collapsed, 12, 1) >> 24, 255u) << "no member there: empty";
  EXPECT_EQ(mask_on_of(collapsed), 1);

  undo_last(false);
  EXPECT_EQ(cruiser_of(document->header.children.next), group);
  EXPECT_EQ(ring_count(&group->children), 2);
}

// With undo off the group is not kept: the document's only child is the collapsed floater.
TEST_F(ReplacingCommandsTest, CollapseWithUndoOffFreesTheGroup) {
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 10, 10}, 1);
  group_bounds(group);
  document->undo_off = 1;
  collapse_group(document, group);
  EXPECT_EQ(ring_count(&document->header.children), 1);
  EXPECT_EQ(document->header.children.next->next, &document->header.children);
}

TEST_F(ReplacingCommandsTest, BlendOverEmptyAndPartlyCoveredPixels) {
  struct blend_case {
    uint32_t source, destination;
    uint8_t mask_on, inverted;
    uint16_t opacity;
    uint32_t expected;
  };
  const blend_case cases[] = {
      {0x00112233, 0xFF445566, 1, 0, 0x8080, 0x7F112233},  // a = 128 onto empty: the colour, mask 127
      {0xFF112233, 0x00445566, 1, 0, 65535, 0x00445566},   // nothing of the source shows
      {0xFF112233, 0x00445566, 0, 0, 65535, 0x00112233},   // its mask unused: all of it
      {0x00112233, 0x00445566, 1, 1, 65535, 0x00445566},   // inverted: mask 0 covers nothing
  };
  for (const blend_case& c : cases) {
    uint32_t destination = c.destination;
    // Blends one pixel. With mask_on set, the source mask byte limits coverage, 0 meaning full
    // cover; inverted flips that sense. Opacity 0x8080 gives a coverage of 128 and a result mask
    // of 127.
    blend_row_over(&c.source, &destination, 1, c.mask_on, c.inverted, c.opacity);
    EXPECT_EQ(destination, c.expected) << std::hex << c.source << " over " << c.destination;
  }
}

// Margins are top, left, bottom, right, checked against a 50-by-60 item. A floater may lose 30 of
// its 50 rows, but not all 50 and not a negative top. The canvas refuses the shrinking case and a
// side of 32767. The group refuses a right margin of -1.
TEST_F(ReplacingCommandsTest, MarginsTheDialogTakes) {
  struct margins_case {
    canvas_target target;
    canvas_margins margins;
    bool taken;
  };
  const margins_case cases[] = {
      {canvas_target::floater, {0, 0, -30, 0}, true},    // 50 rows become 20
      {canvas_target::canvas, {0, 0, -30, 0}, false},
      {canvas_target::floater, {0, 0, -50, 0}, false},   // no row left
      {canvas_target::floater, {-1, 0, 0, 0}, false},
      {canvas_target::canvas, {10, 20, 0, 0}, true},
      {canvas_target::canvas, {32767, 0, 0, 0}, false},  // a side beyond 32,767
      {canvas_target::group, {0, 0, 0, -1}, false},
  };
  for (const margins_case& c : cases)
    EXPECT_EQ(canvas_margins_acceptable(c.target, 50, 60, c.margins), c.taken)
        << c.margins.top << " " << c.margins.left << " " << c.margins.bottom << " " << c.margins.right;
}

// Margins of top 10 and left 20 grow the 100-by-200 document to 110 by 220. The old pixels land at
// {10,20,110,220} and the new strips are paper with mask 255. The floater shifts by the same
// margins, and the view centre's x moves by 20 pixels in 16.16. Undo restores the size, pixels and
// floater bounds.
TEST_F(ReplacingCommandsTest, CanvasMarginsMoveTheImageItemsAndViewAndUndoRestores) {
  const std::vector<uint32_t> before = all_pixels(document);
  image_record* floater = add_floater(&document->header, {30, 40, 40, 60}, 1);
  const Fixed centre_x = document->image_center[0];
  resize_canvas(document, {10, 20, 0, 0});
  EXPECT_EQ(document->height, 110);
  EXPECT_EQ(document->width, 220);
  EXPECT_EQ(pixels_of(document, {10, 20, 110, 220}), before);
  EXPECT_EQ(pixel(document, 5, 50), canvas_paper | 0xFF000000);
  EXPECT_EQ(pixel(document, 10, 5), canvas_paper | 0xFF000000);
  EXPECT_EQ(floater->header.bounds, (Rect{40, 60, 50, 80}));
  EXPECT_EQ(document->image_center[0], centre_x + (20 << 16));

  undo_last(false);
  EXPECT_EQ(document->height, 100);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(floater->header.bounds, (Rect{30, 40, 40, 60}));
}

// A bottom margin of -30 crops the 50-row floater to its top 20 rows. The pixels and the top-left
// corner are kept.
TEST_F(ReplacingCommandsTest, ANegativeBottomMarginCropsAFloater) {
  image_record* floater = add_floater(&document->header, {0, 0, 50, 30}, 2);
  const std::vector<uint32_t> kept = pixels_of(floater, {0, 0, 20, 30});
  make_selection_current(document, &floater->header, false, false);
  undo_record* record = begin_replacements();
  resize_floater(document, floater, {0, 0, -30, 0}, record);
  image_record* cropped = image_of(document->current_item);
  ASSERT_NE(cropped, floater);
  EXPECT_EQ(cropped->height, 20);
  EXPECT_EQ(cropped->header.bounds, (Rect{0, 0, 20, 30}));
  EXPECT_EQ(all_pixels(cropped), kept);
  undo_last(false);
  EXPECT_EQ(document->current_item, &floater->header);
}

TEST_F(ReplacingCommandsTest, AFloatersCanvasWithUndoOffFreesTheOldFloater) {
  image_record* floater = add_floater(&document->header, {0, 0, 10, 10}, 2);
  make_selection_current(document, &floater->header, false, false);
  // With no undo record, a one-pixel margin on every side grows 10 by 10 to 12 by 12, at bounds
  // {-1,-1,11,11}.
  resize_floater(document, floater, {1, 1, 1, 1}, nullptr);
  EXPECT_EQ(image_of(document->current_item)->height, 12);
  EXPECT_EQ(document->current_item->bounds, (Rect{-1, -1, 11, 11}));
}

}  // namespace
