// Pic blocks and the shared quick pic.
#include "imagestore/tiles/tile_store.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// The block size of rows x cols pixels of the given bytes, or -1 for a negative size. The
// product is taken in 64 bits, so 16-bit operands cannot wrap it into a short block.
Size block_size(int16_t rows, int16_t cols, int bytes_per_pixel) {
  // For example, 100 rows x 200 cols at 4 bytes gives 80000 + 8 = 80008.
  if (rows < 0 || cols < 0) return -1;
  return Size(rows) * Size(cols) * bytes_per_pixel + pic_header_size;
}

void set_header(Handle pic, int16_t rows, int16_t cols) {
  Rect* header = reinterpret_cast<Rect*>(*pic);
  *header = {0, 0, rows, cols};
}

Handle new_block(int16_t rows, int16_t cols, int bytes_per_pixel) {
  const Size n = block_size(rows, cols, bytes_per_pixel);
  // ensure_memory is asked first, so a size it refuses gives null before any handle is allocated.
  if (n < 0 || !ensure_memory(n)) return nullptr;
  Handle block = bytes_per_pixel == 1 ? NewHandleClear(n) : NewHandle(n);
  if (block == nullptr) return nullptr;
  // Both kinds get the header (0, 0, rows, cols) that get_pic_rect and pic_block_fits read back.
  set_header(block, rows, cols);
  tiles_idle();
  return block;
}

// Holds the single quick pic, allocated once at full capacity and kept, and busy, which is set
// when the pic is handed out and cleared by release_quick_pic. Only one holder may have it at a
// time.
struct quick_pic_state {
  Handle pic;
  bool busy;
};
quick_pic_state quick;

}  // namespace

Handle new_pic(int16_t rows, int16_t cols) { return new_block(rows, cols, 4); }

Handle new_pic8(int16_t rows, int16_t cols) { return new_block(rows, cols, 1); }

void get_pic_rect(Handle pic, Rect* out) { *out = *reinterpret_cast<const Rect*>(*pic); }

uint32_t* pic_pixels(Handle pic) { return reinterpret_cast<uint32_t*>(*pic + pic_header_size); }

uint8_t* pic8_pixels(Handle pic8) { return reinterpret_cast<uint8_t*>(*pic8 + pic_header_size); }

Handle get_quick_pic(int16_t rows, int16_t cols) {
  // A second request before release_quick_pic is refused with a message, so every holder must
  // release it.
  if (quick.busy) {
    debug_message("recursive quick pic usage implied");
    return nullptr;
  }
  const Size n = block_size(rows, cols, 4);
  // For example, 280 x 281 x 4 + 8 = 314728 fits; anything over the capacity is refused.
  if (n < 0 || n > quick_pic_capacity) return nullptr;
  if (quick.pic == nullptr) {
    tiles_idle();
    // The pic is allocated lazily at full capacity, so every later request that fits reuses this
    // handle without resizing.
    quick.pic = NewHandle(quick_pic_capacity);
    tiles_idle();
    if (quick.pic == nullptr) return nullptr;
  }
  // Only the header changes per request; pixels left from an earlier use stay in the block.
  set_header(quick.pic, rows, cols);
  quick.busy = true;
  return quick.pic;
}

void release_quick_pic() { quick.busy = false; }

bool quick_pic_free() { return !quick.busy; }

bool pic_block_fits(Handle block, int bytes_per_pixel) {
  // Rejects a null handle, a purged handle (its master pointer is null), or a block too short to
  // hold a header, before the header is read.
  if (block == nullptr || *block == nullptr || GetHandleSize(block) < pic_header_size) return false;
  Rect header;
  get_pic_rect(block, &header);
  // The top-left corner must be (0, 0), as set_header writes it.
  if (header.top != 0 || header.left != 0) return false;
  const Size n = block_size(header.bottom, header.right, bytes_per_pixel);
  // A negative bottom or right gives -1 and so false. Extra bytes after the pixels are allowed.
  return n >= 0 && GetHandleSize(block) >= n;
}
