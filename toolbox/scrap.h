// The Scrap Manager: the desk scrap that Cut, Copy and Paste share, a list of typed items
// ('TEXT', 'PICT' ...) in one block. The host clipboard stands behind it through a bridge
// that the platform layer installs: when the host clipboard changes, the bridge says so and
// the scrap then takes its items from the host on demand; items put in the scrap go out to
// the host too.
#pragma once

#include "toolbox/types.h"

struct ScrapStuff {
  int32_t scrapSize;    // bytes of the scrap's items
  Handle scrapHandle;   // the items: type (4 bytes), length (4 bytes), data padded to even
  int16_t scrapCount;   // raised by ZeroScrap and by a change of the host clipboard
  int16_t scrapState;   // > 0 in memory, 0 unloaded, < 0 not yet set up
  StringPtr scrapName;
};
using PScrapStuff = ScrapStuff*;

enum : OSErr { noScrapErr = -100, noTypeErr = -102 };

// The host clipboard seen through the platform layer.
struct scrap_bridge {
  // Fills the handle (resizing it) with the host clipboard's item of the type; false when the
  // host holds none.
  bool (*import_item)(ResType type, Handle into);
  // Places an item on the host clipboard; false when that type cannot go there.
  bool (*export_item)(ResType type, const void* data, int32_t size);
};
// nullptr removes the bridge.
void set_scrap_bridge(const scrap_bridge* bridge);
// The bridge reports that the host clipboard changed: the scrap is emptied, its count raised,
// and its size set to what the host's item will take (the next GetScrap imports it).
void scrap_host_changed(int32_t size);

PScrapStuff InfoScrap();
// Empties the scrap and raises its count.
OSErr ZeroScrap();
// Appends an item (an unloaded scrap is loaded first); memFullErr when memory is short.
OSErr PutScrap(int32_t length, ResType type, const void* source);
// The length of the first item of the type and its offset in the scrap; the data goes into
// hDest (resized) unless hDest is none. noTypeErr when there is none.
int32_t GetScrap(Handle hDest, ResType type, int32_t* offset);
// UnloadScrap moves the items out of the heap; LoadScrap brings them back.
OSErr UnloadScrap();
OSErr LoadScrap();
// Back to the state at start: no items, count 0 (tests).
void scrap_reset();
