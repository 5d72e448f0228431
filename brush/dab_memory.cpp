#include "brush/dab_memory.h"

#include "brush/brush_services.h"
#include "toolbox/memory.h"

namespace {

constexpr Size headroom = 128000;
constexpr Size tile_allowance = 64000;

Size tile_free_bytes() { return brush_services.tile_free_bytes ? brush_services.tile_free_bytes() : 0; }

void purge_tiles(Size bytes) {
  if (brush_services.purge_tiles) brush_services.purge_tiles(bytes);
}

}  // namespace

bool make_room_for_dab(Size bytes) {
  Size shortfall = bytes + headroom - FreeMem();
  if (shortfall <= 0) return true;
  if (tile_free_bytes() < shortfall - tile_allowance) return false;
  purge_tiles(shortfall);
  return true;
}

void release_tiles_for(Size bytes) {
  Size shortfall = bytes + headroom - FreeMem();
  if (shortfall > 0) purge_tiles(shortfall);
}
