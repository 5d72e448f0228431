/*
 * Builds the images a map channel can take as a new texture. new_texture_size works out and checks
 * the pixel size. new_filled_texture makes an image record of that size and fills it either with
 * one rectangle fill or row by row from the pattern or paper hook. copy_document_texture flattens
 * a document into a new record, one square block at a time. Each working buffer is freed before
 * returning, and progress is begun and ended around each long loop.
 */
#include "scene3d/dialogs/new_textures.h"

#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "scene3d/scene_hooks.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t {
  filling_progress_string = 9,  // string list 600
  copy_name_string = 32,        // string list 600: a format with %s
  copying_progress_string = 23,  // string list 1
  no_memory_message = 11,
  no_image_memory_message = 73,
};
constexpr int16_t copy_block_side = 120;
constexpr uint8_t longest_copy_name = 29;
constexpr uint8_t ellipsis = 0xC9;  // in the program's character set
constexpr uint32_t opaque = 0xFF000000u;

void begin_progress_with(int16_t list, int16_t item) {
  Str255 message;
  GetIndString(message, list, item);
  begin_progress(message);
}

// Progress as a fraction of 65536: 50 of 200 gives (50 << 16) / 200 = 16384, a quarter. The 64-bit
// shift keeps large counts from overflowing. Callers pass done below total, because 65536 itself
// would not fit in uint16_t.
uint16_t fraction_of(int32_t done, int32_t total) { return uint16_t((int64_t(done) << 16) / total); }

// The copy's name: the format with the document's name for %s, cut to 28 characters and an
// ellipsis when longer than 29.
void copy_name(const image_record* document, StringPtr name) {
  Str255 format;
  GetIndString(format, model_strings, copy_name_string);
  const unsigned char* source = document->header.name;
  Str255 text;
  uint8_t length = 0;
  // Copies the format and puts the document's name in place of "%s". Any other '%' is copied as it
  // stands. Output stops growing at 255 characters.
  for (int i = 1; i <= format[0]; ++i) {
    // The i < format[0] test keeps format[i + 1] inside the string when '%' is the last character.
    if (format[i] == '%' && i < format[0] && format[i + 1] == 's') {
      for (int k = 1; k <= source[0] && length < 255; ++k) text[++length] = source[k];
      // Skips the 's' of "%s".
      ++i;
    } else if (length < 255) {
      text[++length] = format[i];
    }
  }
  // A 40-character result keeps characters 1 to 28 and has the ellipsis at 29, so the name is 29
  // long.
  if (length > longest_copy_name) {
    length = longest_copy_name;
    text[length] = ellipsis;
  }
  name[0] = length;
  std::copy(text + 1, text + 1 + length, name + 1);
}

// A block of side x side pixels, the side halved while memory is short; none below one pixel.
uint32_t* new_copy_block(int16_t* side) {
  // The sides tried are 120, 60, 30, 15, 7, 3 and 1, each needing side * side * 4 bytes (57600 for
  // 120). A refusal from either allocator just moves on to the next smaller side. The side is left
  // at 0 when nothing fits.
  for (*side = copy_block_side; *side >= 1; *side = int16_t(*side / 2)) {
    const Size bytes = Size(*side) * *side * 4;
    if (!scene_ensure_memory(bytes)) continue;
    if (auto* block = reinterpret_cast<uint32_t*>(NewPtr(bytes))) return block;
  }
  return nullptr;
}

using row_source = void (*)(int16_t row, int16_t column, int16_t count, uint32_t* pixels);

// Every row of the image from the source, with progress; false when no row buffer can be had.
bool fill_rows(image_record* image, row_source row_of) {
  // One row of four-byte pixels, reused for every row.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(image->width) * 4));
  if (!row) return false;
  begin_progress_with(model_strings, filling_progress_string);
  for (int16_t y = 0; y < image->height; ++y) {
    row_of(y, 0, image->width, row);
    write_pixel_row(&image->image_grid, y, 0, image->width, row);
    update_progress(fraction_of(y, image->height));
  }
  end_progress();
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}

}  // namespace

// For a blank image the request's sizes are the pixels and the repeats stay 1. Otherwise the hook
// gives the tile size and the request holds repeat counts: a 64 x 48 pattern with 3 down and 2
// across gives 192 x 96. The outputs are clamped to fit int16_t, but the answer tests the
// unclamped products, so 4096 or more reports false.
bool new_texture_size(const texture_request& request, int16_t* height, int16_t* width) {
  int16_t h = 0, w = 0;
  int32_t down = 1, across = 1;
  if (request.choice == blank_image_choice) {
    h = request.height, w = request.width;
  } else {
    auto size = request.choice == pattern_image_choice ? scene_hooks.pattern_size : scene_hooks.paper_size;
    size(&h, &w);
    down = request.height, across = request.width;
  }
  const int32_t rows = int32_t(h) * down, columns = int32_t(w) * across;
  *height = int16_t(std::clamp<int32_t>(rows, 0, texture_size_limit));
  *width = int16_t(std::clamp<int32_t>(columns, 0, texture_size_limit));
  return rows >= 1 && rows < texture_size_limit && columns >= 1 && columns < texture_size_limit;
}

image_record* new_filled_texture(int16_t channel, const texture_request& request) {
  // Any choice other than blank, pattern or paper leaves no row source and is refused below. So is
  // a pattern or paper choice whose hook is missing.
  const auto row_of = request.choice == pattern_image_choice ? scene_hooks.pattern_row
                      : request.choice == paper_image_choice ? scene_hooks.paper_row
                                                               : nullptr;
  int16_t height = 0, width = 0;
  if (!new_texture_size(request, &height, &width) || (request.choice != blank_image_choice && !row_of)) return nullptr;
  image_name_info name = {};
  Str255 text;
  new_item_name(text);
  // The name is cut to what name.name can hold after its length byte.
  name.name[0] = std::min<uint8_t>(text[0], sizeof name.name - 1);
  std::copy(text + 1, text + 1 + name.name[0], name.name + 1);
  image_record* image = new_image(height, width, &name);
  if (!image) return nullptr;
  // Channel 4 gets only the top byte set; every other channel gets every bit set. Pattern and
  // paper textures still take this value as their paper colour.
  const uint32_t fill = channel == 4 ? opaque : 0xFFFFFFFFu;
  if (!row_of) {
    // A blank image is one quick fill, with no progress to show.
    fill_image_rect(image, Rect{0, 0, height, width}, fill, true, false);
  } else if (!fill_rows(image, row_of)) {
    // The record is disposed so that a failed fill leaves nothing behind.
    dispose_image_record(image);
    return nullptr;
  }
  image->paper_colour = fill;
  image->changed = 1;
  return image;
}

image_record* copy_document_texture(image_record* document) {
  image_name_info name = {};
  copy_name(document, name.name);
  image_record* image = new_image(document->height, document->width, &name);
  if (!image) {
    report_error(no_image_memory_message);
    return nullptr;
  }
  image->resolution = document->resolution;
  image->resolution_unit = document->resolution_unit;
  image->paper_colour = document->paper_colour;
  int16_t side = 0;
  // Compositing needs the layer row buffer as well as the block. A failed layer buffer skips the
  // block, and free_layer_row_buffer is called on failure as well as at the end.
  uint32_t* block = alloc_layer_row_buffer(document) ? new_copy_block(&side) : nullptr;
  if (!block) {
    free_layer_row_buffer();
    report_error(no_memory_message);
    dispose_image_record(image);
    return nullptr;
  }
  begin_progress_with(1, copying_progress_string);
  // Tiles the document in side x side blocks, trimming the last band and column. With a height of
  // 250 and a side of 120, the bands are 120, 120 and 10.
  for (int32_t top = 0; top < document->height; top += side) {
    const int16_t rows = int16_t(std::min<int32_t>(side, document->height - top));
    for (int32_t left = 0; left < document->width; left += side) {
      const int16_t columns = int16_t(std::min<int32_t>(side, document->width - left));
      composite_document_rect(document, block, rows, columns,
                              Rect{int16_t(top), int16_t(left), int16_t(top + rows), int16_t(left + columns)});
      // Sets the top byte of every composited pixel so the copy is opaque.
      for (int32_t i = 0; i < int32_t(rows) * columns; ++i) block[i] |= opaque;
      // The block's rows are packed at columns pixels each, not side, so row r starts at r *
      // columns.
      for (int16_t r = 0; r < rows; ++r)
        write_pixel_row(&image->image_grid, int16_t(top + r), int16_t(left), columns, block + r * columns);
    }
    update_progress(fraction_of(top, document->height));
  }
  end_progress();
  DisposePtr(reinterpret_cast<Ptr>(block));
  free_layer_row_buffer();
  image->changed = 1;
  return image;
}
