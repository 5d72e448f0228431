/*
 * Keeps one main device, made on first request, whose pixel map is pointed at the screen's
 * framebuffer again on every GetMainDevice call, and a current device that falls back to it.
 * NewGDevice makes separate devices with their own pixel maps that are never linked into the list.
 * Disposing the current device makes the main device current again.
 */
#include "toolbox/quickdraw/devices.h"

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/screen.h"

namespace {
GDHandle main_device = nullptr;
// Null until GetGDevice or the first GetMainDevice call; SetGDevice ignores null, so only
// DisposeGDevice replaces it, with main_device.
GDHandle current_device = nullptr;

// The main device's pixel map follows the screen, which may have been remade.
void follow_screen(GDHandle device) {
  const screen_buffer& screen = the_screen();
  // Rect order is top, left, bottom, right, so the screen spans rows 0..height and columns
  // 0..width.
  Rect bounds = {0, 0, screen.height, screen.width};
  PixMap& pm = **(**device).gdPMap;
  pm.baseAddr = reinterpret_cast<Ptr>(screen.pixels);
  // pixmap_flag marks the record as a pixel map; the screen's row length is masked with
  // row_bytes_mask before the flag is added.
  pm.rowBytes = int16_t(pixmap_flag | (screen.row_bytes & row_bytes_mask));
  pm.bounds = bounds;
  pm.pixelType = RGBDirect;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  (**device).gdRect = bounds;
}
}  // namespace

GDHandle NewGDevice(int16_t ref_num, int32_t mode) {
  auto device = reinterpret_cast<GDHandle>(NewHandleClear(sizeof(GDevice)));
  if (!device) return nullptr;
  PixMapHandle pm = NewPixMap();
  if (!pm) {
    DisposeHandle(reinterpret_cast<Handle>(device));
    return nullptr;
  }
  (**device).gdPMap = pm;
  (**device).gdRefNum = ref_num;
  (**device).gdMode = mode;
  (**device).gdType = (**pm).pixelType == RGBDirect ? directType : clutType;
  return device;
}

void DisposeGDevice(GDHandle device) {
  if (!device) return;
  if (current_device == device) current_device = main_device;
  DisposePixMap((**device).gdPMap);
  DisposeHandle(reinterpret_cast<Handle>(device));
}

GDHandle GetMainDevice() {
  if (!main_device) {
    auto device = reinterpret_cast<GDHandle>(NewHandleClear(sizeof(GDevice)));
    auto pm = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
    CTabHandle table = NewColorTable(0);
    // main_device stays null after a failure, so the next call tries again.
    if (!device || !pm || !table) {
      DisposeHandle(reinterpret_cast<Handle>(device));
      DisposeHandle(reinterpret_cast<Handle>(pm));
      DisposeHandle(reinterpret_cast<Handle>(table));
      return nullptr;
    }
    (**pm).pmTable = table;
    (**pm).hRes = (**pm).vRes = 72 << 16;
    (**device).gdPMap = pm;
    (**device).gdType = directType;
    (**device).gdFlags = int16_t((1 << gdDevType) | (1 << ramInit) | (1 << mainScreen) | (1 << allInit) |
                                 (1 << screenDevice) | (1 << screenActive));
    main_device = device;
    // An earlier SetGDevice choice stays current.
    if (!current_device) current_device = device;
  }
  // Runs on every call, so a remade screen is picked up.
  follow_screen(main_device);
  return main_device;
}

// NewHandleClear zeroes gdNextGD and nothing here sets it, so a walk stops after the main device.
GDHandle GetDeviceList() { return GetMainDevice(); }
GDHandle GetNextDevice(GDHandle device) { return device ? (**device).gdNextGD : nullptr; }

GDHandle GetGDevice() {
  if (!current_device) current_device = GetMainDevice();
  return current_device;
}

void SetGDevice(GDHandle device) {
  if (device) current_device = device;
}

Boolean TestDeviceAttribute(GDHandle device, int16_t attribute) {
  // The cast to unsigned lets bit 15 shift down without sign extension.
  return device && attribute >= 0 && attribute < 16 && ((uint16_t((**device).gdFlags) >> attribute) & 1);
}
