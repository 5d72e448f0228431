// The display block and its two pixel maps, made once and kept for the whole run.
#include "imagestore/view/display_buffers.h"

#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"
#include "toolbox/system.h"

// Zero-initialised, so all three pointers stay null until init_tile_display_buffers fills them.
tile_display_buffers display_buffers = {};

namespace {
constexpr int16_t message_out_of_memory = 11;
// The 32 bytes come first, so the pixels begin at block + 32, where display_block_pixels and the
// display map look.
constexpr Size display_block_bytes = 32 + tile_pixel_bytes;  // 57,632
}  // namespace

void init_tile_display_buffers() {
  display_buffers.block = NewPtr(display_block_bytes);
  display_buffers.display_map = new_pixmap32_header();
  display_buffers.shown_map = new_pixmap32_header();
  if (display_buffers.block == nullptr || display_buffers.display_map == nullptr ||
      display_buffers.shown_map == nullptr) {
    report_error(message_out_of_memory);
    ExitToShell();
    return;
  }
  // Only the display map is bound here, to a tile_side square of the block's pixels; the shown map
  // gets its pixels from each drawing.
  set_pixmap32_bounds(display_buffers.display_map, tile_side, tile_side, display_buffers.block + 32);
}
