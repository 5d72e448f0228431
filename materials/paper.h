// Papers: the grey grain that brushes, effects and previews sample as if it lay under the whole
// canvas, repeated without seams. This file holds the paper resources' layout, the current
// paper and its grain buffer, and the readers of the grain.
//
// A grain paper ("QJPG") is a 22-byte header and width x height grain bytes (0 dark, 255
// light). The header is big-endian in the library file and in the program's byte order once
// loaded (flip_grain_paper): u16 form (2), i16 width, i16 height, i16 0, i16 1, Fixed
// resolution (72.0), u32 0, u32 offset of the grain bytes (22). A flat paper ("QJFP") has the
// same header followed by 32-bit pixels, and is used exactly as stored: its fields are
// little-endian and each pixel's grain is the average of its first three bytes.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr ResType grain_paper_type = four_cc("QJPG");
constexpr ResType flat_paper_type = four_cc("QJFP");
constexpr ResType paper_icon_type = four_cc("QJPI");
constexpr OSType paper_library_file_type = four_cc("QJPP");

constexpr int32_t paper_header_size = 22;

// The byte-order routine of "QJPG": swaps the five 16-bit fields and the three 32-bit fields of
// the header, either way; the grain bytes stay. A block shorter than the header is left alone.
void flip_grain_paper(long size, void* data);

// Registers a byte-order table of "QJPG" alone, for programs that handle papers and nothing else
// (the build-time paper tool). The program's own table lists flip_grain_paper among its types.
void use_paper_byte_order();

// A new grain paper handle (program byte order) with its header written; the grain bytes are
// the caller's to fill. None when memory is short.
Handle new_grain_paper(int16_t width, int16_t height);
uint8_t* grain_paper_bytes(Handle paper);  // the first grain byte, after the header

struct paper_layout {
  int16_t width;
  int16_t height;
  uint32_t data_offset;
};
// The header of a grain paper (flat false) or a flat paper (flat true) of `size` bytes. False
// when the header or the pixels it announces do not fit in the block, or a size is negative.
bool read_paper_layout(const uint8_t* data, Size size, bool flat, paper_layout* out);

// The grain byte of a flat paper's pixel: (byte 0 + byte 1 + byte 2 + 1) / 3.
inline uint8_t flat_pixel_grain(const uint8_t* pixel) {
  return uint8_t((pixel[0] + pixel[1] + pixel[2] + 1) / 3);
}

// The current paper: one library and one paper for the whole run.
struct current_paper_record {
  short library_ref;   // -1 while no library is open
  Str63 library_name;
  short library_volume;
  uint8_t flat;        // the library holds flat papers
  Str63 paper_name;
  Fixed scale;         // 1.0 at start
  uint8_t inverted;
  int16_t origin_v;    // where grain row 0, column 0 lies; nothing changes them
  int16_t origin_h;
  // height rows of `stride` bytes: each row is the paper row repeated from its first byte to the
  // end of the stride, so that from column k at least stride - k bytes run on in wrap-around
  // order. None until a paper is loaded; a failed load keeps the previous one.
  Handle grain;
  int16_t width;
  int16_t height;
  int32_t stride;
};
extern current_paper_record current_paper;

// The named paper of the open library, its data not loaded; none when there is none. The
// current resource file is unchanged.
Handle find_library_paper(ResType type, ConstStr255Param name);

// max(300, width + 120).
int32_t grain_stride(int32_t width);

// Loads the named paper of the open library into the grain buffer at the current scale and
// inversion; false, with the program's message, when it cannot (the previous grain stays).
// It does not change the current paper name.
bool load_paper(ConstStr255Param name);

// count grain bytes of row v from column h onward (in canvas coordinates), wrapping at the
// paper's width on the same row. Before any paper is loaded the grain reads flat (128).
void paper_grain_row(int16_t v, int16_t h, int16_t count, uint8_t* dest);
// The same, each byte b written as the grey pixel b x 0x01010101.
void paper_grain_row32(int16_t v, int16_t h, int16_t count, uint32_t* dest);

// Maps each grain byte v to largest + smallest - v: the light and dark ends swap places.
void invert_paper_grain();
void toggle_paper_inversion();

// Resamples an 8-bit map with the paper header by a 16.16 factor with wrap-around weights, or
// gives none (same size after rounding, or no memory). The effects install it; without it
// papers load unscaled.
using texture_scaler = Handle (*)(Handle map, Fixed factor);
void set_texture_scaler(texture_scaler scaler);

// A snapshot of the paper settings that previews depend on.
struct paper_settings {
  uint8_t inverted;
  uint8_t zero;
  Fixed scale;
  Str63 library_name;
  Str63 paper_name;
};
void get_paper_settings(paper_settings* settings);
bool paper_settings_differ(const paper_settings& a, const paper_settings& b);
