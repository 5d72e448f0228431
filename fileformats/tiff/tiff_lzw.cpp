// LZW decoding of one TIFF strip.
#include <cstring>

#include "fileformats/tiff/tiff_decoders.h"

namespace {

enum : int32_t { clear_code = 256, end_code = 257, first_free_code = 258 };

struct code_reader {
  const uint8_t* next;
  const uint8_t* end;
  uint32_t bits;  // the unread bits, from the top
  int32_t count;
  int32_t width;

  // False when the strip's bytes end before a whole code.
  bool read(int32_t* code) {
    while (count < width) {
      if (next == end) return false;
      bits |= uint32_t(*next++) << (24 - count);
      count += 8;
    }
    *code = int32_t(bits >> (32 - width));
    bits <<= width;
    count -= width;
    return true;
  }
};

int32_t width_for(int32_t next_code) {
  return next_code >= 2047 ? 12 : next_code >= 1023 ? 11 : next_code >= 511 ? 10 : 9;
}

}  // namespace

void tiff_lzw_reset(tiff_lzw_tables* tables) {
  for (int32_t i = 0; i < 256; ++i) {
    tables->pool[i] = uint8_t(i);
    tables->entries[i] = {1, tables->pool + i};
  }
  tables->entries[clear_code] = {0, nullptr};
  tables->entries[end_code] = {0, nullptr};
  tables->pool_next = tables->pool + 256;
  tables->pool_free = tiff_lzw_pool_bytes - 256;
}

bool tiff_lzw_decode_strip(tiff_lzw_tables* tables, const uint8_t* strip, int32_t strip_bytes, uint8_t* out,
                           int32_t room) {
  code_reader reader{strip, strip + strip_bytes, 0, 0, 9};
  tiff_lzw_entry* entries = tables->entries;
  int32_t next = first_free_code;
  const tiff_lzw_entry* previous = nullptr;
  bool cleared = true;  // decoding starts as if Clear had just been read
  for (;;) {
    if (room <= tiff_lzw_room_margin) return false;
    int32_t code;
    if (cleared) {
      tiff_lzw_reset(tables);
      next = first_free_code;
      reader.width = 9;
      do {
        if (!reader.read(&code)) return true;
      } while (code == clear_code);
      if (code == end_code) return true;
      if (code >= first_free_code) return false;
      *out++ = uint8_t(code);
      --room;
      previous = &entries[code];
      cleared = false;
      continue;
    }
    if (!reader.read(&code) || code == end_code) return true;
    if (code == clear_code) {
      cleared = true;
      continue;
    }
    if (code > next) return false;
    // The new entry is the previous string and the first byte of this code's string, which for
    // the code not yet in the table is the previous string's own first byte.
    const bool known = code < next;
    const uint8_t first = known ? entries[code].bytes[0] : previous->bytes[0];
    const int32_t length = previous->length + 1;
    if (next >= tiff_lzw_entry_count) return false;
    tiff_lzw_entry& added = entries[next];
    if (previous->bytes + previous->length == tables->pool_next) {
      if (tables->pool_free < 1) return false;
      added.bytes = previous->bytes;
    } else {
      if (tables->pool_free < length) return false;
      std::memcpy(tables->pool_next, previous->bytes, size_t(previous->length));
      added.bytes = tables->pool_next;
      tables->pool_next += previous->length;
      tables->pool_free -= previous->length;
    }
    *tables->pool_next++ = first;
    --tables->pool_free;
    added.length = int16_t(length);
    const tiff_lzw_entry& string = entries[code];
    room -= string.length;
    if (room < 0) return false;
    std::memcpy(out, string.bytes, size_t(string.length));
    out += string.length;
    previous = &string;
    ++next;
    reader.width = width_for(next);
  }
}
