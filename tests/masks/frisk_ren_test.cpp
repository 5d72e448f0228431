/*
 * Tests render_friskets on a 60 by 60 document whose pixels all start with mask 200 and colour
 * 0x123456. The box-blur hook is replaced by ring_blur, which records each call and writes mask
 * 127 in a one-pixel border just outside the blurred rectangle, so the tests can see where a blur
 * landed. Diagnostics are captured through a message presenter. The cases cover which friskets
 * render, the per-frisket blur on the scratch grid, the single blur on a floater, failure when no
 * line buffer can be allocated, and memory taken back from the tile store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frisket_fixtures.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "shell/messages.h"
#include "shell/rects.h"
#include "toolbox/memory.h"

namespace {

// The rectangle is recorded as passed in, before ring_blur grows it.
struct blur_call {
  Rect rect;
  Fixed radius;
  uint8_t grid, floater_path;
};
// File-level because the blur hook and presenter are plain function pointers with no context.
// SetUp clears them.
std::vector<blur_call> blurs;
std::vector<std::string> diagnostics;

uint8_t mask_at(tile_grid* grid, int16_t x, int16_t y) {
  uint32_t pixel;
  read_pixel_row(grid, y, x, 1, &pixel);
  return uint8_t(pixel >> 24);
}

// A stand-in for the image effects' blur: the pixels of the ring just outside the rectangle
// get mask 127, and the rectangle grows by one pixel.
void ring_blur(Rect* r, Fixed radius, image_record* image, uint8_t grid, uint8_t floater_path) {
  blurs.push_back({*r, radius, grid, floater_path});
  // A nonzero grid selects the scratch grid, otherwise the image grid.
  tile_grid* g = grid ? &image->third_grid : &image->image_grid;
  // Grows the caller's rectangle by one pixel on each side. The caller sees the grown rectangle,
  // for example 10 to 20 becoming 9 to 21.
  inset_rect_by(r, -1, -1);
  for (int16_t y = r->top; y < r->bottom; y++)
    for (int16_t x = r->left; x < r->right; x++) {
      // Skips the interior, so only the border of the grown rectangle, such as columns 9 and 20,
      // is written.
      if (y > r->top && y < r->bottom - 1 && x > r->left && x < r->right - 1) continue;
      uint32_t pixel;
      read_pixel_row(g, y, x, 1, &pixel);
      // Keeps the colour bytes and replaces only the mask byte.
      pixel = (pixel & 0xFFFFFF) | (127u << 24);
      write_pixel_row(g, y, x, 1, &pixel);
    }
}

class FriskRen : public ::testing::Test {
 protected:
  void SetUp() override {
    blurs.clear();
    diagnostics.clear();
    set_message_presenter(&presenter);
    frisk_ren_effects.box_blur = ring_blur;
    ring_init(&ring_);
    image_ = new_image(60, 60, nullptr);
    ASSERT_NE(image_, nullptr);
    fill_image_rect(image_, {0, 0, 60, 60}, 0xC8123456, true, false);  // mask 200
  }
  void TearDown() override {
    free_frisket_ring(&ring_);
    dispose_image_record(image_);
    frisk_ren_effects = {};
    set_message_presenter(nullptr);
  }
  Rect render() {
    Rect changed;
    render_friskets(image_, &ring_, &changed);
    return changed;
  }
  uint8_t mask(int16_t x, int16_t y) { return mask_at(&image_->image_grid, x, y); }

  tile_store_session tiles_{40};
  image_record* image_ = nullptr;
  ring_node ring_;

 private:
  static void show_diagnostic(const char* text) { diagnostics.emplace_back(text); }
  static int16_t show_message(int16_t) { return 1; }
  // Every message is answered with 1; diagnostic texts are stored for checking.
  static inline const message_presenter presenter = {show_message, show_diagnostic};
};

TEST_F(FriskRen, RendersOnlyActiveFriskets) {
  // Only this frisket and the compound's active member should render. Pending, stale-polygon and
  // inactive ones are skipped.
  append(&ring_, rect_frisket(0, 0, 10, 10, frisket_active));
  append(&ring_, rect_frisket(20, 0, 30, 10, frisket_active | frisket_pending));
  append(&ring_, rect_frisket(20, 20, 30, 30, frisket_active | frisket_stale_polygon));
  append(&ring_, rect_frisket(40, 40, 50, 50));
  frisket_shape* compound = new_frisket_shape();
  compound->compound = 1;
  add_child(compound, rect_frisket(0, 40, 10, 50, frisket_active));
  append(&ring_, compound);
  Rect changed = render();
  EXPECT_EQ(mask(5, 5), 0);
  EXPECT_EQ(mask(5, 45), 0) << "a member of a compound";
  for (auto [x, y] : {std::pair{25, 5}, {25, 25}, {45, 45}}) EXPECT_EQ(mask(int16_t(x), int16_t(y)), 200);
  EXPECT_EQ(changed.top, 0);
  EXPECT_EQ(changed.bottom, 50);
  EXPECT_EQ(changed.right, 10);
  // No frisket has a feather, so no blur runs.
  EXPECT_TRUE(blurs.empty());
}

TEST_F(FriskRen, DocumentBlursEachFeatheredFrisketOnTheScratchGrid) {
  frisket_shape* soft = rect_frisket(10, 10, 20, 20, frisket_active);
  soft->feather = px(5);
  append(&ring_, soft);
  frisket_shape* raising = rect_frisket(14, 14, 16, 16, frisket_active | frisket_inverted);
  raising->feather = px(10);
  append(&ring_, raising);
  // On a document each feathered frisket gets its own blur on the scratch grid. The result is then
  // merged into the image.
  Rect changed = render();
  ASSERT_EQ(blurs.size(), 2u);
  EXPECT_EQ(blurs[0].radius, px(5));
  EXPECT_EQ(blurs[1].radius, px(10));
  EXPECT_EQ(blurs[0].grid, 1);
  EXPECT_EQ(blurs[0].floater_path, 0);
  EXPECT_EQ(mask(12, 12), 0);
  // The soft square grows from 10 to 9 on the left, so column 9 of the scratch holds 127.
  EXPECT_EQ(mask(9, 12), 100) << "the blurred edge: 200 - 128 x 200 / 255";
  EXPECT_EQ(mask(8, 12), 200);
  EXPECT_EQ(mask(15, 15), 255) << "the inverted frisket raises the mask";
  EXPECT_EQ(mask(13, 15), 128) << "its blurred edge: (255 - 0) x 128 / 255 + 0";
  // The changed rectangle includes the one-pixel growth from the blur.
  EXPECT_EQ(changed.top, 9);
  EXPECT_EQ(changed.right, 21);
  EXPECT_EQ(image_->third_on, 0);
  EXPECT_EQ(image_->third_grid.slots, nullptr) << "the scratch grid is given back";
}

TEST_F(FriskRen, FloaterDrawsHardAndBlursOnceByTheLastFeather) {
  // This zoom value selects the floater path.
  image_->zoom_index = floater_zoom_mark;
  for (auto [left, feather] : {std::pair{10, 5}, {30, 10}}) {
    frisket_shape* f = rect_frisket(left, 10, left + 10, 20, frisket_active);
    f->feather = px(feather);
    append(&ring_, f);
  }
  Rect changed = render();
  // Both friskets are drawn hard on the image grid. One blur then covers their union, columns 10
  // to 40, with the last frisket's radius.
  ASSERT_EQ(blurs.size(), 1u);
  EXPECT_EQ(blurs[0].radius, px(10));
  EXPECT_EQ(blurs[0].grid, 0);
  EXPECT_EQ(blurs[0].floater_path, 1);
  EXPECT_EQ(blurs[0].rect.left, 10);
  EXPECT_EQ(blurs[0].rect.right, 40);
  EXPECT_EQ(mask(15, 15), 0);
  EXPECT_EQ(mask(35, 15), 0);
  // The blur writes 127 straight into the image grid here, with no merge.
  EXPECT_EQ(mask(9, 15), 127);
  EXPECT_EQ(changed.left, 9);
}

TEST_F(FriskRen, FeatherPathWithoutALineBufferFailsTheFrisket) {
  frisket_shape* soft = rect_frisket(10, 10, 50, 50, frisket_active);
  soft->feather = px(4);
  append(&ring_, soft);
  // Room for the scratch grid's slots but not for a line buffer of the work rectangle.
  heap_budget_set(heap_bytes_in_use() + 64);
  Rect changed = render();
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0], "can't allocate linebuf in rfq_2 (FriskRen)");
  // Nothing is reported changed and every sampled pixel keeps mask 200.
  EXPECT_EQ(changed.bottom, 0);
  for (int16_t y = 0; y < 60; y += 7)
    for (int16_t x = 0; x < 60; x += 7) EXPECT_EQ(mask(x, y), 200) << x << " " << y;
  EXPECT_EQ(image_->third_on, 0);
}

}  // namespace

// With memory short, the scan makes its room by giving up tile buffers, and renders nothing
// when the tile store cannot give enough.
TEST(FriskRenMemory, RoomComesFromTheTileStore) {
  // Runs the same low-memory render once with the fewest tile buffers and once with 24. Only the
  // second is expected to free enough room for the scan.
  for (int32_t buffers : {minimum_tile_buffers, 24}) {
    tile_store_session tiles(buffers);
    image_record* image = new_image(240, 480, nullptr);  // 8 tiles, every one in use
    ASSERT_NE(image, nullptr);
    fill_image_rect(image, {0, 0, 240, 480}, 0xFF000000, true, false);
    frisket_shape* f = rect_frisket(10, 10, 20, 20, frisket_active);
    // Only 1,000 bytes above current use.
    heap_budget_set(heap_bytes_in_use() + 1'000);  // less than the scan's working storage
    Rect changed;
    // render_frisket_shape does not take over f, which is freed below.
    render_frisket_shape(image, f, 0, &changed);
    if (buffers == minimum_tile_buffers) {
      EXPECT_EQ(changed.bottom, 0) << "not rendered";
      EXPECT_EQ(mask_at(&image->image_grid, 15, 15), 255);
    } else {
      EXPECT_EQ(changed.bottom, 20);
      EXPECT_EQ(mask_at(&image->image_grid, 15, 15), 0);
    }
    free_frisket_shape(f);
    dispose_image_record(image);
  }
}
