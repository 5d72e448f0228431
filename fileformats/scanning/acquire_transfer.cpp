/*
 * Takes an image from a TWAIN source by buffered memory transfer into a new untitled document.
 * twain_transfer_ready reads the image information and checks it, and the transfer loop then
 * allocates an application-owned buffer. The loop asks for blocks until the source reports done,
 * failure or cancel, writing each block row by row into the document's tiles. The file-level
 * acquire state holds the document, a scratch row and, for planar RGB, the current plane and the
 * samples it still lacks. begin_acquired_image must fill that state first; finish_acquired_image
 * frees the row, clears the state and then opens or disposes the document.
 */
#include "fileformats/scanning/acquire_transfer.h"

#include <algorithm>

#include "fileformats/open_image_command.h"
#include "fileformats/scanning/twain_session.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_modes.h"
#include "shell/messages.h"
#include "shell/preferences.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Bytes of free memory that alloc_transfer_buffer leaves beyond its buffer.
constexpr Size kept_free = 65536;

struct acquire_state {
  image_record* image;
  uint32_t* row;  // one row of pixels, max(width, height) x 8 bytes
  // A planar image: the plane being received and the bytes it still misses.
  int plane;
  int64_t plane_size;
  int64_t missing;
};
// Shared by all steps of one transfer and reset to zeros by finish_acquired_image.
acquire_state acquire = {};

bool rows_fit(int64_t columns, int64_t left, int64_t rows, int64_t top) {
  const image_record* image = acquire.image;
  // All four values must be non-negative and the span must end inside the document.
  return columns >= 0 && left >= 0 && rows >= 0 && top >= 0 && left + columns <= image->width &&
         top + rows <= image->height;
}

// The block's rows of one plane: a plane takes at least one row a step, so that a plane that is
// not a whole number of the block's rows still moves on, and its rows wrap into the image.
bool write_planar_block(const TW_IMAGEMEMXFER& block, const uint8_t* data) {
  const int64_t columns = block.Columns;
  if (columns == 0) return block.Rows == 0;
  int64_t remaining = block.Rows;
  int64_t row = block.YOffset;
  while (remaining > 0) {
    // Only three planes exist, so a block that goes beyond the blue plane is refused.
    if (acquire.plane > 2) return false;
    int64_t rows = remaining;
    // When the block holds more samples than the plane still lacks, only the rows that finish the
    // plane are taken, and at least one. With 100 columns, 5 rows and 250 missing, this takes 2
    // rows and leaves 50 missing. The next step takes max(1, 0) = 1 row, which completes the
    // plane.
    if (columns * remaining > acquire.missing) rows = std::max<int64_t>(1, acquire.missing / columns);
    // Rows keep counting across planes, and the modulo brings them back into the image. With
    // height 400, source row 450 becomes row 50 of the next plane.
    const int64_t top = row % acquire.image->height;
    if (!rows_fit(columns, block.XOffset, rows, top)) return false;
    write_acquired_plane_rows(int32_t(columns), int32_t(block.XOffset), int32_t(rows), int32_t(top),
                              int32_t(block.BytesPerRow), data, acquire.plane);
    row += rows;
    data += rows * block.BytesPerRow;
    remaining -= rows;
    acquire.missing -= rows * columns;
    if (acquire.missing <= 0) {
      ++acquire.plane;
      acquire.missing = acquire.plane_size;
    }
  }
  return true;
}

// One block written; false when its rows, columns or row size do not fit the image or the buffer.
bool write_block(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& block, Size buffer_size) {
  const auto* data = static_cast<const uint8_t*>(block.Memory.TheMem);
  // Interleaved RGB needs three bytes a column in each row, while grey and planar data need one.
  const int64_t samples = info.SamplesPerPixel == 3 && !info.Planar ? 3 : 1;
  // Checked against the buffer given to the source, so reading the block's rows stays inside that
  // buffer.
  if (int64_t(block.BytesPerRow) < int64_t(block.Columns) * samples ||
      int64_t(block.Rows) * int64_t(block.BytesPerRow) > int64_t(buffer_size))
    return false;
  if (info.SamplesPerPixel == 3 && info.Planar) return write_planar_block(block, data);
  if (!rows_fit(block.Columns, block.XOffset, block.Rows, block.YOffset)) return false;
  const auto columns = int32_t(block.Columns), left = int32_t(block.XOffset), rows = int32_t(block.Rows),
             top = int32_t(block.YOffset), bytes_per_row = int32_t(block.BytesPerRow);
  if (info.SamplesPerPixel == 1)
    write_acquired_plane_rows(columns, left, rows, top, bytes_per_row, data, -1);
  else
    write_acquired_rgb_rows(columns, left, rows, top, bytes_per_row, data);
  return true;
}

void twain_memory_transfer(const TW_IMAGEINFO& info) {
  if (!begin_acquired_image(info.ImageWidth, info.ImageLength, info.XResolution)) {
    finish_acquired_image(false);
    return;
  }
  TW_SETUPMEMXFER setup = {};
  twain_source_message(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
  TW_IMAGEMEMXFER block = {};
  Size size = 0;
  // The application owns this buffer, so every exit from the loop below disposes it.
  Ptr buffer = alloc_transfer_buffer(Size(setup.MinBufSize), Size(setup.Preferred), &size);
  block.Memory = {TWMF_APPOWNS | TWMF_POINTER, TW_UINT32(size), buffer};
  // A planar transfer starts at the red plane with a whole plane's samples missing.
  if (info.Planar) {
    acquire.plane = 0;
    acquire.plane_size = acquire.missing = int64_t(info.ImageWidth) * info.ImageLength;
  }
  for (;;) {
    // TWRC_SUCCESS means more blocks follow and TWRC_XFERDONE that this was the last one; both
    // carry data to write. Any result not handled below asks again.
    const TW_UINT16 result = twain_source_message(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &block);
    if (result == TWRC_SUCCESS || result == TWRC_XFERDONE) {
      if (!write_block(info, block, size)) {
        if (buffer) DisposePtr(buffer);
        finish_acquired_image(false);
        return;
      }
      if (result == TWRC_SUCCESS) continue;
      if (buffer) DisposePtr(buffer);
      finish_acquired_image(true);
      return;
    }
    if (result == TWRC_FAILURE || result == TWRC_CANCEL) {
      if (buffer) DisposePtr(buffer);
      finish_acquired_image(false);
      return;
    }
  }
}

}  // namespace

void prepare_memory_for_acquire() {
  if ((pref_u16_le(pref_memory_flags) & 1) == 0) release_tiles_for_acquire();
}

bool twain_image_acceptable(const TW_IMAGEINFO& info) {
  // TWAIN uses -1 for a width or length that is not yet known.
  const bool known_size = info.ImageWidth != -1 && info.ImageLength != -1;
  const bool grey = info.SamplesPerPixel == 1 && info.BitsPerPixel == 8;
  const bool rgb = info.SamplesPerPixel == 3 && info.BitsPerPixel == 24;
  return known_size && info.Compression == TWCP_NONE && (grey || rgb);
}

void twain_transfer_ready(void*) {
  TW_IMAGEINFO info = {};
  if (twain_source_message(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_SUCCESS) {
    if (twain_image_acceptable(info))
      twain_memory_transfer(info);
    else
      report_error(message_acquired_image_unusable);
  }
  TW_PENDINGXFERS pending = {};
  // The transfer is ended and the source shut down whether or not the image was taken.
  twain_source_message(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  twain.acquiring = false;
  twain_shutdown();
}

bool begin_acquired_image(int32_t width, int32_t height, TW_FIX32 resolution) {
  // Anything over 32767 is refused because the document's dimensions are 16-bit.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  image_name_info name = {};
  GetIndString(name.name, 1, untitled_text);
  WDPBRec folder = {};
  // The document is placed in the default folder when it can be found; otherwise volume and
  // directory stay zero.
  if (PBHGetVol(&folder, false) == noErr) {
    name.volume = folder.ioWDVRefNum;
    name.directory = uint32_t(folder.ioWDDirID);
  }
  acquire.image = new_image(int16_t(height), int16_t(width), &name);
  if (!acquire.image) return false;
  const float dpi = float(resolution.Whole) + float(resolution.Frac) / 65536.0f;
  // TW_FIX32 is a whole part plus a fraction in 65536ths, so Whole 300 and Frac 32768 give 300.5
  // dpi. Anything below 1 falls back to 72.
  acquire.image->resolution = dpi < 1.0f ? 72.0f : dpi;
  // Sized by the longer side at 8 bytes a pixel. The writers here use only its first columns
  // words.
  acquire.row = reinterpret_cast<uint32_t*>(NewPtr(Size(std::max(width, height)) * 8));
  return acquire.row != nullptr;
}

Ptr alloc_transfer_buffer(Size minimum, Size preferred, Size* size) {
  *size = 0;
  const auto attempt = [size](Size tried) -> Ptr {
    Ptr buffer = tried > 0 ? NewPtr(tried) : nullptr;
    if (buffer) *size = tried;
    return buffer;
  };
  // Free memory less the reserve decides whether the preferred size can be tried without purging.
  const Size free = FreeMem() - kept_free;
  if (free >= preferred)
    if (Ptr buffer = attempt(preferred)) return buffer;
  Size releasable = tile_free_bytes();
  // When memory is short, only the shortfall is purged first. releasable keeps what remains
  // purgeable for the larger purge below.
  if (free < preferred) releasable -= purge_tiles(preferred - free);
  // Next comes the larger of the minimum and what is now free, capped at preferred. With preferred
  // 256 KB, minimum 32 KB and 100 KB free after the reserve, 100 KB is tried.
  if (Ptr buffer = attempt(std::max(std::min(FreeMem() - kept_free, preferred), minimum))) return buffer;
  // Last, all remaining purgeable tile memory is released, and the preferred size and then the
  // minimum are tried.
  if (releasable > 0) purge_tiles(releasable);
  if (Ptr buffer = attempt(preferred)) return buffer;
  return attempt(minimum);
}

void write_acquired_plane_rows(int32_t columns, int32_t left, int32_t rows, int32_t top, int32_t bytes_per_row,
                               const uint8_t* data, int plane) {
  tile_grid* grid = &acquire.image->image_grid;
  const int shift = 16 - 8 * plane;  // red in bits 16-23, green 8-15, blue 0-7
  for (int32_t i = 0; i < rows; ++i, data += bytes_per_row) {
    const auto y = int16_t(top + i);
    uint32_t* row = acquire.row;
    if (plane < 0) {
      // A grey sample is copied into all three colour bytes by multiplying by 0x010101, and the
      // top byte is set to 0xFF.
      for (int32_t x = 0; x < columns; ++x) row[x] = 0xFF00'0000u | uint32_t(data[x]) * 0x01'0101u;
    } else {
      // Each planar row is read back first so that channels written by earlier planes are kept.
      read_pixel_row(grid, y, int16_t(left), int16_t(columns), row);
      for (int32_t x = 0; x < columns; ++x)
        row[x] = (row[x] & ~(0xFFu << shift)) | 0xFF00'0000u | uint32_t(data[x]) << shift;
    }
    write_pixel_row(grid, y, int16_t(left), int16_t(columns), row);
  }
}

void write_acquired_rgb_rows(int32_t columns, int32_t left, int32_t rows, int32_t top, int32_t bytes_per_row,
                             const uint8_t* data) {
  tile_grid* grid = &acquire.image->image_grid;
  for (int32_t i = 0; i < rows; ++i, data += bytes_per_row) {
    for (int32_t x = 0; x < columns; ++x) {
      const uint8_t* pixel = data + 3 * x;
      // Interleaved samples come as red, green, blue and are packed as 0xFFRRGGBB.
      acquire.row[x] = 0xFF00'0000u | uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
    }
    write_pixel_row(grid, int16_t(top + i), int16_t(left), int16_t(columns), acquire.row);
  }
}

void finish_acquired_image(bool success) {
  image_record* image = acquire.image;
  if (acquire.row) DisposePtr(reinterpret_cast<Ptr>(acquire.row));
  // The state is cleared before the document is handed on, so any later transfer starts from
  // zeros.
  acquire = {};
  if (!image) return;
  if (!success) {
    dispose_image_record(image);
    return;
  }
  if (!open_image_window(image)) return;  // it disposed of the document
  // A shown document starts with cleared frisket bytes and the paper colour for new images, and is
  // marked changed.
  image->frisket_bytes[0] = image->frisket_bytes[1] = 0;
  friskets_changed();
  image->paper_colour = open_image_neighbours.new_image_paper_colour();
  image->changed = 1;
}
