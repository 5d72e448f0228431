/*
 * Builds pixel maps over memory from NewPtr, either 32-bit direct or 8-bit grey with a 256-entry
 * table. Each one is made as a record first and then gets its bounds and pixels. Also sets the
 * foreground colour from a packed value, and brackets off-screen drawing with a 32-bit device.
 * begin_offscreen_drawing and end_offscreen_drawing share one remembered device and must be called
 * in pairs. picture_of_pixels records a CopyBits of caller-owned pixels into a picture.
 */
#include "shell/pixel_maps.h"

#include "toolbox/memory.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/pictures/pictures.h"

void set_fore_rgb(uint32_t rgb) {
  // Multiplying by 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
  RGBColor colour{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257), uint16_t((rgb & 0xFF) * 257)};
  RGBForeColor(&colour);
}

namespace {

// new_pixmap32 checks 4 x width against this and new_pixmap8_grey checks width.
constexpr int32_t kLongestRow = row_bytes_mask;

void set_bounds(PixMap& pm, int16_t height, int16_t width, int32_t row_bytes) {
  pm.bounds = {0, 0, height, width};
  // The flag bit marks the record as a PixMap rather than a BitMap.
  pm.rowBytes = int16_t(pixmap_flag | row_bytes);
}

void set_depth(PixMap& pm, int16_t pixel_type, int16_t pixel_size, int16_t components) {
  pm.pixelType = pixel_type;
  pm.pixelSize = pixel_size;
  pm.cmpCount = components;
  pm.cmpSize = 8;
}

// A pixel map record shaped for 32 bits a pixel, with no colour table and no pixels.
PixMapHandle make_pixmap32_record() {
  PixMapHandle pm = NewPixMap();
  if (pm == nullptr) return nullptr;
  // A direct pixel map uses no colour table, so the one NewPixMap gives is disposed of.
  if ((**pm).pmTable != nullptr) DisposeCTable((**pm).pmTable);
  (**pm).pmTable = nullptr;
  set_depth(**pm, RGBDirect, 32, 3);
  return pm;
}

// A pixel map record shaped for 8-bit grey, with its grey table and no pixels.
PixMapHandle make_grey_record() {
  PixMapHandle pm = NewPixMap();
  if (pm == nullptr) return nullptr;
  // A ColorTable header of 8 bytes (seed, flags, size) followed by 256 ColorSpecs of 8 bytes each.
  constexpr Size kTableBytes = 8 + 256 * 8;
  auto table = reinterpret_cast<Handle>((**pm).pmTable);
  if (table == nullptr) {
    table = NewHandle(kTableBytes);
  } else {
    SetHandleSize(table, kTableBytes);
    // On failure DisposePixMap below also takes the table that the record still holds.
    if (MemError() != noErr) table = nullptr;
  }
  if (table == nullptr) {
    DisposePixMap(pm);
    return nullptr;
  }
  auto grey = reinterpret_cast<CTabHandle>(table);
  (**pm).pmTable = grey;
  (**grey).ctSeed = GetCTSeed();
  (**grey).ctFlags = 0;
  (**grey).ctSize = 255;
  for (int i = 0; i < 256; ++i) {
    // Example: entry 0x80 gets 0x8080 for red, green and blue.
    uint16_t level = uint16_t(i * 0x0101);
    (**grey).ctTable[i] = {int16_t(i), {level, level, level}};
  }
  set_depth(**pm, 0, 8, 1);
  return pm;
}

// Gives the record a pixel block of its bounds; false (the record disposed of) when none.
bool attach_pixels(PixMapHandle pm, int16_t height, int32_t row_bytes) {
  // The product is computed in Size, so it does not overflow at 16 bits.
  Ptr pixels = NewPtr(Size(height) * row_bytes);
  if (pixels == nullptr) {
    DisposePixMap(pm);
    return false;
  }
  (**pm).baseAddr = pixels;
  return true;
}

}  // namespace

PixMapHandle new_pixmap32(int16_t height, int16_t width) {
  if (height < 0 || width < 0 || 4 * int32_t(width) > kLongestRow) return nullptr;
  PixMapHandle pm = make_pixmap32_record();
  if (pm == nullptr) return nullptr;
  set_bounds(**pm, height, width, 4 * width);
  return attach_pixels(pm, height, 4 * width) ? pm : nullptr;
}

PixMapHandle new_pixmap32_header() {
  PixMapHandle pm = make_pixmap32_record();
  if (pm != nullptr) set_bounds(**pm, 0, 0, 0);
  return pm;
}

void set_pixmap32_size(PixMapHandle pm, int16_t height, int16_t width) { set_bounds(**pm, height, width, 4 * width); }

void set_pixmap32_bounds(PixMapHandle pm, int16_t height, int16_t width, Ptr base) {
  set_pixmap32_size(pm, height, width);
  (**pm).baseAddr = base;
}

PixMapHandle new_pixmap8_grey(int16_t height, int16_t width) {
  if (height < 0 || width < 0 || width > kLongestRow) return nullptr;
  PixMapHandle pm = make_grey_record();
  if (pm == nullptr) return nullptr;
  // Example: width 5 gives 6 row bytes.
  int32_t row_bytes = (width + 1) & ~1;
  set_bounds(**pm, height, width, row_bytes);
  return attach_pixels(pm, height, row_bytes) ? pm : nullptr;
}

PixMapHandle new_gray_pixmap_header() {
  PixMapHandle pm = make_grey_record();
  if (pm != nullptr) set_bounds(**pm, 0, 0, 0);
  return pm;
}

void set_pixmap8_bounds(PixMapHandle pm, int16_t height, int16_t width, Ptr base) {
  // Unlike new_pixmap8_grey, the row bytes are not rounded: width 5 gives 5.
  set_bounds(**pm, height, width, width);
  (**pm).baseAddr = base;
}

namespace {
// Only one device is remembered, so a second begin before its end replaces the first.
GDHandle device_before_offscreen = nullptr;
}

GDHandle begin_offscreen_drawing() {
  device_before_offscreen = GetGDevice();
  GDHandle device = NewGDevice(-99, -1);
  // On failure the device has already been remembered, but the current device is left unchanged.
  if (device == nullptr) return nullptr;
  GDevice& d = **device;
  d.gdFlags = int16_t(0xC001);
  d.gdType = directType;
  d.gdRect = {-4000, -4000, 4000, 4000};
  PixMap& pm = **d.gdPMap;
  pm.baseAddr = nullptr;
  pm.bounds = d.gdRect;
  pm.rowBytes = int16_t(0xBE80);  // 16,000 with the pixel-map bit
  set_depth(pm, RGBDirect, 32, 4);
  SetGDevice(device);
  return device;
}

void end_offscreen_drawing(GDHandle device) {
  DisposeGDevice(device);
  SetGDevice(device_before_offscreen);
}

PicHandle picture_of_pixels(const uint32_t* pixels, int16_t height, int16_t width) {
  const Rect frame = {0, 0, height, width};
  PixMap source = {};
  source.baseAddr = reinterpret_cast<Ptr>(const_cast<uint32_t*>(pixels));
  // 0x8000 marks it as a PixMap with rows of 4 x width bytes; the record lives on the stack and
  // does not own the pixels.
  source.rowBytes = int16_t(0x8000 | (width * 4));
  source.bounds = frame;
  source.pixelType = RGBDirect;
  source.pixelSize = 32;
  source.cmpCount = 3;
  source.cmpSize = 8;
  GWorldPtr world = nullptr;
  // Failure returns before the current world has been touched.
  if (NewGWorld(&world, 32, &frame, nullptr, nullptr, 0) != noErr) return nullptr;
  CGrafPtr saved_port;
  GDHandle saved_device;
  GetGWorld(&saved_port, &saved_device);
  SetGWorld(world, nullptr);
  ForeColor(blackColor);
  // Black foreground and white background keep CopyBits from colouring the copy.
  BackColor(whiteColor);
  ClipRect(&frame);
  PicHandle picture = OpenPicture(&frame);
  if (picture != nullptr) {
    // The copy is made while the picture is open, so the picture records the pixels.
    CopyBits(reinterpret_cast<const BitMap*>(&source), &reinterpret_cast<GrafPtr>(world)->portBits, &frame, &frame,
             srcCopy, nullptr);
    ClosePicture();
  }
  SetGWorld(saved_port, saved_device);
  // The picture holds its own copy, so the world can go once it is closed.
  DisposeGWorld(world);
  return picture;
}
