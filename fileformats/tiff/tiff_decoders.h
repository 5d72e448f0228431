// The decoders of compressed TIFF strips: LZW (Compression 5) decodes a whole strip at once;
// CCITT modified Huffman (2), PackBits (32773) and ThunderScan (32809) decode one row at a time
// from the strip's bytes. Every decoder stops at the end of the bytes it is given.
#pragma once

#include <cstdint>

// --- LZW: the TIFF form, codes packed most significant bit first, the code width raised one
// code early (at 511, 1,023 and 2,047).

constexpr int32_t tiff_lzw_entry_count = 4096;
constexpr int32_t tiff_lzw_pool_bytes = 65'536;
// A decode fails when the output room left before a code is this many bytes or fewer.
constexpr int32_t tiff_lzw_room_margin = 1000;

struct tiff_lzw_entry {
  int16_t length;
  const uint8_t* bytes;
};

// The string table and the pool its strings live in. The pool's first 256 bytes are the
// single-byte strings; a new string that extends the one stored last shares its bytes.
struct tiff_lzw_tables {
  tiff_lzw_entry entries[tiff_lzw_entry_count];
  uint8_t pool[tiff_lzw_pool_bytes];
  uint8_t* pool_next;
  int32_t pool_free;
};

// Empties the table to its 258 starting entries (the bytes, Clear and End of Information).
void tiff_lzw_reset(tiff_lzw_tables* tables);
// Decodes the strip's strip_bytes bytes into out, which has room bytes. True at End of
// Information, or when the strip's bytes run out without one; false on a code beyond the next
// free one, on output closer than tiff_lzw_room_margin bytes to the end, on a full pool or table.
bool tiff_lzw_decode_strip(tiff_lzw_tables* tables, const uint8_t* strip, int32_t strip_bytes, uint8_t* out,
                           int32_t room);

// --- The row decoders' reader over one strip.

struct tiff_strip_bits {
  const uint8_t* byte;  // the current byte
  const uint8_t* end;   // the end of the strip's bytes
  int8_t bit;           // the next bit of the current byte, 7 = the most significant
  int64_t budget;       // bytes PackBits and ThunderScan rows may still consume
};

void tiff_begin_strip_bits(tiff_strip_bits* bits, const uint8_t* strip, int32_t strip_bytes, int64_t budget);

// One row of modified Huffman runs (ITU-T T.4, one-dimensional, each row starting on a byte
// boundary) into row_bytes bytes, black as 1 bits. Runs are cut at width; a row the strip ends
// inside keeps the rest white. Never fails.
bool ccitt_decode_row(tiff_strip_bits* bits, uint8_t* row, int32_t row_bytes, int32_t width);

// One PackBits row of exactly row_bytes bytes; false when the strip or the budget ends first or
// a run passes the row's end.
bool tiff_unpack_bits_row(tiff_strip_bits* bits, uint8_t* row, int32_t row_bytes);

// One row of width 4-bit pixels, two a byte with the high half first, from ThunderScan codes;
// false when the strip or the budget ends first.
bool thunderscan_decode_row(tiff_strip_bits* bits, uint8_t* row, int32_t width);
