/*
 * Checks how the frisket mask is kept up to date on a 40 x 40 white document whose mask byte
 * starts at 255. It covers rendering active friskets into the mask, which the brush's span
 * procedures then honour under each paint mode. It also covers re-rendering after a move, a clear
 * that fails for lack of memory, rectangle clipping, the paint and view mode bytes, tracing on
 * entry to view mode 2, loading a frisket chunk and floater friskets. SetUp routes shown messages
 * into messages, wires free_frisket_ring into image_neighbours and makes doc_ current. TearDown
 * undoes these steps in the reverse order.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "brush/brush_methods.h"
#include "brush/dab_values.h"
#include "brush/span_procs/span_procedures.h"
#include "frisket_fixtures.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_block.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// Message numbers passed to the presenter, in order; a file-level vector because show_message is a
// static function that the presenter table points to.
std::vector<int16_t> messages;

class FrisketUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    set_message_presenter(&presenter);
    // The image code reaches free_frisket_ring through this table entry; TearDown clears the whole
    // table again so no test inherits it.
    image_neighbours.free_frisket_ring = free_frisket_ring;
    doc_ = new_image(40, 40, nullptr);
    ASSERT_NE(doc_, nullptr);
    // Every pixel starts as 0xFFFFFFFF: white colour and a mask byte of 255, the value the mask
    // keeps wherever no active frisket is rendered.
    fill_image_rect(doc_, {0, 0, 40, 40}, 0xFFFFFFFF, true, false);
    current_document = doc_;
  }
  void TearDown() override {
    // current_document is cleared before doc_ is disposed, so it never names a freed record.
    current_document = nullptr;
    dispose_image_record(doc_);
    set_message_presenter(nullptr);
    image_neighbours = {};
  }
  uint32_t pixel(int16_t x, int16_t y) {
    uint32_t p;
    read_pixel_row(&doc_->image_grid, y, x, 1, &p);
    return p;
  }
  uint8_t mask(int16_t x, int16_t y) { return uint8_t(pixel(x, y) >> 24); }
  // The tests below assign through the returned fields, so the writes land in doc_'s settings.
  frisket_fields fields() { return frisket_fields_of(doc_); }

  // One full-coverage run of flat black cover across row y, through the span procedure the
  // brush chooses for the document's paint mode.
  void paint_row(int16_t y) {
    // The arrays are static so the tables outlive the call; they are rebuilt and installed on each
    // call, before the span procedure runs.
    static std::array<int16_t, 256> density;
    static std::array<uint8_t, 10240> inverse;
    make_density_table(density.data());
    make_inverse_density_table(inverse.data(), generated_inverse_count());
    set_density_tables(density.data(), inverse.data(), generated_inverse_count());
    std::vector<uint32_t> row(40);
    read_pixel_row(&doc_->image_grid, y, 0, 40, row.data());
    // Full coverage on every pixel, so the differences along the row come from the mask and the
    // paint mode.
    std::vector<uint8_t> coverage(40, 255);
    dab_values.colour = 0xFF000000;
    set_dab_amounts(0, 0x10000);
    // The span procedure changes the row copy, and write_pixel_row then puts that copy back into
    // the grid.
    span_procedure_for(1, document_visibility_mode(doc_))({row.data(), coverage.data(), nullptr, nullptr, nullptr, 40});
    write_pixel_row(&doc_->image_grid, y, 0, 40, row.data());
  }
  // Only the colour bits are compared with white, because the mask byte differs by region on its
  // own.
  bool painted(int16_t x, int16_t y) { return (pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }

  // As a fixture member, the tile session is built before SetUp and lasts until after TearDown
  // disposes doc_.
  tile_store_session tiles_{40};
  image_record* doc_ = nullptr;

 private:
  static int16_t show_message(int16_t n) {
    messages.push_back(n);
    return 1;
  }
  static void show_diagnostic(const char*) {}
  // show_message answers 1 to every message; show_diagnostic drops its text.
  static inline const message_presenter presenter = {show_message, show_diagnostic};
};

TEST_F(FrisketUpkeep, RenderedRingMasksAStrokeOnEitherSide) {
  // A square ring with a square hole: paint may act in the band between them.
  frisket_shape* outer = rect_frisket(8, 8, 32, 32, frisket_active);
  add_child(outer, rect_frisket(16, 16, 24, 24, frisket_active));
  append(&doc_->frisket_ring, outer);
  // The update leaves both the paint mode and the view mode at 2.
  ASSERT_TRUE(update_frisket_mask());
  EXPECT_EQ(frisket_paint_mode(), 2);
  EXPECT_EQ(frisket_view_mode(), 2);

  paint_row(20);  // inside: paint only within the band
  for (int16_t x : {4, 7, 17, 22, 33, 36}) EXPECT_FALSE(painted(x, 20)) << x;
  for (int16_t x : {8, 12, 15, 24, 28, 31}) EXPECT_TRUE(painted(x, 20)) << x;

  set_frisket_paint_mode(1);  // inverted: paint only off the band
  // Row 12 runs above the hole, so the band there is all of x 8 to 31; in mode 1 only x 0 to 7 and
  // x 32 to 39 take paint.
  paint_row(12);
  for (int16_t x : {0, 7, 32, 39}) EXPECT_TRUE(painted(x, 12)) << x;
  for (int16_t x : {8, 20, 31}) EXPECT_FALSE(painted(x, 12)) << x;
}

TEST_F(FrisketUpkeep, UpdateReplacesTheOldRenderingAndKeepsOnlyTheNewArea) {
  frisket_shape* f = rect_frisket(2, 2, 10, 10, frisket_active);
  append(&doc_->frisket_ring, f);
  ASSERT_TRUE(update_frisket_mask());
  EXPECT_EQ(mask(5, 5), 0);
  EXPECT_EQ(fields().friskets_rendered, 1);
  // Move it: the old square goes back to 255 and frisket_rect is the new square alone.
  frisket_point* p = frisket_points(f);
  // Shifting every point by 20 pixels moves the square to x 22..30; its bounds are recomputed from
  // the moved points before the second update.
  for (int i = 0; i <= f->last_point; i++) p[i].x += px(20);
  frisket_shape_bounds(f);
  ASSERT_TRUE(update_frisket_mask());
  EXPECT_EQ(mask(5, 5), 255);
  EXPECT_EQ(mask(25, 5), 0);
  const Rect r = fields().frisket_rect;
  // 22 and 30 are the old edges 2 and 10 plus 20, so nothing of the old square is left in the
  // rectangle.
  EXPECT_EQ(r.left, 22);
  EXPECT_EQ(r.right, 30);
}

TEST_F(FrisketUpkeep, FailedClearIsReportedAndNothingIsMarkedRendered) {
  append(&doc_->frisket_ring, rect_frisket(2, 2, 10, 10, frisket_active));
  // The mask is marked edited over the whole image and the budget is pinned at the bytes in use,
  // so the update fails on the clear and shows message 11 once.
  fields().mask_edited = 1;
  fields().frisket_rect = {0, 0, 40, 40};
  const Size budget = heap_budget();
  heap_budget_set(heap_bytes_in_use());
  const bool done = update_frisket_mask();
  // The budget is restored before any check, so later allocations succeed.
  heap_budget_set(budget);
  EXPECT_FALSE(done);
  EXPECT_EQ(messages, std::vector<int16_t>{11});
  EXPECT_EQ(fields().friskets_rendered, 0);
  EXPECT_EQ(fields().mask_edited, 1) << "the edited mask is still there";
  EXPECT_EQ(mask(5, 5), 255) << "nothing rendered over it";
}

TEST_F(FrisketUpkeep, FillMaskRectClipsTheCallersRectangle) {
  // The mask byte is 0x10 everywhere, so pixels outside every clipped rectangle keep 0x10 while
  // filled pixels read 255.
  fill_image_rect(doc_, {0, 0, 40, 40}, 0x10FFFFFF, true, false);
  struct Case {
    Rect in, clipped;
  };
  // Rects run top, left, bottom, right. The third lies wholly left of the image and only its left
  // edge clips to 0, leaving right at -2: an empty rectangle that still reports success.
  for (const Case& c : {Case{{-5, -5, 3, 3}, {0, 0, 3, 3}}, Case{{30, 30, 50, 60}, {30, 30, 40, 40}},
                        Case{{5, -20, 10, -2}, {5, 0, 10, -2}}}) {
    Rect r = c.in;
    EXPECT_TRUE(fill_mask_rect(doc_, &r, 0));
    EXPECT_EQ(r.top, c.clipped.top);
    EXPECT_EQ(r.left, c.clipped.left);
    EXPECT_EQ(r.bottom, c.clipped.bottom);
    EXPECT_EQ(r.right, c.clipped.right);
  }
  // (0, 0) lies in the first clipped rectangle and (39, 39) in the second, so both read 255 after
  // the fill with 0; (5, 5) is in neither and keeps 0x10.
  EXPECT_EQ(mask(0, 0), 255);
  EXPECT_EQ(mask(39, 39), 255);
  EXPECT_EQ(mask(5, 5), 0x10);
  EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "colours kept";
}

TEST_F(FrisketUpkeep, PaintAndViewModesSetTheirBytePairs) {
  struct Case {
    int16_t mode;
    uint8_t on, second;
  };
  // Mode 0 follows mode 2, so its expected second byte of 1 is the value that mode 2 left.
  for (const Case& c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{0, 0, 1}}) {
    set_frisket_paint_mode(c.mode);
    EXPECT_EQ(fields().paint_on, c.on);
    EXPECT_EQ(fields().paint_inside, c.second) << "mode 0 keeps the inside byte";
    EXPECT_EQ(fields().shown_inside, c.second);
    EXPECT_EQ(frisket_paint_mode(), c.mode);
  }
  // An out-of-range mode reads back as 0.
  set_frisket_paint_mode(7);
  EXPECT_EQ(frisket_paint_mode(), 0);
  // Mode 1 sets both view bytes, mode 2 sets only view_on and mode 0 sets neither.
  for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 0}, Case{0, 0, 0}}) {
    set_frisket_view_mode(c.mode);
    EXPECT_EQ(fields().view_on, c.on);
    EXPECT_EQ(fields().view_overlay, c.second);
    EXPECT_EQ(frisket_view_mode(), c.mode);
  }
}

TEST_F(FrisketUpkeep, ViewModeTwoTracesAnEditedMaskOnce) {
  // The counter is static because a lambda without captures can only reach it that way.
  static int traces = 0;
  traces = 0;
  frisket_hooks.trace_mask = [](image_record*, const Rect&) { traces++; };
  append(&doc_->frisket_ring, rect_frisket(2, 2, 10, 10, frisket_active));
  fields().mask_edited = 1;
  // With the mask edited, entering view mode 2 runs the trace hook once and leaves the frisket
  // inactive.
  set_frisket_view_mode(2);
  EXPECT_EQ(traces, 1);
  EXPECT_FALSE(frisket_is_active(frisket_of(doc_->frisket_ring.next)));
  // Once the outlines are marked traced, leaving mode 2 and entering it again does not trace a
  // second time.
  fields().outlines_traced = 1;
  set_frisket_view_mode(0);
  set_frisket_view_mode(2);
  EXPECT_EQ(traces, 1);
  // The hook table is global, so the real trace is put back here for later tests.
  frisket_hooks.trace_mask = default_table<frisket_neighbours>.trace_mask;
}

TEST_F(FrisketUpkeep, FrisketChunkIsNotRenderedOverTheStoredMask) {
  ring_node source;
  ring_init(&source);
  append(&source, rect_frisket(2, 2, 10, 10, frisket_active));
  // The test owns the packed handle; its first word is the chunk tag and its second the count, as
  // the edits below use.
  Handle block = pack_frisket_ring(&source, 0, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(read_frisket_chunk(doc_, block));
  ASSERT_EQ(ring_count(&doc_->frisket_ring), 1);
  EXPECT_EQ(mask(5, 5), 255) << "the stored mask is not rendered over";
  EXPECT_EQ(fields().mask_edited, 1);
  EXPECT_EQ(fields().friskets_rendered, 0);
  // The frisket rectangle covers the whole 40-pixel-high image, not the frisket's square.
  EXPECT_EQ(fields().frisket_rect.bottom, 40);

  reinterpret_cast<uint32_t*>(*block)[0] = four_cc("ABCD");  // another chunk: ignored
  EXPECT_TRUE(read_frisket_chunk(doc_, block));
  reinterpret_cast<uint32_t*>(*block)[0] = frisket_block_tag;
  reinterpret_cast<uint32_t*>(*block)[1] = 1000;  // a count beyond the block: damaged
  // After the failed read, the ring still holds the one frisket read earlier.
  EXPECT_FALSE(read_frisket_chunk(doc_, block));
  EXPECT_EQ(ring_count(&doc_->frisket_ring), 1);
  DisposeHandle(block);
  free_frisket_ring(&source);
}

TEST_F(FrisketUpkeep, FloaterFrisketsDeactivateIntoTheSelection) {
  image_record* floater = new_image(10, 12, nullptr);
  ASSERT_NE(floater, nullptr);
  floater->zoom_index = floater_zoom_mark;
  add_floater_rect_frisket(doc_, floater);
  ASSERT_EQ(ring_count(&floater->frisket_ring), 1);
  frisket_shape* f = frisket_of(floater->frisket_ring.next);
  EXPECT_EQ(f->flags, frisket_active | frisket_selected);
  EXPECT_EQ(f->bounds.max.first, px(12));
  EXPECT_EQ(frisket_fields_of(floater).shown, 1);
  add_floater_rect_frisket(doc_, floater);
  EXPECT_EQ(ring_count(&floater->frisket_ring), 1) << "a floater with a frisket gets no second";

  f->flags = frisket_active;
  // Deactivating turns the active flag into the selected flag; activate_selected_friskets turns it
  // back and clears selected.
  deactivate_friskets(floater);
  EXPECT_EQ(f->flags, frisket_selected);
  activate_selected_friskets(floater);
  EXPECT_EQ(f->flags, frisket_active);
  // The floater is not the fixture's doc_, so the test disposes of it itself.
  dispose_image_record(floater);
}

}  // namespace
