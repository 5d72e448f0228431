// The image hose: a source image divided into a grid of equal cells, one item a cell, one item
// painted at every dab. Its geometry is a short text in the image's note text:
// "image hose 12 items (height 40, width 30)", "image hose 3 by 4 items (...)" or
// "image hose 2 by 3 by 2 items (...)".
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

struct image_hose_state {
  image_record* image;  // the source, or none
  int16_t item_width, item_height;
  int16_t dimensions;  // 1, 2 or 3
  int16_t counts[3];   // items along each dimension, 1 when not given
  int16_t columns, rows;
  bool snap;        // dab positions snap to a grid of the item size
  bool merge_mask;  // the target's mask byte is lowered to the item's where that is lower
  int16_t sequence[3];  // the current index along each dimension for sequential choice
  uint32_t* item_row;    // one item row each, made when the hose is set
  uint32_t* target_row;
};
extern image_hose_state image_hose;

// The selector value that asks for the next item in sequence along a dimension.
constexpr Fixed hose_sequential = Fixed(0x80000000u);

// Reads a description into the counts, dimensions, item size, columns and rows of hose for an
// image of that size (the current hose unless another is given). True when the text is a
// description whose items are at least one pixel each way and whose counts are at least 1, and
// the items fit the image's cells.
bool parse_hose_description(const char* text, int16_t image_width, int16_t image_height,
                            image_hose_state* hose = &image_hose);

// The description of a hose's geometry, in lower case, into text (256 bytes).
void format_hose_description(char* text, const image_hose_state* hose = &image_hose);

// The index along dimension k (0..2) for a selector value: the next in sequence (advancing the
// dimension's counter when advance is set) or the count scaled by the value (0..65535).
int16_t hose_item_index(int k, Fixed value, bool advance);
// The item numbered by the three indices, and its cell in the source image.
int32_t hose_item_number(const int16_t indices[3]);
Rect hose_item_cell(int32_t item);
// Where an item lands for a dab at a 16.16 position (centred on it, or snapped to the item grid).
Rect hose_item_destination(const Fixed position[2]);

// Paints the item the three selector values choose (hose_sequential or 0..65535 each) centred
// on a 16.16 position (x, y) of the target, clipped to it, with the dab's grain and opacity
// amounts; advance steps the sequential counters. True when it painted, with out the clipped
// rectangle. Message 388 when the item's cell lies outside the hose image.
bool paint_hose_item(image_record* target, const Fixed position[2], Fixed s1, Fixed s2, Fixed s3, Rect* out,
                     bool advance);

// The grid that make_image_hose lays n items out in.
void hose_grid_shape(int16_t n, int16_t* rows, int16_t* columns);
