// Reference floaters rendered from their source: making one, filling its pixels through its
// transform, resizing it when its transformed box changes size, and its friskets.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;
struct pyramid_record;

// Reference kinds of image_record::reference_kind.
enum : uint8_t { reference_plain = 0, reference_to_image = 1, reference_to_pyramid = 2 };
// Pixels that no source point reaches: black, fully outside.
constexpr uint32_t unreached_pixel = 0xFF000000;

// A new reference floater over a source floater or, with none, a pyramid, rendered at quality 0
// (nearest pixel). It holds one reference on its source. With build_pyramid a pyramid is made
// from the source and becomes the source. None when the box, the record or the pyramid cannot be
// had. It has no friskets until its first render_reference_floater.
image_record* make_reference_from(image_record* source, pyramid_record* pyramid, const Fixed* transform, bool use_source_mask,
                                  bool build_pyramid);

// Fills the floater's tiles from its source through its transform (render_quality 0: nearest;
// 1: bilinear, through the source's mask or with anti-aliased edges). False when there is no
// source or no memory for a row; the pixels are then as they were.
bool resample_reference_pixels(image_record* floater);

// Renders the floater again after its transform changed: its bounds follow the transformed box
// (a new tile grid when the size changes) and its friskets are rebuilt. When the new box cannot
// be had (too large, or no memory for the grid) the system beeps and the floater keeps its
// size, bounds and pixels, and its transform goes back to shown (the one its pixels show; none:
// the transform stays). False then.
bool render_reference_floater(image_record* floater, const Fixed* shown);

// The floater's friskets rebuilt: with use_source_mask and an image source, the source's
// friskets mapped through the transform; otherwise one frisket on the outline of the source
// rectangle. Points are relative to the floater's top-left corner.
void make_reference_friskets(image_record* floater);
