// The picture calls that neither record nor play.
#include "toolbox/quickdraw/pictures/pictures.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "toolbox/memory.h"

void KillPicture(PicHandle pic) { DisposeHandle(reinterpret_cast<Handle>(pic)); }

void flip_picture_header(uint8_t* data, long size) {
  // On a big-endian machine the two orders are the same, so nothing moves.
  if constexpr (std::endian::native == std::endian::big) return;
  // Swaps each byte pair within the header's sizeof(Picture) bytes, stopping sooner when size is
  // shorter.
  for (long at = 0; at + 1 < std::min<long>(size, long(sizeof(Picture))); at += 2) std::swap(data[at], data[at + 1]);
}
