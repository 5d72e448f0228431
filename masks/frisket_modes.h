// Frisket modes: where painting may act (paint mode) and how the mask and friskets show in the
// document window (view mode), the frisket colour, and the notifications after friskets change.
//
// Paint mode 0 paints everywhere, 1 only outside the rendered friskets (weighted by the mask
// byte), 2 only inside them. View mode 0 shows nothing, 1 lays the frisket colour over the side
// where painting is held off, 2 shows the active friskets as moving outlines.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// Setters on the current document; other values change nothing. The view setter always
// adjusts the menus.
void set_frisket_paint_mode(int16_t mode);
void apply_frisket_paint_mode(int16_t mode);
void set_frisket_view_mode(int16_t mode);
void apply_frisket_view_mode(int16_t mode);
// View mode 2, then paint mode 2: after the friskets were rendered, and after an undo.
void reset_frisket_modes();
int16_t frisket_paint_mode();  // 0 without a document
int16_t frisket_view_mode();
// The same of any image record: what its window's mode buttons show.
int16_t frisket_paint_mode_of(image_record* image);
int16_t frisket_view_mode_of(image_record* image);

// The overlay colour of view mode 1, 0xRRGGBB.
constexpr uint32_t default_frisket_colour = 0xFF0000;
extern uint32_t frisket_colour;
constexpr int16_t frisket_swatch_program = 13;
constexpr int16_t message_frisket_colour_prompt = 187;
void set_frisket_colour(uint32_t rgb);
// The swatch's draw procedure: every pixel (width x height, row_pixels apart) becomes the
// frisket colour.
void fill_frisket_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height);
// The swatch's click procedure: the colour picker starting from the frisket colour. Handled.
bool pick_frisket_colour();

// The friskets of a native file's frisket chunk, left inactive over the mask read from the file;
// a block with another tag is ignored. False when the block is damaged (the ring is left as it
// was): the reader reports it.
bool read_frisket_chunk(image_record* image, Handle block);

// Set around work that would otherwise refresh the frisket palette halfway.
extern uint8_t frisket_palette_busy;
// After an image is opened or a document becomes current.
void friskets_changed();
void refresh_frisket_palette(uint8_t refresh);
void recheck_friskets();
