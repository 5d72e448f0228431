// Layer compositing: a document's image grid with its visible layer items laid over it, bottom
// first, each blended by the row function of its composite method.
//
// The functions read each item's run into the layer row buffer. Callers make it for the
// document before compositing and free it afterwards; a run longer than it holds is read into a
// block made for that call, so any rectangle may be asked for. Each function walks the layer
// tree with a walk of its own, so it may be called from inside a walk of the program's.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The colour of everything outside the image (the interface preferences set it).
extern uint32_t window_background_colour;

// A block of max(height, width) pixels of record; false when memory is short.
bool alloc_layer_row_buffer(const image_record* record);
void set_layer_row_buffer(uint32_t* pointer);  // a block of NewPtr
void free_layer_row_buffer();

// The row run (y, x, count) of the picture: image items and the cached images of marked shapes.
void composite_layers_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
// The column run of count pixels down from (x, y), with image items only.
void composite_layers_column(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
// rect (document pixels; rows x columns, columns also the row pitch) into buffer; shapes are
// rendered. Outside the image grid the canvas reads as 0.
void composite_document_rect(image_record* record, uint32_t* buffer, int16_t rows, int16_t columns,
                             const Rect& rect);
// rect into a pixmap of rows x columns with the window background around the image. The
// replaced item (or none) is drawn from replacement_buffer, which has the pixmap's geometry.
void render_document_pixmap(image_record* record, uint32_t* buffer, int16_t rows, int16_t columns,
                            const Rect& rect, const uint32_t* replacement_buffer, cruiser* replaced_item);
// One row run the same way; the replaced item is drawn from replacement_row (same offsets as
// buffer).
void render_document_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer,
                         cruiser* replaced_item, const uint32_t* replacement_row);

// The picture's colour at a point.
uint32_t composite_pixel_at(image_record* record, int16_t x, int16_t y);
// The colour of holder's layer items alone at (x, y) relative to holder's bounds; 0xFFFFFFFF
// where no item covers the point.
uint32_t layer_colour_at_point(cruiser* holder, int16_t x, int16_t y);

// One pixel through an image item's or a shape's fill (stroke 0) or stroke (1) row function.
void composite_item_pixel(image_record* item, uint32_t* destination, uint32_t source);
void composite_shape_pixel(cruiser* shape, uint32_t* destination, uint32_t source, uint8_t stroke);
