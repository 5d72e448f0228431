/*
 * Offscreen graphics worlds. NewGWorld builds a cleared colour port and a driverless device whose
 * pixel map owns newly allocated pixels and a colour table, and DisposeGWorld takes both apart
 * again. The world keeps its device in gwDevice, which SetGWorld prefers over the device it is
 * passed.
 */
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"

namespace {
int row_bytes_for(int depth, int width) {
  // Rows are padded to whole 32-bit units: a 1-bit width of 33 needs 8 bytes, and an 8-bit width
  // of 10 needs 12.
  return depth == 1 ? (width + 31) / 32 * 4 : (width * (depth / 8) + 3) / 4 * 4;
}

// The pixel map of a world: depth, bounds, row bytes, table and pixels; false when memory is short.
bool fill_pixmap(PixMapHandle pm, int16_t depth, const Rect& bounds, CTabHandle table) {
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  int row_bytes = row_bytes_for(depth, width);
  CTabHandle own_table = nullptr;
  if (depth == 8) {
    Handle copy = reinterpret_cast<Handle>(table);
    // An 8-bit map gets its own copy of the caller's table, or the default table when none is
    // given. Other depths get an empty table.
    if (table && HandToHand(&copy) != noErr) return false;
    own_table = table ? reinterpret_cast<CTabHandle>(copy) : NewDefaultColorTable8();
    if (!own_table) return false;
  } else {
    own_table = NewColorTable(0);
    if (!own_table) return false;
  }
  Ptr pixels = NewPtrClear(Size(row_bytes) * height);
  if (!pixels) {
    DisposeCTable(own_table);
    return false;
  }
  PixMap& map = **pm;
  // The old table is released only after the pixels are allocated, so a failure leaves the map as
  // it was.
  if (map.pmTable) DisposeCTable(map.pmTable);
  map.pmTable = own_table;
  map.baseAddr = pixels;
  map.rowBytes = int16_t(pixmap_flag | row_bytes);
  map.bounds = bounds;
  map.pixelSize = depth;
  map.pixelType = depth == 32 ? RGBDirect : 0;
  map.cmpCount = depth == 32 ? 3 : 1;
  map.cmpSize = depth == 32 ? 8 : depth;
  return true;
}
}  // namespace

QDErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle, GWorldFlags) {
  *world = nullptr;
  if (depth == 0) depth = 32;
  int width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
  if ((depth != 1 && depth != 8 && depth != 32) || width <= 0 || height <= 0) return paramErr;
  // The padded row must fit in row_bytes_mask, so worlds too wide for rowBytes are refused.
  if (row_bytes_for(depth, width) > int(row_bytes_mask)) return paramErr;
  auto port = reinterpret_cast<GWorldPtr>(NewPtrClear(sizeof(GrafPort)));
  if (!port) return memFullErr;
  GDHandle device = NewGDevice(0, -1);
  if (!device || !fill_pixmap((**device).gdPMap, depth, *bounds, table)) {
    DisposeGDevice(device);
    DisposePtr(reinterpret_cast<Ptr>(port));
    return memFullErr;
  }
  (**device).gdType = depth == 32 ? directType : clutType;
  (**device).gdRect = *bounds;
  (**device).gdFlags = int16_t(1 << noDriver);

  GrafPtr saved_port = qd.thePort;
  GDHandle saved_device = GetGDevice();
  SetGDevice(device);
  // OpenCPort runs with the new device current. The caller's device and port are put back before
  // QDError is checked, so they are restored on failure as well.
  OpenCPort(port);
  SetGDevice(saved_device);
  SetPort(saved_port);
  if (QDError() != noErr) {
    CloseCPort(port);
    DisposePtr((**(**device).gdPMap).baseAddr);
    DisposeGDevice(device);
    DisposePtr(reinterpret_cast<Ptr>(port));
    return memFullErr;
  }
  port->gwDevice = device;
  *world = port;
  return noErr;
}

void DisposeGWorld(GWorldPtr world) {
  if (!world) return;
  GDHandle device = world->gwDevice;
  // The current port and device must not point at the world once it is freed.
  if (qd.thePort == world) qd.thePort = nullptr;
  if (GetGDevice() == device) SetGDevice(GetMainDevice());
  CloseCPort(world);
  if (device) {
    // The pixels that fill_pixmap allocated are freed here, before the device goes.
    DisposePtr((**(**device).gdPMap).baseAddr);
    DisposeGDevice(device);
  }
  DisposePtr(reinterpret_cast<Ptr>(world));
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
  *port = qd.thePort;
  *device = GetGDevice();
}

void SetGWorld(CGrafPtr port, GDHandle device) {
  SetPort(port);
  if (port && port->gwDevice)
    SetGDevice(port->gwDevice);
  else if (device)
    SetGDevice(device);
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? world->portPixMap : nullptr; }
// The pixels live in a nonrelocatable pointer block, so locking only reports whether a map was
// given.
Boolean LockPixels(PixMapHandle pm) { return pm != nullptr; }
void UnlockPixels(PixMapHandle) {}
