// Tiling a grey pixel map across a rectangle of a 32-bit pixel map.
#include <gtest/gtest.h>

#include <vector>

#include "materials/paper_tiling.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"

namespace {

// The 2 x 3 tile is repeated over rows 1 to 5 and columns 2 to 8, so copies start at the
// rectangle's top-left and the last row and column are cut.
TEST(PaperTiling, CopiesRepeatFromTheTopLeftAndAreCutAtTheEdges) {
  InitGraf();
  PixMapHandle tile = new_pixmap8_grey(2, 3);
  ASSERT_NE(tile, nullptr);
  // The top two bits of rowBytes are flags, so masking leaves the stride, which may exceed three
  // bytes. Pixel (r, k) gets 10 x (r x 3 + k + 1), from 10 to 60.
  const int row_bytes = (**tile).rowBytes & 0x3FFF;
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) reinterpret_cast<uint8_t*>((**tile).baseAddr)[r * row_bytes + k] = uint8_t(10 * (r * 3 + k + 1));

  std::vector<uint32_t> pixels(10 * 8, 0xDEADBEEF);
  PixMap destination = {};
  destination.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  // The high bit marks a PixMap, which lets it be passed below as a BitMap pointer; 40 bytes is
  // ten 4-byte pixels.
  destination.rowBytes = int16_t(0x8000 | (10 * 4));
  destination.bounds = {0, 0, 8, 10};
  destination.pixelSize = 32;
  destination.pixelType = RGBDirect;
  destination.cmpCount = 3;
  destination.cmpSize = 8;

  tile_pixmap_into_rect(tile, Rect{1, 2, 6, 9}, reinterpret_cast<const BitMap*>(&destination));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t got = pixels[size_t(y * 10 + x)] & 0x00FFFFFF;
      if (y < 1 || y >= 6 || x < 2 || x >= 9) {
        EXPECT_EQ(pixels[size_t(y * 10 + x)], 0xDEADBEEFu) << x << "," << y;
        continue;
      }
      // For (8, 5) the tile row is 4 % 2 = 0 and the column 6 % 3 = 0, giving 10, repeated in all
      // three colour bytes; only those 24 bits are compared.
      const uint32_t grey = uint32_t(10 * (((y - 1) % 2) * 3 + (x - 2) % 3 + 1));
      EXPECT_EQ(got, grey * 0x010101u) << x << "," << y;
    }
  DisposePtr((**tile).baseAddr);
  (**tile).baseAddr = nullptr;
  DisposePixMap(tile);
}

}  // namespace
