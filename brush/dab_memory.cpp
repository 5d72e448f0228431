/*
 * Checks free memory against a dab block's needs and purges tile buffers to cover any gap.
 */
#include "brush/dab_memory.h"

#include "imagestore/tiles/tile_store.h"
#include "toolbox/memory.h"

namespace {

constexpr Size headroom = 128000;
constexpr Size tile_allowance = 64000;

}  // namespace

bool make_room_for_dab(Size bytes) {
  Size shortfall = bytes + headroom - FreeMem();
  if (shortfall <= 0) return true;
  // For example, 100,000 bytes with 150,000 free gives a shortfall of 78,000, which is refused
  // unless the tiles hold at least 14,000 free bytes.
  if (tile_free_bytes() < shortfall - tile_allowance) return false;
  purge_tiles(shortfall);
  return true;
}

void release_tiles_for(Size bytes) {
  Size shortfall = bytes + headroom - FreeMem();
  if (shortfall > 0) purge_tiles(shortfall);
}
