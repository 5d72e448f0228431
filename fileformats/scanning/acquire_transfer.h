// An acquired image pulled through buffered memory transfers into a new document: grey, RGB in
// one plane or in three, written row by row into the document's tiles.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "platform/twain/twain.h"

// String list 1's message when the source's image cannot be taken.
constexpr int16_t message_acquired_image_unusable = 50;

// Before a source is opened: tile memory released for it, unless the tile pool is kept small.
void prepare_memory_for_acquire();
// The source has an image ready: its information checked, the image transferred, the transfer
// ended and the source shut down.
void twain_transfer_ready(void* context);

// The steps, for their tests.
bool twain_image_acceptable(const TW_IMAGEINFO& info);
bool begin_acquired_image(int32_t width, int32_t height, TW_FIX32 resolution);
// A buffer of the preferred size down to the minimum, keeping 64 KB free and purging tiles only
// as far as needed; none (size 0) when even the minimum cannot be had.
Ptr alloc_transfer_buffer(Size minimum, Size preferred, Size* size);
// plane -1: grey samples; 0, 1, 2: the red, green or blue of the pixels. The caller has checked
// that the rows and columns lie in the document.
void write_acquired_plane_rows(int32_t columns, int32_t left, int32_t rows, int32_t top, int32_t bytes_per_row,
                               const uint8_t* data, int plane);
void write_acquired_rgb_rows(int32_t columns, int32_t left, int32_t rows, int32_t top, int32_t bytes_per_row,
                             const uint8_t* data);
// Success: the document shown in its window; otherwise it is disposed.
void finish_acquired_image(bool success);
