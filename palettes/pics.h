// Pics: the palettes' small off-screen pixel blocks. A pic is one handle holding a header Rect
// (0, 0, rows, cols) and then rows x cols packed 32-bit pixels (blue in bits 0-7, green 8-15,
// red 16-23, the mask byte 24-31), row after row; a pic8 holds one byte a pixel (grey artwork,
// masks, shadow shapes: 255 no shadow, 0 full shadow). Rectangles are in pic coordinates.
// Every builder returns a new handle that the caller owns and frees with DisposeHandle.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

constexpr Size pic_header_size = 8;

// New blocks; null when the size is negative or memory cannot be had. A pic's pixels are not
// cleared; a pic8 is cleared to 0.
Handle new_pic(int16_t rows, int16_t cols);
Handle new_pic8(int16_t rows, int16_t cols);
void get_pic_rect(Handle pic, Rect* out);
// The pixels after the header.
uint32_t* pic_pixels(Handle pic);
uint8_t* pic8_pixels(Handle pic8);

// The one shared scratch pic of 314,984 bytes, its header set to rows x cols; null when it is
// handed out already ("recursive quick pic usage implied"), when the request does not fit (the
// caller splits its work) or when memory cannot be had.
constexpr Size quick_pic_capacity = 314984;
Handle get_quick_pic(int16_t rows, int16_t cols);
void release_quick_pic();
// Whether the quick pic can be handed out now (it is not in use).
bool quick_pic_free();

// Rectangle transfers, source first. A rectangle that does not fit its pic or differs in size
// from the other is reported ("Clobber source", "Clobber dest", "Clobber mismatch", in that
// order) and nothing is copied; an inverted rectangle copies nothing. Fractions: 65536 is one.
void clobber_pic(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect);
void clobber_pic8(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect);
// Blends the source over the destination by one weight; mask bytes become 0.
void clobber_pic_blend(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect, int32_t weight);
// Draws the source through its own mask byte (0 opaque, 255 transparent).
void clobber_pic_masked(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect);
void clobber_pic_masked_opacity(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect,
                                int32_t opacity);
// Darkens the destination by a pic8 of shadow bytes.
void clobber_shade(Handle shadow, const Rect* shadow_rect, Handle dest, const Rect* dest_rect, int32_t strength);
// Sets every pixel of the rectangle, its mask byte too.
void clobber_fill(Handle pic, const Rect* rect, uint32_t value);

// Fills the whole destination with the source repeated from (v phase, h phase) of the source,
// each pixel keeping its mask byte: a pic8's bytes as greys, a pic's colours. An empty source
// leaves the destination as it is.
void tile_pic8_into_pic(Handle dest, int16_t h_phase, int16_t v_phase, Handle source);
void tile_pic_into_pic(Handle dest, int16_t h_phase, int16_t v_phase, Handle source);

// Moves each pixel of the rectangle (clipped to the pic) towards the colour; mask bytes stay.
void tint_pic_rect(Handle pic, const Rect* rect, uint32_t colour, int32_t weight);

// Builders.
Handle image_to_pic(image_record* image);
Handle image_mask_to_pic8(image_record* image);
Handle paper_to_pic8();
// Grain 0 gives colour0, grain 255 colour1.
Handle paper_to_color_pic(uint32_t colour0, uint32_t colour1);
// Null when there is no clone source.
Handle clone_source_to_pic();

// The pic resampled to rows x cols (bilinear when enlarging, the area average when reducing): the
// same handle when it has that size already, else a new pic that the caller owns (the source
// stays the caller's); null when memory cannot be had.
Handle resize_pic(Handle pic, int16_t rows, int16_t cols);

// Whether a block (a pic read from a resource) holds the header (0, 0, rows, cols) and all the
// pixels it names, at 4 or 1 bytes a pixel.
bool pic_block_fits(Handle block, int bytes_per_pixel);
