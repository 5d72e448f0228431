// The grid: lines, bands or dots at a regular spacing in image pixels. The display grid is laid
// over every document window and lets painting snap to it; the render grid is painted into the
// pixels of the current image or floater by Render Grid.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

enum : int16_t { grid_lines = 1, grid_vertical_lines = 2, grid_horizontal_lines = 3, grid_dots = 4 };

struct grid_record {
  float x_offset;  // image x of a vertical line
  float y_offset;  // image y of a horizontal line
  float horizontal_spacing;  // between vertical lines
  float vertical_spacing;    // between horizontal lines
  float thickness;
  uint32_t line_colour;        // 0xRRGGBB
  uint32_t background_colour;  // 0xRRGGBB
  int16_t type;
  int16_t horizontal_spacing_unit;  // the units the dialog shows them in
  int16_t vertical_spacing_unit;
  int16_t thickness_unit;
  uint8_t transparent;  // the block is not filled with the background first
  uint8_t shown;        // display grid: laid over the documents
  uint8_t snap;         // display grid: painting snaps to it
};

constexpr grid_record default_grid = {0, 0, 12, 12, 1, 0x8080FF, 0xFFFFFF, grid_lines, 1, 1, 1, 0, 0, 0};
extern grid_record display_grid;
extern grid_record render_grid;

// Fills a block of pixels (rows of row_length, top to bottom) that covers the image rectangle.
void render_grid_block(const grid_record& grid, uint32_t* block, const Rect& rect, int32_t row_length);
// The same for a block that holds every n-th pixel of the rectangle both ways (a view reduced n
// times): rows of ceil(width / n) pixels.
void render_grid_block_reduced(const grid_record& grid, uint32_t* block, const Rect& rect, int16_t n,
                               int32_t row_length);
// The render grid over one image row from left, width pixels.
void render_grid_row(int16_t row, int16_t left, int16_t width, uint32_t* pixels);

// A 16.16 image point moved onto the display grid while it is shown and snaps: x to the nearest
// vertical line, y to the nearest horizontal one, a dot grid's point to the nearest crossing.
void snap_to_grid(Fixed point[2]);

// The grid options dialog (dialog 102) on a grid; true when confirmed and the record changed.
// Without allow_transparent the transparent box is dimmed and taken as off.
bool grid_options_dialog(grid_record* grid, bool allow_transparent);
// The dialog's limits in pixels: spacings from 0.9 to 16383, the thickness to a tenth of that.
constexpr double grid_smallest_value = 0.9, grid_largest_value = 16383.0, grid_largest_thickness = 1638.3;

// The Render Grid command: the render grid painted into the selection of the current document
// or into its current floater, with undo.
void render_grid_into_image();
// Whether Render Grid can run: a current document, and a floating reference floater only once
// reference floaters can be committed.
bool render_grid_available();
