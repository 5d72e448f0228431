// Loading the palette backgrounds.
#include "palettes/palette_backgrounds.h"

#include <cstring>

#include "imagestore/tiles/tile_store.h"
#include "palettes/pics.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

background_picture palette_background;
background_picture rect_program_background;

namespace {

// The picture's pixel byte count, or -1 when the resource does not hold them.
Size stored_pixel_bytes(Handle resource, bool grey, int16_t rows, int16_t cols) {
  // Negative rows or columns mean the resource cannot hold a picture.
  if (rows < 0 || cols < 0) return -1;
  // The product is taken as Size, so 300 rows of 400 columns at 4 bytes gives 480000 without
  // overflowing the int16_t operands.
  const Size n = Size(rows) * cols * (grey ? 1 : 4);
  // The pixels must fit after the 14-byte header, and extra trailing bytes are allowed.
  return GetHandleSize(resource) - background_header_size >= n ? n : -1;
}

void load_background(background_picture* into, int16_t id) {
  Handle resource = get_resource_with_memory(background_resource_type, id);
  if (resource == nullptr) return;
  // A resource too short for its header is released, and the current background stays.
  if (GetHandleSize(resource) < background_header_size) {
    ReleaseResource(resource);
    return;
  }
  // The resource is in the program's byte order once loaded.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*resource);
  // Byte 0 is the grey flag. Byte 1 is not read, the colours start at bytes 2 and 6, and the rows
  // and columns at bytes 10 and 12.
  background_picture read{nullptr, uint8_t(bytes[0] != 0), 0, 0};
  int16_t rows = 0, cols = 0;
  std::memcpy(&read.colour1, bytes + 2, 4);
  std::memcpy(&read.colour2, bytes + 6, 4);
  std::memcpy(&rows, bytes + 10, 2);
  std::memcpy(&cols, bytes + 12, 2);
  const Size n = stored_pixel_bytes(resource, read.grey, rows, cols);
  if (n < 0) {
    ReleaseResource(resource);
    return;
  }
  // The old picture is disposed before the new one is allocated. When memory fails, read.picture
  // stays null and the background is left with no picture but with the new colours.
  if (into->picture != nullptr) DisposeHandle(into->picture);
  if (ensure_memory(n + pic_header_size)) read.picture = NewHandle(n + pic_header_size);
  if (read.picture != nullptr) {
    // The pic header is the Rect {0, 0, rows, cols}, and the pixels are copied just after
    // pic_header_size.
    const Rect header = {0, 0, rows, cols};
    std::memcpy(*read.picture, &header, sizeof header);
    std::memcpy(*read.picture + pic_header_size, *resource + background_header_size, size_t(n));
  }
  *into = read;
  ReleaseResource(resource);
}

}  // namespace

void load_palette_background() { load_background(&palette_background, palette_background_id); }

void load_rect_program_background() { load_background(&rect_program_background, rect_program_background_id); }
