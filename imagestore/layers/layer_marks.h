// The marks that tell the document drawing and the compositing which items are composited on
// their own (flag 0x100), and the cached images that marked shapes are composited from.
#pragma once

#include "imagestore/layers/layer_items.h"

// Marks the items that cannot be drawn straight onto what lies below; the number of items left
// unmarked. With free_caches every visible shape's cached images are disposed first.
int16_t mark_layers_for_composite_with(image_record* record, bool free_caches);
int16_t mark_layers_for_composite(image_record* record);  // freeing the caches

// Rasterises shapes into their cached fill and stroke images (only the marked ones with
// only_marked; otherwise each shape done is marked); the number of images made.
int16_t cache_shape_images(image_record* record, bool only_marked);
int16_t cache_all_shape_images(image_record* record);
int16_t cache_marked_shape_images(image_record* record);
