// Flip Horizontal and Flip Vertical on a marquee, a floater and its friskets, and the offset
// drag's wrap-around rotation.
#include "effects/flips/flip_commands.h"
#include "effects/flips/flip_rows.h"
#include "effects/flips/offset_tool.h"

#include <vector>

#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "masks/frisket_records.h"
#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

// Fixture for every flip and offset test: a 16-wide, 12-high flat document in which every pixel
// records its own position, so a moved pixel shows where it came from.
class FlipsTest : public EffectsTest {
 protected:
  // The loops run y below 12 and x below 16, so make_flat_document takes the height first and the
  // width second.
  void SetUp() override {
    EffectsTest::SetUp();
    document = make_flat_document(12, 16);
    for (int16_t y = 0; y < 12; ++y)
      for (int16_t x = 0; x < 16; ++x) put(document, x, y, flips_pixel(x, y));
  }
  // Colour and mask both say where the pixel was.
  static uint32_t flips_pixel(int16_t x, int16_t y) { return uint32_t(x * 16 + y) << 24 | uint32_t(y) << 8 | uint32_t(x); }
  // Writes one pixel by writing a run of length 1 at row y and column x of the image's grid.
  static void put(image_record* image, int16_t x, int16_t y, uint32_t value) {
    write_pixel_row(&image->image_grid, y, x, 1, &value);
  }
  // The rectangle is top, left, bottom, right with the bottom and right left out: {2, 3, 6, 9}
  // covers rows 2 to 5 and columns 3 to 8.
  void select_marquee(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }
  // Adds a floater, marks the document selected and floating, and makes the floater the current
  // item, so that the flip commands act on the floater and not on the document.
  image_record* current_floater(const Rect& bounds) {
    image_record* floater = add_floater(&document->header, bounds, 5);
    document->header.selected = 1;
    floating_of(document) = 1;
    document->current_item = &floater->header;
    return floater;
  }

  // The document each test works on, rebuilt by SetUp.
  image_record* document = nullptr;
};

// A marquee flip moves only the low three bytes and leaves the top byte in place. For example, at
// column 3 the top byte is flips_pixel(3, y)'s own, while the low bytes come from column 8.
TEST_F(FlipsTest, AMarqueeMovesItsColoursAndLeavesEveryMaskByteInPlace) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_marquee({2, 3, 6, 9});  // rows 2-5, columns 3-8
  flip_horizontal();
  for (int16_t y = 2; y < 6; ++y)
    for (int16_t x = 3; x < 9; ++x) {
      // The mirror of x inside columns 3 to 8 is 3 + 8 - x, which pairs 3 with 8, 4 with 7 and 5
      // with 6.
      const uint32_t mirrored = flips_pixel(int16_t(3 + 8 - x), y);
      EXPECT_EQ(pixel(document, x, y), (flips_pixel(x, y) & 0xFF000000u) | (mirrored & 0x00FFFFFFu)) << x << "," << y;
    }
  // Pixel (2, 2) lies left of the marquee and (3, 6) lies below it, so both must equal their old
  // values, which are indexed as y * 16 + x.
  EXPECT_EQ(pixel(document, 2, 2), before[2 * 16 + 2]);
  EXPECT_EQ(pixel(document, 3, 6), before[6 * 16 + 3]);
  EXPECT_TRUE(document->changed);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, flip_horizontal_undo_name);

  tick();
  flip_vertical();
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, flip_vertical_undo_name);
  // Both flips have now run. Column 3 mirrors to column 8, and row 2 mirrors within rows 2 to 5 to
  // row 5, so the colour at (3, 2) comes from (8, 5).
  EXPECT_EQ(pixel(document, 3, 2) & 0x00FFFFFFu, flips_pixel(8, 5) & 0x00FFFFFFu);
  // Two undos take back the vertical flip and then the horizontal one, which restores every pixel.
  undo_last(false);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(FlipsTest, AOneRowSelectionIsNotChangedByTheVerticalFlipAndAnOddMiddleRowStays) {
  const std::vector<uint32_t> before = all_pixels(document);
  // This marquee is the single row 4 across the full width, and mirroring one row onto itself
  // changes nothing.
  select_marquee({4, 0, 5, 16});
  flip_vertical();
  EXPECT_EQ(all_pixels(document), before);
  // The row routine is called directly on the three rows 3 to 5. Row 4 is the middle row and maps
  // onto itself, while rows 3 and 5 trade colours.
  EXPECT_EQ(flip_rows_vertical_rgb(document, {3, 0, 6, 16}), flip_status::done);
  for (int16_t x = 0; x < 16; ++x) {
    EXPECT_EQ(pixel(document, x, 4), before[4 * 16 + x]);
    // Row 3 keeps its own top byte and takes row 5's low three bytes.
    EXPECT_EQ(pixel(document, x, 3), (before[3 * 16 + x] & 0xFF000000u) | (before[5 * 16 + x] & 0x00FFFFFFu));
  }
}

// Unlike a marquee, a floater flip moves whole 32-bit pixels, top byte included, and one undo
// restores them.
TEST_F(FlipsTest, AFloaterMovesWholePixelsAndItsRecordTakesThemBack) {
  // The floater's pixels are addressed from its own origin: 5 rows of 7, so pixel (x, y) is index
  // y * 7 + x.
  image_record* floater = current_floater({1, 1, 6, 8});  // 5 high, 7 wide
  const std::vector<uint32_t> before = all_pixels(floater), document_before = all_pixels(document);
  flip_horizontal();
  for (int16_t y = 0; y < 5; ++y)
    for (int16_t x = 0; x < 7; ++x) EXPECT_EQ(pixel(floater, x, y), before[size_t(y * 7 + 6 - x)]);
  // The document under the floater is not touched.
  EXPECT_EQ(all_pixels(document), document_before);
  tick();
  flip_vertical();
  // After both flips, the floater's top-left pixel holds its old bottom-right one: row 4, column
  // 6, which is index 4 * 7 + 6 = 34.
  EXPECT_EQ(pixel(floater, 0, 0), before[size_t(4 * 7 + 6)]);
  // The undo record belongs to the document even though only the floater changed.
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, flip_vertical_undo_name);
  undo_last(false);
  undo_last(false);
  EXPECT_EQ(all_pixels(floater), before);
}

// The frisket spans x 1 to 4 and y 2 to 6 in a floater 10 by 10, in 16.16 fixed point. A
// horizontal flip maps x to 10 - x, so the bounds become 6 to 9 and the curve's x values 1, 3 and
// 4 become 9, 7 and 6.
TEST_F(FlipsTest, AFloaterWithFrisketsHasThemMirroredCurveControlsIncluded) {
  image_record* floater = current_floater({0, 0, 10, 10});
  ring_node* node = add_rect_frisket(&floater->frisket_ring, 1, 2, 4, 6, true);
  frisket_shape* f = frisket_of(node);
  f->control_count = 1;
  // The cleared handle holds exactly one control record, which matches the control count of 1 set
  // just above.
  f->controls = NewHandleClear(sizeof(frisket_cpt));
  frisket_controls(f)[0] = {frisket_cpt_segment, {1 << 16, 2 << 16}, {3 << 16, 2 << 16}, {4 << 16, 5 << 16}};
  uint8_t marquee = 0, floating = 0;
  // With a frisket present, selection_state does not report a marquee, so the flip takes the
  // frisket path.
  selection_state(document, &marquee, &floating);
  ASSERT_FALSE(marquee) << "a floater with friskets is not a whole rectangle";
  flip_horizontal();
  const long_rect b = frisket_bounds_of(node);
  EXPECT_EQ(b.min.first, 6 << 16);
  EXPECT_EQ(b.max.first, 9 << 16);
  EXPECT_EQ(b.min.second, 2 << 16);
  const frisket_cpt& c = frisket_controls(f)[0];
  EXPECT_EQ(c.anchor.x, 9 << 16);
  EXPECT_EQ(c.first_control.x, 7 << 16);
  EXPECT_EQ(c.second_control.x, 6 << 16);
  EXPECT_EQ(c.second_control.y, 5 << 16);
  flip_vertical();
  // The vertical flip maps y to 10 - y, so the frisket's bottom at 6 becomes its top at 4. A
  // control at y 5 maps to 10 - 5 = 5 and stays where it is.
  EXPECT_EQ(frisket_bounds_of(node).min.second, 4 << 16);
  EXPECT_EQ(frisket_controls(f)[0].second_control.y, 5 << 16);
}

// With active friskets and no marquee, the flip first floats the friskets' area into a floater and
// then flips that floater.
TEST_F(FlipsTest, ActiveFrisketsWithoutAMarqueeAreFloatedFirst) {
  add_rect_frisket(&document->frisket_ring, 2, 2, 8, 6, true);
  drawing_on_of(document) = 1;
  drawing_variant_of(document) = 0;
  // The mask bounds {top 2, left 2, bottom 6, right 8} are the same area as the frisket, which is
  // given as x 2 to 8 and y 2 to 6.
  mask_bounds_of(document) = {2, 2, 6, 8};
  flip_horizontal();
  ASSERT_TRUE(is_image_item(document->current_item)) << "the friskets' area became the current floater";
  EXPECT_TRUE(floating_of(document));
  EXPECT_TRUE(document->changed);
}

TEST_F(FlipsTest, WithoutRowMemoryMessage11NoRecordAndTheFlagLeft) {
  const std::vector<uint32_t> before = all_pixels(document);
  select_marquee({0, 0, 12, 16});
  // The heap budget is kept so it can be restored before the assertions.
  const Size budget = heap_budget();
  // Enough for the undo save, not for a row after it.
  save_rect_for_undo(document, {0, 0, 12, 16}, flip_horizontal_undo_name);
  undo_last(true);
  // Leaves only 32 bytes to spare above what is already in use.
  heap_budget_set(heap_bytes_in_use() + 32);
  flip_horizontal();
  // The budget goes back before the checks, so that the checks themselves do not run out of heap.
  heap_budget_set(budget);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(document->changed);
  // The check for an empty list comes first because back() on an empty vector is undefined.
  ASSERT_FALSE(messages_shown.empty());
  EXPECT_EQ(messages_shown.back(), 11);
}

TEST_F(FlipsTest, AGroupHoldingImagesIsNotFlipped) {
  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 4, 4}, 2);
  document->header.selected = 1;
  floating_of(document) = 1;
  // The current item is the group itself, not an image, so flippable_selection reports false and
  // the flip records nothing.
  document->current_item = group;
  EXPECT_FALSE(flippable_selection());
  const std::vector<uint32_t> before = all_pixels(document);
  flip_horizontal();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

// Offsets: a whole width or height is the identity; wrap kinds shift the crossing lines.
struct offset_case {
  // Printed with each failure to tell the cases apart.
  const char* name;
  // These are copied into the document's wrap_kind and wrap_offset before the offset runs.
  int16_t kind, wrap_offset;
  // The shift applied, in pixels, rightward and downward.
  int32_t dx, dy;
};

TEST_F(FlipsTest, OffsetRotationsByCase) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Reads the original pixel at any x and y, wrapped into the image. Adding the size before the
  // second modulo handles negative values: x = -3 gives -3 % 16 = -3, then 13.
  auto was = [&](int32_t x, int32_t y) { return before[size_t(((y % 12) + 12) % 12 * 16 + ((x % 16) + 16) % 16)]; };
  // A whole width and height: the image as it was, whatever the kind.
  for (int16_t kind : {1, 2, 3}) {
    document->wrap_kind = kind;
    document->wrap_offset = 0;
    // A shift of the full width, 16, or the full height, -12, returns the image unchanged for each
    // kind when the offset is 0.
    ASSERT_TRUE(offset_image_wrapped(document, 16, 0));
    ASSERT_TRUE(offset_image_wrapped(document, 0, -12));
    EXPECT_EQ(all_pixels(document), before) << kind;
  }
  const offset_case cases[] = {
      {"plain right 3 down 2", 1, 0, 3, 2},
      {"kind 2 down 5, offset 10", 2, 10, 0, 5},
      {"kind 3 right 4, offset 3", 3, 3, 4, 0},
      {"past half a width", 1, 0, 13, 0},
  };
  for (const offset_case& c : cases) {
    // The earlier cases shifted the image, so it is cleared and rewritten from before to give each
    // case the same start.
    fill_pattern(document, 0);
    for (int16_t y = 0; y < 12; ++y)
      for (int16_t x = 0; x < 16; ++x) put(document, x, y, before[size_t(y * 16 + x)]);
    document->wrap_kind = c.kind;
    document->wrap_offset = c.wrap_offset;
    ASSERT_TRUE(offset_image_wrapped(document, c.dx, c.dy)) << c.name;
    for (int16_t y = 0; y < 12; ++y)
      for (int16_t x = 0; x < 16; ++x) {
        // Each destination pixel came from its own position minus the shift, wrapped by was().
        int32_t sx = x - c.dx, sy = y - c.dy;
        // Lines that came round an edge moved on by the wrap offset.
        if (c.kind == 2 && y < c.dy) sx += c.wrap_offset;
        // For kind 3, columns that wrapped in from the right are also moved down by the offset.
        // Going right 4 with offset 3, pixel (0, 0) reads was(-4, 3), which is column 12 of row 3.
        if (c.kind == 3 && x < c.dx) sy += c.wrap_offset;
        EXPECT_EQ(pixel(document, x, y), was(sx, sy)) << c.name << " at " << x << "," << y;
      }
  }
}

}  // namespace
