// Pics made from an image, its mask, the current paper and the clone source.
#include "brush/clone_source.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/paper.h"
#include "palettes/pics.h"
#include "toolbox/memory.h"

namespace {

// Makes a pic of the image's size and reads each image row straight into the pic's row, which
// starts y times width pixels after the header. It gives null when new_pic fails. It does not call
// tiles_idle, so clone_source_to_pic, which uses it alone, leaves that to its caller.
Handle pixels_of(image_record* image) {
  Handle pic = new_pic(image->height, image->width);
  if (pic == nullptr) return nullptr;
  for (int16_t y = 0; y < image->height; ++y)
    read_pixel_row(&image->image_grid, y, 0, image->width, pic_pixels(pic) + Size(y) * image->width);
  return pic;
}

}  // namespace

Handle image_to_pic(image_record* image) {
  Handle pic = pixels_of(image);
  // tiles_idle runs only when a pic was made, after all the rows were read.
  if (pic != nullptr) tiles_idle();
  return pic;
}

Handle image_mask_to_pic8(image_record* image) {
  Handle pic8 = new_pic8(image->height, image->width);
  if (pic8 == nullptr) return nullptr;
  // A scratch row of width 32-bit pixels. If it cannot be had, the new pic8 is freed, so a null
  // result leaves nothing allocated.
  uint32_t* row = reinterpret_cast<uint32_t*>(NewPtr(Size(image->width) * 4));
  if (row == nullptr) {
    DisposeHandle(pic8);
    return nullptr;
  }
  for (int16_t y = 0; y < image->height; ++y) {
    read_pixel_row(&image->image_grid, y, 0, image->width, row);
    uint8_t* mask = pic8_pixels(pic8) + Size(y) * image->width;
    // The mask byte is bits 24-31, so a pixel 0x80FF0000 gives the mask byte 0x80.
    for (int16_t x = 0; x < image->width; ++x) mask[x] = uint8_t(row[x] >> 24);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  tiles_idle();
  return pic8;
}

Handle paper_to_pic8() {
  const int16_t rows = current_paper.height, cols = current_paper.width;
  Handle pic8 = new_pic8(rows, cols);
  if (pic8 == nullptr) return nullptr;
  // paper_grain_row writes one grain byte per column directly into the pic8's row.
  for (int16_t y = 0; y < rows; ++y) paper_grain_row(y, 0, cols, pic8_pixels(pic8) + Size(y) * cols);
  return pic8;
}

Handle paper_to_color_pic(uint32_t colour0, uint32_t colour1) {
  const int16_t rows = current_paper.height, cols = current_paper.width;
  // Checked before NewPtr(cols), which would otherwise be asked for a negative size.
  if (rows < 0 || cols < 0) return nullptr;
  uint8_t* grain = reinterpret_cast<uint8_t*>(NewPtr(cols));
  if (grain == nullptr) return nullptr;
  Handle pic = new_pic(rows, cols);
  if (pic != nullptr) {
    for (int16_t y = 0; y < rows; ++y) {
      paper_grain_row(y, 0, cols, grain);
      uint32_t* row = pic_pixels(pic) + Size(y) * cols;
      // 257 times the grain byte spreads 0..255 over 0..65535, so grain 255 gives 65535 and grain
      // 0 gives 0.
      for (int16_t x = 0; x < cols; ++x) row[x] = blend_pixels(colour0, colour1, 257u * grain[x]);
    }
  }
  // The grain buffer is freed on both paths; the result is null when new_pic failed.
  DisposePtr(reinterpret_cast<Ptr>(grain));
  return pic;
}

// With no clone source, null is returned without allocating anything.
Handle clone_source_to_pic() { return clone_source_image == nullptr ? nullptr : pixels_of(clone_source_image); }
