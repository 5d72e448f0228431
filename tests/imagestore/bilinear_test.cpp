// Bilinear sampling: exact pixel centres, the clamped edges, the three wrap kinds and their
// seams, tiles brought in, and the saved image of the newest undo record.
#include "imagestore/sampling/bilinear.h"

#include <random>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

constexpr Fixed fixed_one = 65536;
constexpr Fixed centre(int32_t i) { return i * fixed_one + fixed_one / 2; }

struct wrap_setting {
  bool on;
  int16_t kind;
  int16_t offset;
};

using pixel_source = uint32_t (*)(int32_t x, int32_t y);

class BilinearTest : public TileStoreTest {
 protected:
  void TearDown() override {
    for (image_record* image : images_) dispose_image_record(image);
    pixel_neighbours = pixel_run_neighbours{};
    TileStoreTest::TearDown();
  }

  image_record* make_image(int16_t width, int16_t height, pixel_source pixels, wrap_setting wrap = {}) {
    image_record* image = new_image(height, width, nullptr);
    if (image == nullptr) return nullptr;
    images_.push_back(image);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int16_t y = 0; y < height; ++y) {
      for (int16_t x = 0; x < width; ++x) row[size_t(x)] = pixels(x, y);
      write_pixel_row(&image->image_grid, y, 0, width, row.data());
    }
    set_wrap(image, wrap);
    return image;
  }

  static void set_wrap(image_record* image, wrap_setting wrap) {
    image->wrap_on = wrap.on;
    image->wrap_kind = wrap.kind;
    image->wrap_offset = wrap.offset;
  }

 private:
  std::vector<image_record*> images_;
};

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }

// The reference: the pixel that the plane of repetitions shows at (x, y). Kind 2 shows at
// (x, y + H) what it shows at (x + offset, y); kind 3 at (x + W, y) what it shows at
// (x, y + offset). Without wrap the plane is the image with its edges held.
uint32_t plane_pixel(pixel_source pixels, int64_t w, int64_t h, wrap_setting wrap, int64_t x, int64_t y) {
  if (!wrap.on) return pixels(int32_t(std::clamp<int64_t>(x, 0, w - 1)), int32_t(std::clamp<int64_t>(y, 0, h - 1)));
  if (wrap.kind == 2) x += floor_div(y, h) * wrap.offset;
  if (wrap.kind == 3) y += floor_div(x, w) * wrap.offset;
  return pixels(int32_t(floor_mod(x, w)), int32_t(floor_mod(y, h)));
}

int32_t byte_of(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 255); }
int32_t lerp(int32_t a, int32_t b, int32_t f) { return a + (((b - a) * f * 2) >> 16); }

struct reference_sample {
  uint32_t argb;
  uint16_t wide[4];  // red, green, blue, mask
};

reference_sample reference(pixel_source pixels, int64_t w, int64_t h, wrap_setting wrap, Fixed fx, Fixed fy) {
  int64_t x = int64_t(fx) - fixed_one / 2, y = int64_t(fy) - fixed_one / 2;
  if (!wrap.on) {
    x = std::clamp<int64_t>(x, 0, std::max<int64_t>(0, (w - 1) * fixed_one - 1));
    y = std::clamp<int64_t>(y, 0, std::max<int64_t>(0, (h - 1) * fixed_one - 1));
  }
  const int64_t ix = floor_div(x, fixed_one), iy = floor_div(y, fixed_one);
  const int32_t fx15 = int32_t(floor_mod(x, fixed_one) >> 1), fy15 = int32_t(floor_mod(y, fixed_one) >> 1);
  const uint32_t p00 = plane_pixel(pixels, w, h, wrap, ix, iy), p01 = plane_pixel(pixels, w, h, wrap, ix + 1, iy);
  const uint32_t p10 = plane_pixel(pixels, w, h, wrap, ix, iy + 1), p11 = plane_pixel(pixels, w, h, wrap, ix + 1, iy + 1);
  reference_sample r{0, {}};
  const int shifts[4] = {16, 8, 0, 24};
  for (int i = 0; i < 4; ++i) {
    const int s = shifts[i];
    const int32_t a = byte_of(p00, s), b = byte_of(p01, s), c = byte_of(p10, s), d = byte_of(p11, s);
    r.argb |= uint32_t(lerp(lerp(a, c, fy15), lerp(b, d, fy15), fx15)) << s;
    const int32_t left = (a << 4) + (((c - a) * fy15) >> 11), right = (b << 4) + (((d - b) * fy15) >> 11);
    r.wide[i] = uint16_t(left + (((right - left) * fx15) >> 15));
  }
  return r;
}

// Checks all four wrapping samplers at one position against the reference.
void expect_samples(image_record* image, pixel_source pixels, wrap_setting wrap, Fixed x, Fixed y) {
  const reference_sample want = reference(pixels, image->width, image->height, wrap, x, y);
  uint16_t rgb16[3], argb16[4];
  sample_bilinear_rgb16(image, x, y, rgb16);
  sample_bilinear_argb16(image, x, y, argb16);
  ASSERT_EQ(sample_bilinear_argb(image, x, y), want.argb) << x << "," << y;
  ASSERT_EQ(sample_bilinear_rgb(image, x, y), want.argb & 0x00FF'FFFFu) << x << "," << y;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(argb16[i], want.wide[i]) << x << "," << y << " channel " << i;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(rgb16[i], want.wide[i]) << x << "," << y << " channel " << i;
}

uint32_t pattern(int32_t x, int32_t y) { return pattern_pixel(x, y); }

// 250 x 130: three tile columns (the last one partial) and two tile rows.
constexpr int16_t image_width = 250, image_height = 130;

const wrap_setting every_wrap[] = {
    {false, 0, 0}, {true, 1, 0},   {true, 2, 0},   {true, 2, 37}, {true, 2, -300},
    {true, 2, 1000}, {true, 3, 37}, {true, 3, -50}, {true, 3, 131},
};

TEST_F(BilinearTest, PixelCentresGiveThePixelsExactly) {
  image_record* image = make_image(image_width, image_height, pattern);
  ASSERT_NE(image, nullptr);
  const int32_t places[][2] = {{0, 0}, {118, 5}, {119, 119}, {120, 120}, {249, 129}, {249, 0}, {0, 129}};
  for (const wrap_setting& wrap : every_wrap) {
    set_wrap(image, wrap);
    for (const auto& p : places) {
      // Without wrap the last column and row are only approached (see the next tests).
      if (!wrap.on && (p[0] == image_width - 1 || p[1] == image_height - 1)) continue;
      const uint32_t pixel = pattern(p[0], p[1]);
      uint16_t wide[4];
      sample_bilinear_argb16(image, centre(p[0]), centre(p[1]), wide);
      EXPECT_EQ(sample_bilinear_argb(image, centre(p[0]), centre(p[1])), pixel);
      EXPECT_EQ(sample_bilinear_rgb(image, centre(p[0]), centre(p[1])), pixel & 0x00FF'FFFFu);
      EXPECT_EQ(wide[0], ((pixel >> 16) & 255) * 16);
      EXPECT_EQ(wide[3], (pixel >> 24) * 16);
    }
  }
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(BilinearTest, EveryWrapKindSamplesThePlaneOfRepetitions) {
  image_record* image = make_image(image_width, image_height, pattern);
  ASSERT_NE(image, nullptr);
  std::mt19937 random(1234);
  std::uniform_int_distribution<Fixed> far(-3 * 250 * fixed_one, 3 * 250 * fixed_one);
  std::uniform_int_distribution<Fixed> fraction(0, fixed_one - 1);
  for (const wrap_setting& wrap : every_wrap) {
    set_wrap(image, wrap);
    for (int i = 0; i < 2000; ++i) expect_samples(image, pattern, wrap, far(random), far(random));
    // Along the seams and tile borders, where the block is fetched by rows.
    for (int32_t x : {118, 119, 120, 239, 248, 249, 250, -1}) {
      for (int32_t y : {0, 118, 119, 120, 128, 129, 130, 259, -1}) {
        const Fixed fx = x * fixed_one + fraction(random), fy = y * fixed_one + fraction(random);
        expect_samples(image, pattern, wrap, fx, fy);
      }
    }
  }
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(BilinearTest, WithoutWrapTheEdgesAreHeldAndTheLastPixelIsApproached) {
  // One row: 0 then 255 in every channel.
  image_record* image = make_image(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0u : 0xFFFF'FFFFu; });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(sample_bilinear_argb(image, -5 * fixed_one, -7 * fixed_one), 0u);
  EXPECT_EQ(sample_bilinear_argb(image, centre(0), centre(0)), 0u);
  EXPECT_EQ(sample_bilinear_argb(image, centre(1), centre(0)), 0xFEFE'FEFEu);  // 254, not 255
  EXPECT_EQ(sample_bilinear_argb(image, 40 * fixed_one, 40 * fixed_one), 0xFEFE'FEFEu);
  EXPECT_EQ(sample_bilinear_rgb(image, fixed_one, centre(0)), 0x007F'7F7Fu);  // halfway
  uint16_t wide[4];
  sample_bilinear_argb16(image, fixed_one, centre(0), wide);
  for (uint16_t value : wide) EXPECT_EQ(value, 2040);
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(BilinearTest, RepeatingImagesWrapAtTheirWidthAndHeight) {
  image_record* image = make_image(image_width, image_height, pattern, {true, 1, 0});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(sample_bilinear_argb(image, centre(image_width), centre(0)), sample_bilinear_argb(image, centre(0), centre(0)));
  std::mt19937 random(7);
  std::uniform_int_distribution<Fixed> inside(0, image_width * fixed_one);
  for (int i = 0; i < 200; ++i) {
    const Fixed x = inside(random), y = inside(random) % (image_height * fixed_one);
    const uint32_t repeat = sample_bilinear_argb(image, x, y);
    set_wrap(image, {true, 2, 0});  // kind 2 without an offset is kind 1
    EXPECT_EQ(sample_bilinear_argb(image, x, y), repeat);
    set_wrap(image, {true, 1, 0});
  }
}

// One image height down, kind 2 reads the columns wrap_offset to the right; one width across,
// kind 3 reads the rows wrap_offset down: away from the seams and, by a block that straddles
// the seam, at them too.
TEST_F(BilinearTest, OffsetWrapsShiftTheNextRepetitionForwardAtTheSeams) {
  constexpr int16_t offset = 40;
  image_record* image = make_image(image_width, image_height, pattern, {true, 2, offset});
  ASSERT_NE(image, nullptr);
  const Fixed x = 17 * fixed_one + 3000, y = 60 * fixed_one + 41000;
  EXPECT_EQ(sample_bilinear_argb(image, x, y + image_height * fixed_one),
            sample_bilinear_argb(image, x + offset * fixed_one, y));

  // Halfway between the last row and the first row of the repetition below: its lower pixel is
  // row 0 at column 17 + offset.
  const auto half = [](uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int s = 0; s < 32; s += 8) result |= uint32_t(lerp(byte_of(a, s), byte_of(b, s), 16384)) << s;
    return result;
  };
  EXPECT_EQ(sample_bilinear_argb(image, centre(17), image_height * fixed_one),
            half(pattern(17, image_height - 1), pattern(17 + offset, 0)));

  set_wrap(image, {true, 3, offset});
  EXPECT_EQ(sample_bilinear_argb(image, x + image_width * fixed_one, y),
            sample_bilinear_argb(image, x, y + offset * fixed_one));
  EXPECT_EQ(sample_bilinear_argb(image, image_width * fixed_one, centre(17)),
            half(pattern(image_width - 1, 17), pattern(0, 17 + offset)));
}

TEST_F(BilinearTest, OnePixelImagesAndUnknownWrapKindsStayInsideTheImage) {
  image_record* dot = make_image(1, 1, [](int32_t, int32_t) { return 0x8040'2010u; });
  ASSERT_NE(dot, nullptr);
  image_record* image = make_image(image_width, image_height, pattern, {true, 9, 5});
  ASSERT_NE(image, nullptr);
  for (Fixed p : {-fixed_one, 0, centre(0), 3 * fixed_one + 5}) {
    EXPECT_EQ(sample_bilinear_argb(dot, p, p), 0x8040'2010u);
    EXPECT_EQ(sample_saved_bilinear(dot, p, p), 0x8040'2010u);
  }
  // An unknown kind samples as without wrap.
  for (Fixed p : {-9 * fixed_one, centre(100), 500 * fixed_one})
    expect_samples(image, pattern, {false, 0, 0}, p, p / 2);
  EXPECT_TRUE(diagnostics.empty());
}

// Paging: the lower pair of a block on a tile's last row comes from the tile below, which is
// brought back in when it was paged out.
TEST_F(BilinearTest, ABlockAcrossATileRowBringsTheTileBelowIn) {
  constexpr int16_t wide = 4 * 120, high = 5 * 120;  // twenty tiles, twelve buffers
  image_record* image = make_image(wide, high, pattern);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(tile_pool_state().paging);
  ASSERT_EQ(grid_slot(&image->image_grid, 0, 1)->buffer, nullptr);  // written early, paged out
  const Fixed x = 30 * fixed_one + 12345, y = 119 * fixed_one + 40000;
  expect_samples(image, pattern, {false, 0, 0}, x, y);
  EXPECT_NE(grid_slot(&image->image_grid, 0, 1)->buffer, nullptr);
  EXPECT_FALSE(tile_io_error_pending);
  EXPECT_TRUE(diagnostics.empty());
}

// The saved sampler reads the first shadow grid of the newest undo record, never wraps, and
// reads tiles the record did not save as zero.
tile_grid* saved_shadow = nullptr;

TEST_F(BilinearTest, TheSavedImageComesFromTheNewestUndoRecord) {
  image_record* image = make_image(image_width, image_height, pattern, {true, 1, 0});
  ASSERT_NE(image, nullptr);
  const uint32_t live = sample_bilinear_argb(image, centre(3), centre(4));
  EXPECT_EQ(sample_saved_bilinear(image, centre(3), centre(4)), live);  // no undo record yet

  tile_grid shadow;
  ASSERT_TRUE(make_tile_grid(&shadow, image, image_width, image_height, tiles_none));
  const auto saved = [](int32_t x, int32_t y) { return pattern_pixel(x + 1, y + 2); };
  std::vector<uint32_t> row(120);
  for (int16_t y = 0; y < 120; ++y) {  // the first tile only
    for (int16_t x = 0; x < 120; ++x) row[size_t(x)] = saved(x, y);
    write_pixel_row(&shadow, y, 0, 120, row.data());
  }
  saved_shadow = &shadow;
  pixel_neighbours.newest_undo_shadow = [](image_record*, bool* covers_wet_layer) {
    *covers_wet_layer = false;
    return saved_shadow;
  };
  EXPECT_EQ(sample_saved_bilinear(image, centre(3), centre(4)), saved(3, 4));
  const Fixed x = 50 * fixed_one + 777, y = 70 * fixed_one + 33333;
  EXPECT_EQ(sample_saved_bilinear(image, x, y), reference(saved, image_width, image_height, {}, x, y).argb);
  EXPECT_EQ(sample_saved_bilinear(image, -fixed_one, -fixed_one), saved(0, 0));  // held, not wrapped
  EXPECT_EQ(sample_saved_bilinear(image, centre(200), centre(10)), 0u);           // a tile not saved
  free_tile_grid(&shadow);
  EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
