// FriskRen, the frisket rasteriser: scan-converts the active friskets of an image record into
// the mask bytes of its pixels.
//
// It does not clear the mask first: each frisket lowers (or, inverted, raises) the mask it
// finds, so callers prepare the mask. On a document each feathered frisket is drawn alone on
// the image's third grid, blurred there and merged; on an image floater every frisket is drawn
// hard and the mask is blurred once by the feather of the last one.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct image_record;

// What the rasteriser asks of the image effects, which are built after it. Unset, feathered
// friskets come out hard-edged.
struct frisk_ren_neighbours {
  // Blurs the mask bytes of *r by radius on the image's main grid (grid 0) or third grid (1)
  // and grows *r to the area it changed; floater_path is 1 on the floater path.
  void (*box_blur)(Rect* r, Fixed radius, image_record* image, uint8_t grid, uint8_t floater_path) = does_nothing;
};
extern frisk_ren_neighbours frisk_ren_effects;

// Renders every active frisket of the ring; *changed gets the union of the pixels changed
// ((0, 0, 0, 0) when none).
void render_friskets(image_record* image, ring_node* ring, Rect* changed);
// The document path: each feathered frisket through the scratch grid. Returns 1.
int16_t rfq_2(image_record* image, ring_node* ring);
// The floater path: every frisket drawn hard. Returns 1.
int16_t render_friskets_unfeathered(image_record* image, ring_node* ring);
// Rasterises one frisket with its holes into the main grid, or the third grid when
// into_scratch is set; *changed is the rectangle of pixels changed (empty when none, or when
// memory is short).
void render_frisket_shape(image_record* image, frisket_shape* f, uint8_t into_scratch, Rect* changed);
