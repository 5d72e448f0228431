/*
 * Builds a new document the size of the image and fills it with the image's composited picture. It
 * takes a square pixel block as large as memory allows, composites the image into it one tile at a
 * time, makes each pixel opaque and writes the tile row by row into the copy's grid, with
 * uncancellable progress after each band. The copy's name comes from a format string and its
 * resolution and paper colour from the image. It gets a window only after every pixel is written,
 * and is then marked changed and handed to the document hooks.
 */
#include "fileformats/new_document_from_image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t copy_name_item = 5;         // of string list 1: "%s" the image's name
constexpr int16_t copying_progress_item = 23;
constexpr int16_t copy_no_document_alert = 73;
constexpr int16_t copy_no_memory_message = 11;
constexpr int16_t largest_block_side = 120;
constexpr size_t longest_name = 29;
constexpr uint8_t ellipsis = 201;

// The first "%s" of the format is replaced by the image's file name, and a format without one is
// used as it stands. A result over 29 bytes is cut to 28 plus the ellipsis byte, so 40 bytes
// become 29. The copy keeps the image's volume and directory.
void copy_name(const image_record* image, image_name_info* name) {
  Str255 format;
  GetIndString(format, 1, copy_name_item);
  std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string original(reinterpret_cast<const char*>(image->file_name + 1), image->file_name[0]);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, original);
  if (text.size() > longest_name) text = text.substr(0, longest_name - 1) + char(ellipsis);
  name->volume = image->file_volume;
  name->directory = image->file_directory;
  name->name[0] = uint8_t(text.size());
  std::memcpy(name->name + 1, text.data(), text.size());
}

// A square block of pixels, halved after each refusal down to one pixel.
uint32_t* block_buffer(int16_t* side) {
  // The sides tried are 120, 60, 30, 15, 7, 3 and 1; at 120 the block takes 120 × 120 × 4 = 57,600
  // bytes. Halving after side 1 ends the loop with side 0 and no block.
  for (*side = largest_block_side; *side >= 1; *side = int16_t(*side / 2)) {
    const Size bytes = Size(*side) * *side * 4;
    if (!ensure_memory(bytes)) continue;
    if (Ptr block = NewPtr(bytes)) return reinterpret_cast<uint32_t*>(block);
  }
  return nullptr;
}

}  // namespace

image_record* new_document_from_image(image_record* image) {
  if (!image) return nullptr;
  image_name_info name{};
  copy_name(image, &name);
  image_record* copy = new_image(image->height, image->width, &name);
  if (!copy) {
    report_error(copy_no_document_alert);
    return nullptr;
  }
  copy->resolution = image->resolution;
  copy->resolution_unit = image->resolution_unit;
  copy->paper_colour = image->paper_colour;
  int16_t side = 0;
  uint32_t* block = block_buffer(&side);
  // The layer row buffer must exist while compositing and is freed after the loop. If it or the
  // block cannot be had, whatever was taken is released with the unwindowed copy.
  if (!block || !alloc_layer_row_buffer(image)) {
    if (block) DisposePtr(reinterpret_cast<Ptr>(block));
    report_error(copy_no_memory_message);
    dispose_image_record(copy);
    return nullptr;
  }
  Str255 message;
  GetIndString(message, 1, copying_progress_item);
  begin_progress(message);
  // Bands are side rows tall and the last takes what remains: 250 rows at side 120 give bands of
  // 120, 120 and 10. Columns split the same way.
  for (int16_t top = 0; top < image->height; top = int16_t(top + std::min<int>(side, image->height - top))) {
    const int16_t rows = int16_t(std::min<int>(side, image->height - top));
    for (int16_t left = 0; left < image->width; left = int16_t(left + std::min<int>(side, image->width - left))) {
      const int16_t columns = int16_t(std::min<int>(side, image->width - left));
      const Rect rect{top, left, int16_t(top + rows), int16_t(left + columns)};
      composite_document_rect(image, block, rows, columns, rect);
      for (int16_t row = 0; row < rows; ++row) {
        // The block holds rows of exactly columns pixels with no padding, so a narrow last tile
        // uses only the start of the block.
        uint32_t* pixels = block + Size(row) * columns;
        // Sets the top byte of every pixel, whatever alpha the composite left there.
        for (int16_t x = 0; x < columns; ++x) pixels[x] |= 0xFF00'0000u;
        write_pixel_row(&copy->image_grid, int16_t(top + row), left, columns, pixels);
      }
    }
    // With cancel checks off the copy cannot stop half-made. Progress is the rows done over the
    // height, scaled to 65535.
    progress.no_cancel_check = 1;
    update_progress(uint16_t(int32_t(top + rows) * 65535 / image->height));
    progress.no_cancel_check = 0;
  }
  end_progress();
  free_layer_row_buffer();
  DisposePtr(reinterpret_cast<Ptr>(block));
  // The window is opened only after every pixel is written; if it cannot be opened, no copy is
  // returned.
  if (!open_image_window(copy)) return nullptr;
  // These steps run only after the window opens: the frisket bytes are cleared, the paper colour
  // is set again and the copy is marked changed.
  copy->frisket_bytes[0] = copy->frisket_bytes[1] = 0;
  copy->paper_colour = image->paper_colour;
  copy->changed = 1;
  document_hooks.prepare_method_for_document(copy);
  return copy;
}
