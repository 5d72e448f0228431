// The palettes' shading drawn together as a palette shows it, over a tiled grey background:
// a raised button, a bevel, a pressed button and a shaped shadow. The picture is written as
// palette_looks.ppm in the build folder to be looked at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "palettes/soft_shadows.h"
#include "tests/palettes/palettes_fixture.h"

namespace {

using PaletteLookPicture = PaletteTest;

void write_ppm(Handle p, const std::string& path) {
  Rect r;
  get_pic_rect(p, &r);
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fprintf(file, "P6\n%d %d\n255\n", r.right, r.bottom);
  for (Size i = 0; i < Size(r.bottom) * r.right; ++i) {
    const uint32_t pixel = pic_pixels(p)[i];
    const unsigned char rgb[3] = {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

uint32_t brightness(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

TEST_F(PaletteLookPicture, ShadowsBevelsAndAShapeOverTheBackground) {
  const Rect window = {0, 0, 120, 400};
  Handle canvas = pic(120, 400, 0xFF000000);
  // A 16 x 16 grain of light greys, tiled from the window's corner.
  Handle grain = pic8(16, 16);
  for (int i = 0; i < 256; ++i) pic8_pixels(grain)[i] = uint8_t(196 + ((i * 37 + (i / 16) * 11) % 23));
  tile_pic8_into_pic(canvas, 0, 0, grain);
  const uint32_t face = 0x00D8D4CC;

  const Rect raised = {30, 20, 80, 100};
  soft_shadow(&raised, 3, 3, 6, 32768, canvas, &window, 0);
  clobber_fill(canvas, &raised, face);
  soft_bevel(&raised, 2, 2, 4, 24576, canvas, &window);

  const Rect bevelled = {30, 120, 80, 200};
  soft_bevel(&bevelled, 2, 2, 4, 24576, canvas, &window);

  const Rect pressed = {30, 220, 80, 300};
  clobber_fill(canvas, &pressed, face);
  inner_shadow(&pressed, 6, 32768, canvas, &window, 0);

  // A round shadow shape: 0 inside the disc, 255 outside, soft at its rim.
  Handle shape = pic8(60, 60, 255);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      const double d = std::sqrt((y - 29.5) * (y - 29.5) + (x - 29.5) * (x - 29.5));
      pic8_pixels(shape)[y * 60 + x] = uint8_t(std::clamp((d - 22.0) * 32.0, 0.0, 255.0));
    }
  const Rect shape_rect = {0, 0, 60, 60}, shape_place = {28, 322, 88, 382};
  clobber_shade(shape, &shape_rect, canvas, &shape_place, 40000);
  EXPECT_TRUE(diagnostics.empty());

  write_ppm(canvas, std::string(TARNWICK_BINARY_DIR) + "/palette_looks.ppm");

  // The raised button's shadow falls below and right of it; the pressed button is darker at
  // its top-left inside edge than at its bottom-right; the shape darkens its middle.
  EXPECT_LT(brightness(at(canvas, 81, 60)), brightness(at(canvas, 100, 60)));
  EXPECT_LT(brightness(at(canvas, 31, 221)), brightness(at(canvas, 78, 298)));
  EXPECT_LT(brightness(at(canvas, 58, 352)), brightness(at(canvas, 58, 390)));
  // The bevel's highlight lies towards its offset (lower right), its shadow the other way.
  EXPECT_LT(brightness(at(canvas, 31, 160)), brightness(at(canvas, 79, 160)));
}

}  // namespace
