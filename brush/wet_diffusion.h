// Wet paint after the dabs are laid: diffusion along the paper grain, the settled bit that stops
// old paint from bleeding again, and marking whole tiles of wet paint as settled or not.
//
// A wet pixel is 0 when empty; otherwise its colour (255 meaning no paint in a channel) and a
// top byte that is the paint's strength when it dries, whose bit 1 (bit 25) is the settled bit.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

constexpr uint32_t wet_settled_bit = 0x0200'0000u;
constexpr uint32_t wet_diffused_top = 0x4100'0000u;  // the top byte of pixels diffusion writes

// The paper grain under the image: grain(x, y) = bytes[(y + offset) mod height][(x + offset)
// mod width]. No bytes: a flat grain.
struct wet_grain {
  const uint8_t* bytes;
  int16_t width, height;
  int32_t stride;
  Point offset;
  uint8_t at(int32_t x, int32_t y) const;
};
// The current paper with the grain offset of the stroke's last dab.
wet_grain current_wet_grain();

// Diffuses the image's wet paint around the rectangle passes times and returns in it the grown
// area worked on. Inside undo: the tiles go into the undo record already open; otherwise a new
// step is opened. With friskets shown, the canvas's mask byte weighs every move.
void diffuse_wet_layer(image_record* image, Rect* rect, int16_t passes, bool inside_undo);

// Set or clear the settled bit of every non-empty wet pixel in the tiles that the rectangle
// touches.
void mark_wet_pixels(image_record* image, const Rect& rect);
void unmark_wet_pixels(image_record* image, const Rect& rect);

// The key command that re-wets the selection: its paint is unsettled, bleeds once in a step of
// its own, and is settled again. The caller redraws the document.
void rewet_selection(image_record* image);

// The stroke's end: diffusion inside the stroke's undo step, then the grown area settled.
void install_wet_layer();

// The diffusion passes over a rectangle of row buffers, for the document's wet layer or a test:
// rows and columns of the grid within 2 of its edge are never centres. weight_mode 0 moves
// paint freely; 1 and 2 weigh it by the canvas's mask byte (2 inverted). False when the row
// buffers cannot be made.
bool diffuse_wet_rect(image_record* image, const Rect& grown, int16_t passes, int weight_mode,
                      const wet_grain& grain, bool save_rows_for_undo);
