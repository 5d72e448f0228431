// The shading of Apply Lighting: each pixel's colour times the ambient light plus the light of
// every spotlight whose cone reaches it, times the exposure. Single precision throughout, the
// per-light quantities prepared once per run and stepped along each row.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

constexpr int16_t lighting_progress_message = 176;  // item of string list 1

// Places and prepares every light of the ring over the area.
void prepare_lights(const Rect& area);
// Lights count pixels of row y from column left in place (the lights prepared over an area
// holding them); the mask bytes are kept.
void shade_light_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* unused = nullptr);
// Lights the area of the image in place, with progress; false when the row buffers could not
// be had (message 11) or the user cancelled, the undo record saved before being dropped.
bool shade_target_rows(image_record* image, const Rect& area, bool through_mask);
// Lights a block of rows x columns pixels into another of the same size; through the mask each
// pixel takes the light by the inside weight of its mask byte. False, nothing lit, when the
// scratch row cannot be had.
bool shade_preview_rows(const uint32_t* source, uint32_t* destination, int16_t rows, int16_t columns,
                        bool through_mask);
