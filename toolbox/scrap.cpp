// The desk scrap: one handle of typed items, moved out of the heap while unloaded, and the
// host clipboard behind it through the platform's bridge.
#include "toolbox/scrap.h"

#include <cstring>
#include <string>

#include "toolbox/memory.h"

namespace {
unsigned char scrap_name[] = "\x09" "Clipboard";
ScrapStuff scrap = {0, nullptr, 0, -1, scrap_name};
std::string unloaded;  // the items while the scrap is unloaded
const scrap_bridge* bridge = nullptr;
bool host_pending = false;  // the host clipboard changed and has not been imported

void put_be32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = char(value >> (24 - 8 * i));
}
uint32_t be32(const char* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | uint8_t(at[i]);
  return value;
}

// A set-up scrap whose items are in memory.
OSErr ensure_loaded() {
  if (scrap.scrapState < 0) {
    scrap.scrapHandle = NewHandle(0);
    if (!scrap.scrapHandle) return memFullErr;
    scrap.scrapState = 1;
  }
  return LoadScrap();
}

OSErr append(ResType type, const void* source, int32_t length) {
  Size at = GetHandleSize(scrap.scrapHandle);
  Size padded = 8 + length + (length & 1);
  SetHandleSize(scrap.scrapHandle, at + padded);
  if (OSErr err = MemError()) return err;
  char* p = *scrap.scrapHandle + at;
  put_be32(p, type);
  put_be32(p + 4, uint32_t(length));
  if (length) std::memcpy(p + 8, source, size_t(length));
  if (length & 1) p[8 + length] = 0;
  scrap.scrapSize = int32_t(at + padded);
  return noErr;
}

// Brings the host clipboard's item of the type into the scrap; false when it has none.
bool import_from_host(ResType type) {
  if (!host_pending || !bridge || !bridge->import_item) return false;
  Handle item = NewHandle(0);
  if (!item) return false;
  bool got = bridge->import_item(type, item);
  if (got) {
    HLock(item);
    Size size = GetHandleSize(item);
    got = append(type, size ? *item : nullptr, int32_t(size)) == noErr;
  }
  DisposeHandle(item);
  if (got) host_pending = false;
  return got;
}
}  // namespace

void set_scrap_bridge(const scrap_bridge* new_bridge) { bridge = new_bridge; }

void scrap_host_changed(int32_t size) {
  ZeroScrap();
  scrap.scrapSize = size;
  host_pending = true;
}

PScrapStuff InfoScrap() { return &scrap; }

OSErr ZeroScrap() {
  if (OSErr err = ensure_loaded()) return err;
  SetHandleSize(scrap.scrapHandle, 0);
  scrap.scrapSize = 0;
  ++scrap.scrapCount;
  host_pending = false;
  return noErr;
}

OSErr PutScrap(int32_t length, ResType type, const void* source) {
  if (length < 0 || (length && !source)) return paramErr;
  if (OSErr err = ensure_loaded()) return err;
  if (host_pending) {  // the scrap's items are the host's until something new is put
    SetHandleSize(scrap.scrapHandle, 0);
    scrap.scrapSize = 0;
    host_pending = false;
  }
  if (OSErr err = append(type, source, length)) return err;
  if (bridge && bridge->export_item) bridge->export_item(type, source, length);
  return noErr;
}

int32_t GetScrap(Handle hDest, ResType type, int32_t* offset) {
  if (OSErr err = ensure_loaded()) return err;
  for (bool imported = false;; imported = true) {
    Size size = GetHandleSize(scrap.scrapHandle);
    Size at = 0;
    // Items whose length runs past the end are not read: the block is walked with checks.
    while (at + 8 <= size) {
      const char* p = *scrap.scrapHandle + at;
      uint32_t length = be32(p + 4);
      if (length > uint32_t(size - at - 8)) break;
      if (be32(p) == type) {
        if (hDest) {
          SetHandleSize(hDest, Size(length));
          if (OSErr err = MemError()) return err;
          if (length) std::memcpy(*hDest, *scrap.scrapHandle + at + 8, length);
        }
        if (offset) *offset = int32_t(at + 8);
        return int32_t(length);
      }
      at += 8 + length + (length & 1);
    }
    if (imported || !import_from_host(type)) return noTypeErr;
  }
}

OSErr UnloadScrap() {
  if (scrap.scrapState <= 0) return noErr;
  Size size = GetHandleSize(scrap.scrapHandle);
  unloaded.assign(size ? *scrap.scrapHandle : "", size_t(size));
  DisposeHandle(scrap.scrapHandle);
  scrap.scrapHandle = nullptr;
  scrap.scrapState = 0;
  return noErr;
}

OSErr LoadScrap() {
  if (scrap.scrapState != 0) return noErr;
  Handle h = NewHandle(Size(unloaded.size()));
  if (!h) return memFullErr;
  if (!unloaded.empty()) std::memcpy(*h, unloaded.data(), unloaded.size());
  unloaded.clear();
  scrap.scrapHandle = h;
  scrap.scrapState = 1;
  return noErr;
}

void scrap_reset() {
  if (scrap.scrapHandle) DisposeHandle(scrap.scrapHandle);
  scrap = {0, nullptr, 0, -1, scrap_name};
  unloaded.clear();
  bridge = nullptr;
  host_pending = false;
}
