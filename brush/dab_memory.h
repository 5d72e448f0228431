// The room the dab builders make before a large block: bytes + 128,000 free, releasing tile
// buffers for a shortfall when they could give at least the shortfall less 64,000.
#pragma once

#include "toolbox/types.h"

// False when the room cannot be had; the caller then fails without allocating.
bool make_room_for_dab(Size bytes);
// The room for a block that is made in any case: tile buffers are released for a shortfall.
void release_tiles_for(Size bytes);
