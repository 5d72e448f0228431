/*
 * Exercises reference floaters, which draw a source floater through a fixed-point transform
 * matrix. The tests cover nearest and smooth rendering, the source's reference count, the make,
 * commit and place commands with undo and redo, refusal of an oversized box, friskets, and handle
 * hit-testing and cursors. Each test starts from a 60 x 80 document whose one child is a plain 8 x
 * 12 floater at (10, 10), made current, because the commands act on the document's current item. A
 * hand edit of a matrix is followed by recompute_reference_inverse before rendering.
 */
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_handles.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"

#include "floaters/floater_records.h"
#include "imagestore/view/view_transform.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

// 1.0 in 16.16 fixed point. The matrices, translations and frisket bounds below all use these
// units.
constexpr Fixed one_pixel = 0x10000;

class ReferenceFloaterTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(60, 80);
    plain = add_floater(&document->header, {10, 10, 18, 22}, 5);
    make_current(plain);
  }

  // Puts a floater in the state the reference commands start from: selected, current, with the
  // document header's bounds equal to its own and the floating flag set.
  void make_current(image_record* floater) {
    floater->header.selected = 1;
    document->current_item = &floater->header;
    document->header.bounds = floater->header.bounds;
    document->header.selected = 1;
    floating_of(document) = 1;
  }

  // The mask byte is the top byte, and the colour is the low 24 bits.
  static uint8_t mask_of(uint32_t pixel) { return uint8_t(pixel >> 24); }
  static uint32_t colour_of(uint32_t pixel) { return pixel & 0x00FFFFFF; }

  image_record* document = nullptr;
  image_record* plain = nullptr;
};

TEST_F(ReferenceFloaterTest, TheIdentityAtNearestReproducesTheSource) {
  reference_matrix identity;
  // The identity moved to (10, 10), the plain floater's top-left, so the reference lands exactly
  // on it.
  identity_reference(identity, 10 * one_pixel, 10 * one_pixel);
  for (bool use_mask : {false, true}) {
    image_record* reference = make_reference_from(plain, nullptr, identity, use_mask, false);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->header.bounds, plain->header.bounds);
    // Making a reference from plain raises plain's count, and releasing the reference lowers it
    // again.
    EXPECT_EQ(plain->reference_count, 1);
    std::vector<uint32_t> expected = all_pixels(plain);
    // Without the source mask, the reference's mask byte comes out 0 and the colour is unchanged.
    if (!use_mask)
      for (uint32_t& pixel : expected) pixel = colour_of(pixel);
    EXPECT_EQ(all_pixels(reference), expected);
    release_image_record(&reference->header);
    EXPECT_EQ(plain->reference_count, 0);
  }
}

TEST_F(ReferenceFloaterTest, PixelsNoSourcePointReachesAreBlackAndOutside) {
  reference_matrix turned;
  // Shifted 20 pixels right and then turned. The corners of the bounding box fall outside the
  // turned source and get unreached_pixel.
  identity_reference(turned, 20 * one_pixel, 0);
  ASSERT_TRUE(compose_reference_matrix({one_pixel, one_pixel, 0x0000C910, 0}, turned));  // 45 degrees
  image_record* reference = make_reference_from(plain, nullptr, turned, false, false);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(pixel(reference, 0, 0), unreached_pixel);
  EXPECT_EQ(pixel(reference, int16_t(reference->width - 1), int16_t(reference->height - 1)), unreached_pixel);
  release_image_record(&reference->header);
}

TEST_F(ReferenceFloaterTest, ASmoothDoubleHasAOnePixelRampAtItsEdgesAndMaskZeroInside) {
  image_record* square = make_floater({0, 0, 4, 4}, 2);
  reference_matrix doubled;
  identity_reference(doubled, 0, 0);
  // Doubling the 4 x 4 square gives 8 x 8. Here xx and yy are written by hand, so the matrix is
  // recomputed before rendering.
  doubled[xx] = doubled[yy] = 2 * one_pixel;
  recompute_reference_inverse(doubled);
  image_record* reference = make_reference_from(square, nullptr, doubled, false, false);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->width, 8);
  // Quality 1 selects the smooth resample. Rows and columns 0 to 6 are fully covered, so their
  // mask is 0.
  render_quality_of(reference) = 1;
  ASSERT_TRUE(resample_reference_pixels(reference));
  for (int16_t y = 0; y < 7; ++y)
    for (int16_t x = 0; x < 7; ++x) EXPECT_EQ(mask_of(pixel(reference, x, y)), 0) << x << "," << y;
  // Mask 255 means outside. Half covered gives 255 × 1/2 = 127.5, kept as 127; the corner, only a
  // quarter covered, gives 255 × 3/4 = 191.25, kept as 191.
  EXPECT_EQ(mask_of(pixel(reference, 7, 3)), 127);  // half covered
  EXPECT_EQ(mask_of(pixel(reference, 3, 7)), 127);
  EXPECT_EQ(mask_of(pixel(reference, 7, 7)), 191);  // a quarter covered
  release_image_record(&reference->header);
  dispose_image_record(square);
}

TEST_F(ReferenceFloaterTest, ReferenceTakesThePlainFloatersPlaceAndUndoBringsItBack) {
  plain->opacity = 1000;
  plain->header.name[0] = 1;
  plain->header.name[1] = 'P';
  // The reference floater takes plain's bounds, opacity and name, points back at plain, and
  // replaces it in the child ring, which still holds one floater.
  make_reference_floater();
  image_record* reference = current_reference_floater();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->reference_source, plain);
  EXPECT_EQ(reference->header.bounds, plain->header.bounds);
  EXPECT_EQ(reference->opacity, 1000);
  EXPECT_EQ(reference->header.name[1], 'P');
  EXPECT_EQ(ring_count(&document->header.children), 1);
  EXPECT_EQ(document->header.children.next, &reference->header.links);
  EXPECT_EQ(undo_count(document), 1);
  // Reference on a reference floater does nothing.
  make_reference_floater();
  EXPECT_EQ(undo_count(document), 1);

  // Undo puts plain back as the ring's only child and as the current item; redo makes the
  // reference current again.
  undo_last(false);
  EXPECT_EQ(document->current_item, &plain->header);
  EXPECT_EQ(document->header.children.next, &plain->header.links);
  EXPECT_EQ(ring_count(&document->header.children), 1);
  redo_last();
  EXPECT_EQ(document->current_item, &reference->header);
}

TEST_F(ReferenceFloaterTest, CommitRendersSmoothAndUndoKeepsTheSourceHeld) {
  // Commit on a plain floater does nothing.
  commit_reference_floater();
  EXPECT_EQ(undo_count(document), 0);
  make_reference_floater();
  image_record* reference = current_reference_floater();
  ASSERT_NE(reference, nullptr);
  tick();
  // Committing makes a new plain floater, rendered smooth and with no source, in the reference's
  // place.
  commit_reference_floater();
  ASSERT_NE(current_plain_floater(), nullptr);
  image_record* committed = current_plain_floater();
  EXPECT_NE(committed, plain);
  EXPECT_EQ(committed->reference_source, nullptr);
  EXPECT_EQ(render_quality_of(committed), 1);
  EXPECT_EQ(document->header.children.next, &committed->header.links);
  EXPECT_EQ(plain->reference_count, 1);  // the reference floater, kept by the undo record

  // Undo brings the reference back with its source, and plain still has all its 8 x 12 pixels.
  undo_last(false);
  EXPECT_EQ(document->current_item, &reference->header);
  EXPECT_EQ(reference->reference_source, plain);
  EXPECT_EQ(all_pixels(plain).size(), size_t(8 * 12));
  redo_last();
  EXPECT_EQ(document->current_item, &committed->header);
}

TEST_F(ReferenceFloaterTest, ATransformStepIsUndoneAndRedoneWithItsRendering) {
  make_reference_floater();
  image_record* reference = current_reference_floater();
  ASSERT_NE(reference, nullptr);
  reference_matrix kept;
  std::copy(reference->reference_transform, reference->reference_transform + reference_words, kept);
  tick();
  // The change is opened as a document undo step and the floater's transform is noted before the
  // matrix is edited; render then receives the old matrix in kept.
  ASSERT_TRUE(begin_document_undo(180));
  note_floater_transform(&reference->header);
  reference->reference_transform[xx] = 2 * one_pixel;
  recompute_reference_inverse(reference->reference_transform);
  render_quality_of(reference) = 1;
  ASSERT_TRUE(render_reference_floater(reference, kept));
  EXPECT_EQ(reference->width, 24);

  undo_last(false);
  EXPECT_EQ(reference->width, 12);
  EXPECT_EQ(reference->reference_transform[xx], one_pixel);
  EXPECT_EQ(render_quality_of(reference), 0);
  // Undo restores the width, matrix and quality, and the document header's bounds follow the
  // floater.
  EXPECT_EQ(document->header.bounds, reference->header.bounds);
  redo_last();
  EXPECT_EQ(reference->width, 24);
  // Left 10 plus 24 pixels gives right 34.
  EXPECT_EQ(document->header.bounds, (Rect{10, 10, 18, 34}));
}

TEST_F(ReferenceFloaterTest, ABoxTooLargeBeepsAndPutsBackTheTransformThePixelsShow) {
  make_reference_floater();
  image_record* reference = current_reference_floater();
  ASSERT_NE(reference, nullptr);
  reference_matrix kept;
  std::copy(reference->reference_transform, reference->reference_transform + reference_words, kept);
  // 12 × 4000 = 48,000 pixels wide, more than a 16-bit Rect coordinate holds. Render fails and
  // puts back kept, so the pixels and the matrix still agree.
  reference->reference_transform[xx] = 4000 * one_pixel;
  recompute_reference_inverse(reference->reference_transform);
  EXPECT_FALSE(render_reference_floater(reference, kept));
  EXPECT_TRUE(std::equal(kept, kept + reference_words, reference->reference_transform));
  EXPECT_EQ(reference->width, 12);
}

TEST_F(ReferenceFloaterTest, FrisketsFollowTheSourceOrTheOutline) {
  // A rectangular frisket on plain, with its corners at 1 and 3 pixels.
  add_rect_frisket(&plain->frisket_ring, 1, 1, 3, 3, true);
  make_reference_floater();
  image_record* reference = current_reference_floater();
  ASSERT_NE(reference, nullptr);
  reference->reference_transform[xx] = 2 * one_pixel;
  recompute_reference_inverse(reference->reference_transform);
  // With the source mask, the frisket is carried through the doubled matrix, so its left edge at 1
  // becomes 2.
  use_source_mask_of(reference) = 1;
  ASSERT_TRUE(render_reference_floater(reference, nullptr));
  ASSERT_EQ(ring_count(&reference->frisket_ring), 1);
  EXPECT_EQ(frisket_bounds_of(reference->frisket_ring.next).min.first, 2 * one_pixel);  // doubled in x
  // Without the source mask, the reference gets a single frisket over its whole outline, active
  // and selected, reaching x 24.
  use_source_mask_of(reference) = 0;
  ASSERT_TRUE(render_reference_floater(reference, nullptr));
  ASSERT_EQ(ring_count(&reference->frisket_ring), 1);
  EXPECT_TRUE(frisket_is_active_flag(reference->frisket_ring.next));
  EXPECT_TRUE(frisket_is_selected_flag(reference->frisket_ring.next));
  EXPECT_EQ(frisket_bounds_of(reference->frisket_ring.next).max.first, 24 * one_pixel);  // the whole outline
}

TEST_F(ReferenceFloaterTest, PlacingAddsAScaledReferenceFloaterOnTopAsOneUndoStep) {
  image_record* source = make_floater({0, 0, 20, 40}, 3);
  source->file_name[0] = 3;
  std::copy_n("Tex", 3, source->file_name + 1);
  Point window_point;
  const Fixed at[2] = {40 * one_pixel, 30 * one_pixel};
  // Document point (40, 30) as the window point the drop arrives at.
  image_to_window_point(document, at, &window_point);
  const Rect outline = {-5, -10, 5, 10};  // the placed size, centred on the point
  // Scaling the 40 x 20 source by one half gives 20 x 10, the outline's size. Centred on (40, 30),
  // it covers left 30 to 50 and top 25 to 35.
  ASSERT_TRUE(place_reference_floater(window_point, source, nullptr, one_pixel / 2, one_pixel / 2, outline, false, false));
  image_record* placed = current_reference_floater();
  ASSERT_NE(placed, nullptr);
  // children.prev is the top of the stack, where the placed floater goes. Its name is the source's
  // three-letter file name.
  EXPECT_EQ(document->header.children.prev, &placed->header.links);
  EXPECT_EQ(placed->header.bounds, (Rect{25, 30, 35, 50}));
  EXPECT_EQ(placed->header.name[0], 3);
  EXPECT_EQ(plain->header.selected, 0);
  EXPECT_EQ(source->reference_count, 1);
  EXPECT_EQ(undo_count(document), 1);
  undo_last(false);
  EXPECT_EQ(ring_count(&document->header.children), 1);
  release_image_record(&source->header);  // the placed floater, kept for Redo, holds it still
}

class ReferenceHandleTest : public ReferenceFloaterTest {
 protected:
  // The window point of a document point.
  Point window_point(int32_t x, int32_t y) const {
    const Fixed at[2] = {Fixed(x << 16), Fixed(y << 16)};
    Point p;
    image_to_window_point(document, at, &p);
    return p;
  }
};

TEST_F(ReferenceHandleTest, HandlesAreFoundOnTheTransformedOutlineCornersFirst) {
  make_reference_floater();
  ASSERT_NE(current_reference_floater(), nullptr);
  struct probe {
    int32_t x, y;
    int16_t handle;
  };
  // The floater covers (10, 10) to (22, 18).
  const probe probes[] = {{10, 18, 0}, {10, 14, 1}, {10, 10, 2}, {16, 10, 3},
                          {22, 10, 4}, {22, 14, 5}, {22, 18, 6}, {16, 18, 7}};
  // Handles run 0 to 7 from the bottom-left corner: up the left side, across the top and down the
  // right. The 12 x 8 outline puts the middles at x 16 and y 14.
  for (const probe& p : probes) {
    int16_t handle = -1;
    EXPECT_TRUE(find_reference_handle(window_point(p.x, p.y), &handle));
    EXPECT_EQ(handle, p.handle) << p.x << "," << p.y;
  }
  int16_t handle = -1;
  EXPECT_FALSE(find_reference_handle(window_point(16, 14), &handle));
}

TEST_F(ReferenceHandleTest, OverlappingSquaresGoToTheCornerAndPlainFloatersHaveNone) {
  int16_t handle = -1;
  EXPECT_FALSE(find_reference_handle(window_point(10, 10), &handle));  // a plain floater
  // A 2 x 2 floater, small enough that its handle squares overlap.
  image_record* small = add_floater(&document->header, {30, 30, 32, 32}, 1);
  plain->header.selected = 0;
  make_current(small);
  make_reference_floater();
  ASSERT_NE(current_reference_floater(), nullptr);
  EXPECT_TRUE(find_reference_handle(window_point(31, 30), &handle));  // the top middle lies under the corner
  EXPECT_EQ(handle, 2);
  // Two pixels right of and one below the top-right corner (32, 30), the point still finds handle
  // 4.
  EXPECT_TRUE(find_reference_handle(window_point(34, 31), &handle));
  EXPECT_EQ(handle, 4);
  // A hidden reference floater offers no handles.
  current_reference_floater()->header.flags |= item_hidden;
  EXPECT_FALSE(find_reference_handle(window_point(31, 30), &handle));
  current_reference_floater()->header.flags &= ~item_hidden;
}

TEST_F(ReferenceHandleTest, TheCursorFollowsTheHandleAndCommand) {
  // In both tables opposite sides share a cursor; with command held, the four corners share one as
  // well.
  const int16_t plain_cursors[8] = {120, 118, 117, 119, 116, 118, 121, 119};
  const int16_t command_cursors[8] = {217, 123, 217, 122, 217, 123, 217, 122};
  for (int16_t handle = 0; handle < handle_count; ++handle) {
    EXPECT_EQ(reference_handle_cursor(handle, 0), plain_cursors[handle]);
    EXPECT_EQ(reference_handle_cursor(handle, cmdKey), command_cursors[handle]);
  }
}

}  // namespace
