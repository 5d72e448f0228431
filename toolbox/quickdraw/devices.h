// Graphics devices and off-screen graphics worlds.
#pragma once

#include "toolbox/quickdraw/records.h"

// The main device: the 32-bit screen, its pixel map over the screen's framebuffer.
GDHandle GetMainDevice();
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
GDHandle GetGDevice();
void SetGDevice(GDHandle device);
// A device with a new pixel map; mode -1 leaves the pixel map as NewPixMap made it. The device
// is not in the device list. None when memory is short.
GDHandle NewGDevice(int16_t ref_num, int32_t mode);
void DisposeGDevice(GDHandle device);
Boolean TestDeviceAttribute(GDHandle device, int16_t attribute);

using GWorldFlags = uint32_t;
using QDErr = int16_t;
enum : GWorldFlags { pixPurge = 1 << 0, noNewDevice = 1 << 1, useTempMem = 1 << 2, keepLocal = 1 << 3 };

// An off-screen port of its own pixels (depth 1, 8 or 32; 0 means the main device's), with its
// own device (the device and flags arguments are not used: the pixels never purge). An 8-bit world without a table gets the default one. paramErr for another depth
// or an empty or too wide rectangle, memFullErr when memory is short.
QDErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle device,
                GWorldFlags flags);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(CGrafPtr* port, GDHandle* device);
// Makes the port current and the device (a world's own device for a world) current.
void SetGWorld(CGrafPtr port, GDHandle device);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
// The pixels of a world never move or purge: locking always succeeds.
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
