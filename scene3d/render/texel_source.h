// How the renderer reads a texture: the size and wrap setting of an image and its row reader,
// gathered from the image record once a texel is wanted. Keeping the samplers on this record
// lets them run over any pixel source (a document's tiles, a test's array).
#pragma once

#include <cstdint>

struct image_record;

enum : int16_t { wrap_tile = 1, wrap_brick_rows = 2, wrap_brick_columns = 3 };
enum : int16_t { image_grid_pixels = 0, wet_grid_pixels = 1 };

// A 2 x 2 texel block with its 15-bit fractions toward the right and the bottom texels.
struct texel_block {
  uint32_t top[2];
  uint32_t bottom[2];
  int32_t fx, fy;
};

struct texel_source {
  image_record* image;
  int32_t width, height;
  uint8_t wrap_on;
  int16_t wrap_kind;
  int32_t wrap_shift;     // texels
  uint8_t mask_editing;   // the document shows its mask byte as grey
  uint8_t wet_shown;      // the wet layer holds paint
  // count packed pixels of a grid row from column on; row and columns lie inside the image.
  void (*read_row)(const texel_source& source, int16_t grid, int32_t row, int32_t column, int32_t count,
                   uint32_t* pixels);
  // Composites the document's visible layer items that contain (u, v) over the block. None:
  // the image has no layer items to show.
  void (*composite_layers)(const texel_source& source, int32_t u, int32_t v, texel_block& block);
  // Blends count wet-layer pixels over pixels the way the document window shows wet paint.
  void (*blend_wet)(uint32_t* pixels, const uint32_t* wet, int32_t count);
  // The renderer's copies of the two grids (width x height, row-major) that read_row reads
  // while rows are shaded on several threads; none otherwise.
  const uint32_t* copied_grids[2];
};
