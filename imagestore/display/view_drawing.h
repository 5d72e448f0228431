// What the unrotated and the rotated drawing of a document share: the set-up of one drawing
// (step, converter, layer summary and buffers) and the preparation of one tile's display pixels.
#pragma once

#include <cstdint>

#include "imagestore/display/tile_converters.h"
#include "imagestore/image/image_record.h"
#include "toolbox/quickdraw.h"

struct view_drawing {
  image_record* image;
  int16_t step;  // the zoom step when subsampling, else 1
  bool subsample;
  bool reduced;  // zoom index below 0
  tile_converter converter;  // none: tiles are shown as they are
  image_record* clone_source;  // while the clone-source mix is on
  bool has_layers;
  Rect layer_bounds;
  bool some_blend;
  bool some_opaque;
  bool grid;
  bool grid_transparent;
  uint32_t* scratch_row;   // made by the drawing, or none
  uint32_t* grid_buffer;   // made by the drawing, or the display block's pixels
  bool grid_buffer_made;
  Handle wet_buffer;       // laid out as a tile buffer
  bool uses_display_pixels;  // the first pixel map shows the tile (else the second)
  int16_t display_side;    // 120, or 120 / step
};

// The pixels a prepared tile is shown from: the first row of the tile-local rectangle's area is
// at pixels, row_length pixels a row.
struct shown_tile {
  const uint32_t* pixels;
  int16_t row_length;
  Rect local;  // divided by the step when subsampling
};

// Steps common to both drawings; subsample_always makes every reduced view subsampled. False
// (message 11 shown, everything freed) when the scratch row or the wet-layer buffer cannot be had.
bool begin_view_drawing(view_drawing* drawing, image_record* image, bool subsample_always);
void end_view_drawing(view_drawing* drawing);

// The tile part `part` (image pixels) and its tile-local copy, both aligned to the step when
// the view is reduced.
void tile_part(const view_drawing* drawing, int16_t column, int16_t row, const Rect& draw_rect, Rect* part,
               Rect* local);

// Makes the tile's display pixels: wet layer, converter, subsampling, layer items and grid.
// False when the tile could not be loaded.
bool prepare_tile(view_drawing* drawing, int16_t column, int16_t row, const Rect& part, const Rect& local,
                  shown_tile* shown);

// The window area of a tile left undrawn, within the window's visible region, joins region.
void add_undrawn_area(RgnHandle region, const Rect& window_rect, RgnHandle visible);

// The clip of the drawing: view_rect, less the ruler bands when the rulers are shown.
void clip_to_view(const image_record* image, bool leave_out_rulers);
// The end shared by both drawings: the clip back to the port rectangle and the guides drawn.
void finish_view_drawing(image_record* image);
