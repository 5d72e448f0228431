// Flip Horizontal and Flip Vertical (Effects > Transform): the selection mirrored in place, the
// current floater mirrored whole with its friskets, or the selected shapes mirrored about the
// centre of all of them.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

constexpr int16_t flip_horizontal_item = 4, flip_vertical_item = 5;  // menu 168
constexpr int16_t flip_horizontal_undo_name = 46, flip_vertical_undo_name = 45;  // string list 17

void flip_horizontal();
void flip_vertical();

// The current floater of the document (whole pixels, mask bytes too) or its selected shapes;
// false when nothing was flipped (cancelled, or its rows could not be had: message 11).
bool flip_floater_horizontal(image_record* document);
bool flip_floater_vertical(image_record* document);

// Mirrors every frisket of the ring (members of compound ones too) about the rectangle's centre
// and recomputes its bounds. flip_frisket mirrors one frisket's polygon, its curve control
// records and its children about the doubled centre (x, y as 16.16 values).
void flip_friskets(ring_node* ring, const Rect& rect, bool horizontal);
void flip_frisket(frisket_shape* frisket, frisket_point centre2, bool horizontal);

// Whether the current layer item can be flipped: none, an image, a shape or a group of shapes.
bool flippable_selection();

void install_flips();
