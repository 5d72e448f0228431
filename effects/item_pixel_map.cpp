/*
 * Gives an effect a 32-bit buffer matching a dialog item's rectangle, which it copies into the
 * item on demand and frees along with its pixel storage.
 */
#include "effects/item_pixel_map.h"

#include "shell/pixel_maps.h"
#include "toolbox/memory.h"

// Rows are packed: row y starts y times the width pixels after the base.
uint32_t* item_pixel_map::row(int16_t y) const {
  return reinterpret_cast<uint32_t*>((*map)->baseAddr) + int32_t(y) * width();
}

bool open_item_pixel_map(item_pixel_map* map, DialogPtr dialog, int16_t item) {
  int16_t kind;
  Handle handle;
  GetDialogItem(dialog, item, &kind, &handle, &map->box);
  map->dialog = dialog;
  map->map = new_pixmap32(map->height(), map->width());
  return map->map != nullptr;
}

void show_item_pixel_map(const item_pixel_map& map) {
  if (map.map == nullptr) return;
  CopyBits(reinterpret_cast<const BitMap*>(*map.map), &map.dialog->portBits, &(*map.map)->bounds, &map.box, srcCopy,
           nullptr);
}

void close_item_pixel_map(item_pixel_map* map) {
  if (map->map != nullptr) {
    // The pixel storage is freed on its own before the map; the struct is then reset, so a second
    // close does nothing.
    DisposePtr((*map->map)->baseAddr);
    (*map->map)->baseAddr = nullptr;
    DisposePixMap(map->map);
  }
  *map = {};
}
