/*
 * Makes and frees colour tables and pixel map records, and turns colours into pixel values and
 * back for the current device. Colour tables take their seeds from one counter that each call to
 * GetCTSeed advances. A new pixel map copies the current device's pixel map and gets its own copy
 * of the colour table, which DisposePixMap frees with the record. Color2Index and Index2Color go
 * through a surface built from the device's pixel map, and fall back to the packed red-green-blue
 * form when there is no device, no pixel map or no surface.
 */
#include "toolbox/quickdraw/pixmaps.h"

#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/surface.h"

namespace {
int32_t last_seed = 1024;  // seeds below are left to the toolbox's own tables
}

// Each call returns one more than the last, so the first seed handed out is 1025.
int32_t GetCTSeed() { return ++last_seed; }

CTabHandle NewColorTable(int16_t count) {
  // A negative count makes no table.
  if (count < 0) return nullptr;
  // An empty table keeps room for one entry, as the record declares it.
  Size bytes = Size(offsetof(ColorTable, ctTable)) + Size(std::max<int16_t>(count, 1)) * Size(sizeof(ColorSpec));
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(bytes));
  if (!table) return nullptr;
  (**table).ctSeed = GetCTSeed();
  (**table).ctFlags = 0;
  (**table).ctSize = int16_t(count - 1);
  // Each entry's value is its own index; NewHandleClear has already left every colour black.
  for (int16_t i = 0; i < count; ++i) (**table).ctTable[i].value = i;
  return table;
}

CTabHandle NewDefaultColorTable8() {
  CTabHandle table = NewColorTable(256);
  if (!table) return nullptr;
  ColorSpec* specs = (**table).ctTable;
  // Index i splits into base-6 digits r, g and b (i = 36r + 6g + b), and each level is (5 - digit)
  // * 0x3333: i = 7 has r 0, g 1, b 1 and becomes {0xFFFF, 0xCCCC, 0xCCCC}.
  for (int i = 0; i < 216; ++i) {
    int r = i / 36, g = (i / 6) % 6, b = i % 6;
    specs[i].rgb = {uint16_t((5 - r) * 0x3333), uint16_t((5 - g) * 0x3333), uint16_t((5 - b) * 0x3333)};
  }
  for (int i = 216; i < 256; ++i) {
    // Greys fall in 40 steps: i = 216 gives 39 * 0xFFFF / 40 = 63896, and i = 255 gives 0, black.
    uint16_t level = uint16_t((255 - i) * 0xFFFF / 40);
    specs[i].rgb = {level, level, level};
  }
  return table;
}

void DisposeCTable(CTabHandle table) { DisposeHandle(reinterpret_cast<Handle>(table)); }

PixMapHandle NewPixMap() {
  auto pm = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
  if (!pm) return nullptr;
  GDHandle device = GetGDevice();
  // With no device pixel map to copy, the record gets 32-bit direct pixels with three 8-bit
  // components and an empty colour table instead.
  PixMapHandle model = device ? (**device).gdPMap : nullptr;
  // The copied table handle is cleared first, so the new map never shares the device's table.
  if (model) {
    **pm = **model;
    (**pm).pmTable = nullptr;
    if ((**model).pmTable) {
      Handle copy = reinterpret_cast<Handle>((**model).pmTable);
      // When the table cannot be copied, the half-made record is freed and no map is returned.
      if (HandToHand(&copy) != noErr) {
        DisposeHandle(reinterpret_cast<Handle>(pm));
        return nullptr;
      }
      (**pm).pmTable = reinterpret_cast<CTabHandle>(copy);
    }
  } else {
    (**pm).pixelType = RGBDirect;
    (**pm).pixelSize = 32;
    (**pm).cmpCount = 3;
    (**pm).cmpSize = 8;
    (**pm).pmTable = NewColorTable(0);
  }
  (**pm).baseAddr = nullptr;
  (**pm).rowBytes = int16_t(pixmap_flag);
  (**pm).bounds = {0, 0, 0, 0};
  (**pm).hRes = (**pm).vRes = 72 << 16;
  // The record has no pixels: rowBytes holds only the pixel map flag, bounds are empty, and both
  // resolutions are 72 in 16.16 fixed point.
  return pm;
}

void DisposePixMap(PixMapHandle pm) {
  if (!pm) return;
  if ((**pm).pmTable) DisposeCTable((**pm).pmTable);
  DisposeHandle(reinterpret_cast<Handle>(pm));
}

void CopyPixMap(PixMapHandle src, PixMapHandle dst) {
  if (!src || !dst || src == dst) return;
  // The destination keeps its own colour table handle; every other field comes from the source,
  // and only the table's contents are copied after that.
  CTabHandle table = (**dst).pmTable;
  **dst = **src;
  (**dst).pmTable = table;
  if (!(**src).pmTable) return;
  Size bytes = GetHandleSize(reinterpret_cast<Handle>((**src).pmTable));
  // A destination without a table gets a fresh copy of the source's, and stays without one if that
  // copy fails.
  if (!table) {
    Handle copy = reinterpret_cast<Handle>((**src).pmTable);
    if (HandToHand(&copy) == noErr) (**dst).pmTable = reinterpret_cast<CTabHandle>(copy);
    return;
  }
  // The destination table is resized to the source's size, and its bytes are copied only if the
  // resize succeeded.
  SetHandleSize(reinterpret_cast<Handle>(table), bytes);
  if (MemError() == noErr) std::memcpy(*table, *(**src).pmTable, size_t(bytes));
}

int32_t Color2Index(const RGBColor* rgb) {
  GDHandle device = GetGDevice();
  // Without a device pixel map or a surface for it, the pixel value is the packed colour itself:
  // red 0x1234 becomes 0x12 in bits 16-23.
  if (!device || !(**device).gdPMap) return int32_t(rgb_to_packed(*rgb));
  surface s;
  if (!surface_of_pixmap(**(**device).gdPMap, &s)) return int32_t(rgb_to_packed(*rgb));
  return int32_t(surface_pixel_for(s, rgb_to_packed(*rgb)));
}

void Index2Color(int32_t index, RGBColor* rgb) {
  GDHandle device = GetGDevice();
  surface s;
  // The same fallback as Color2Index: the index is read as a packed colour, each 8-bit part
  // widened by 0x101.
  if (!device || !(**device).gdPMap || !surface_of_pixmap(**(**device).gdPMap, &s)) {
    *rgb = packed_to_rgb(uint32_t(index));
    return;
  }
  *rgb = packed_to_rgb(surface_colour_of(s, uint32_t(index)));
}
