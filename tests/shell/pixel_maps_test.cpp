/*
 * Checks the pixel-map helpers: 32-bit and 8-bit grey maps that own their pixels, header-only maps
 * that take a caller's buffer, the offscreen device bracket, and setting the foreground from a
 * packed colour. Each map is read through its handle. Each test frees what it made, either through
 * the fixture's dispose or with DisposePixMap alone when the map holds no pixel block of its own.
 */
#include "shell/pixel_maps.h"

#include <gtest/gtest.h>

#include "toolbox/memory.h"

namespace {

class PixelMaps : public ::testing::Test {
 protected:
  void SetUp() override { InitGraf(); }
  // Frees a pixel map as its users do: the pixels, then the record.
  static void dispose(PixMapHandle pm) {
    // The pixels are a separate pointer block, so they are freed first, and baseAddr is cleared so
    // the record never holds a freed pointer.
    if ((**pm).baseAddr != nullptr) DisposePtr((**pm).baseAddr);
    (**pm).baseAddr = nullptr;
    DisposePixMap(pm);
  }
};

TEST_F(PixelMaps, ThirtyTwoBitMapsOwnTheirPixels) {
  PixMapHandle pm = new_pixmap32(3, 5);
  ASSERT_NE(pm, nullptr);
  const PixMap& m = **pm;
  EXPECT_EQ(m.pixelType, RGBDirect);
  EXPECT_EQ(m.pixelSize, 32);
  EXPECT_EQ(m.cmpCount, 3);
  EXPECT_EQ(m.cmpSize, 8);
  EXPECT_EQ(m.pmTable, nullptr);
  // Bounds are top, left, bottom, right, so this is 3 rows of 5 pixels; each row is 5 × 4 = 20
  // bytes with the top bit set as a flag, and the block is 20 × 3 = 60 bytes.
  EXPECT_EQ(m.bounds, (Rect{0, 0, 3, 5}));
  EXPECT_EQ(uint16_t(m.rowBytes), 0x8000 | 20);
  ASSERT_NE(m.baseAddr, nullptr);
  EXPECT_EQ(GetPtrSize(m.baseAddr), 60);

  // Resizing recomputes bounds and row bytes together: 9 pixels of 4 bytes give 36.
  set_pixmap32_size(pm, 7, 9);
  EXPECT_EQ((**pm).bounds, (Rect{0, 0, 7, 9}));
  EXPECT_EQ(uint16_t((**pm).rowBytes), 0x8000 | 36);
  dispose(pm);

  EXPECT_EQ(new_pixmap32(1, 4096), nullptr);  // a row of 16,384 bytes cannot be said

  PixMapHandle header = new_pixmap32_header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ((**header).baseAddr, nullptr);
  EXPECT_EQ(uint16_t((**header).rowBytes), 0x8000);
  EXPECT_EQ((**header).bounds, (Rect{0, 0, 0, 0}));
  char pixels[16];
  set_pixmap32_bounds(header, 2, 2, pixels);
  EXPECT_EQ((**header).baseAddr, pixels);
  (**header).baseAddr = nullptr;
  // The buffer is a stack array, so the pointer is cleared and only the record is disposed; going
  // through dispose would hand the array to DisposePtr.
  DisposePixMap(header);
}

TEST_F(PixelMaps, GreyMapsHaveAGreyTableAndEvenRows) {
  PixMapHandle pm = new_pixmap8_grey(4, 5);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ((**pm).pixelType, 0);
  EXPECT_EQ((**pm).pixelSize, 8);
  EXPECT_EQ((**pm).cmpCount, 1);
  // A row of 5 one-byte pixels is rounded up to an even 6, so the block is 6 × 4 = 24 bytes.
  EXPECT_EQ(uint16_t((**pm).rowBytes), 0x8000 | 6);
  EXPECT_EQ(GetPtrSize((**pm).baseAddr), 24);
  CTabHandle table = (**pm).pmTable;
  ASSERT_NE(table, nullptr);
  // 2056 bytes are an 8-byte table header plus 256 entries of 8 bytes, and ctSize holds the entry
  // count less one.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(table)), 2056);
  EXPECT_EQ((**table).ctSize, 255);
  EXPECT_EQ((**table).ctFlags, 0);
  EXPECT_EQ((**table).ctTable[128].value, 128);
  // Each grey byte is widened to 16 bits by repeating it, so entry 128 (0x80) has red 0x8080.
  EXPECT_EQ((**table).ctTable[128].rgb.red, 0x8080);
  EXPECT_EQ((**table).ctTable[255].rgb.blue, 0xFFFF);

  // Setting the bounds by hand takes the width itself as the row length, so 5 stays 5 here.
  set_pixmap8_bounds(pm, 4, 5, (**pm).baseAddr);
  EXPECT_EQ(uint16_t((**pm).rowBytes), 0x8000 | 5);  // not rounded
  dispose(pm);

  PixMapHandle header = new_gray_pixmap_header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ((**header).baseAddr, nullptr);
  EXPECT_EQ(uint16_t((**header).rowBytes), 0x8000);
  EXPECT_EQ((**(**header).pmTable).ctSize, 255);
  DisposePixMap(header);
}

TEST_F(PixelMaps, OffscreenDeviceIsCurrentBetweenTheBrackets) {
  GDHandle before = GetGDevice();
  // The device from begin_offscreen_drawing is current until it is passed to
  // end_offscreen_drawing, which makes the earlier device current again.
  GDHandle device = begin_offscreen_drawing();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(GetGDevice(), device);
  EXPECT_EQ((**device).gdType, directType);
  EXPECT_EQ(uint16_t((**device).gdFlags), 0xC001);
  EXPECT_EQ((**device).gdRect, (Rect{-4000, -4000, 4000, 4000}));
  const PixMap& pm = **(**device).gdPMap;
  EXPECT_EQ(pm.baseAddr, nullptr);
  EXPECT_EQ(uint16_t(pm.rowBytes), 0xBE80);
  EXPECT_EQ(pm.pixelSize, 32);
  EXPECT_EQ(pm.cmpCount, 4);
  end_offscreen_drawing(device);
  EXPECT_EQ(GetGDevice(), before);
}

TEST_F(PixelMaps, ForegroundFromPackedColour) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 4, 4};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  // The packed value holds red, green and blue bytes from high to low, and each is widened by
  // repeating it: 0xFF0001 gives red 0xFFFF, green 0 and blue 0x0101.
  set_fore_rgb(0x808080);
  RGBColor c;
  GetForeColor(&c);
  EXPECT_EQ(c.red, 0x8080);
  EXPECT_EQ(c.green, 0x8080);
  EXPECT_EQ(c.blue, 0x8080);
  set_fore_rgb(0xFF0001);
  GetForeColor(&c);
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 0x0101);
  DisposeGWorld(world);
}

}  // namespace
