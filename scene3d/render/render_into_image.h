// Rendering the current scene into an image of any size: the scene is given the target size for
// the time of the render, the picture is cut into horizontal bands that fit into the view-pixel
// buffer (or a small private one), and each band is rasterised, shaded and written into the
// image's tiles. The oversampled form renders factor times larger and averages blocks of
// factor x factor samples into each pixel (anti-aliasing).
#pragma once

#include <cstdint>

struct image_record;

// Renders at the image's width and height into its image grid. False when there is no current
// scene, memory runs short or the user cancels (the rows written so far stay).
bool render_scene_into_image(image_record* image);

// Renders at factor x the result's size and averages each factor x factor block into one pixel
// of the result's image grid. colour_option: colours average over all samples, so the
// silhouette blends with the background; off, a partly covered block takes the colour of its
// covered samples only. mask_option: the averaged mask stays soft; off, it becomes 0 below 128
// and 255 otherwise. False (message 11 when memory runs short) as render_scene_into_image.
bool render_scene_oversampled(image_record* result, int16_t factor, uint8_t colour_option, uint8_t mask_option);

// One result pixel from the factor x factor samples starting at column of the colour rows
// (packed pixels, mask in the top byte) and coverage rows (non-zero: the model is there).
uint32_t average_oversample_block(const uint32_t* const* colour_rows, const uint8_t* const* coverage_rows,
                                  int32_t column, int32_t factor, bool colour_option, bool mask_option);
