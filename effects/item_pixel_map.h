// A 32-bit pixel map the size of a dialog's user item, which an effect fills pixel by pixel and
// copies into the item: the whole-target previews of the distortion and the warp.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"

struct item_pixel_map {
  DialogPtr dialog = nullptr;
  Rect box{};  // the item's rectangle
  PixMapHandle map = nullptr;

  int16_t width() const { return int16_t(box.right - box.left); }
  int16_t height() const { return int16_t(box.bottom - box.top); }
  uint32_t* row(int16_t y) const;
};

// Makes the map at the item's size; false when memory is short.
bool open_item_pixel_map(item_pixel_map* map, DialogPtr dialog, int16_t item);
// Copies the map into its item.
void show_item_pixel_map(const item_pixel_map& map);
void close_item_pixel_map(item_pixel_map* map);
