// Reading a picture's data while it plays: from the picture's handle, never past its end, or
// through a port's own getPicProc. Every read checks its length; the first failure marks the
// reader damaged and every later read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolbox/quickdraw/pictures/pictures.h"

struct picture_reader {
  PicHandle pic;                     // read from its handle when get is none
  void (*get)(void*, int16_t);       // a port's own picture-data procedure
  size_t at;                         // bytes from the picture's start, its 10 header bytes included
  size_t end;                        // the handle's size (for reads from the handle)
  bool damaged;

  bool fail() { return !(damaged = true); }  // marks the reader damaged; false

  bool read(void* dst, size_t n);
  bool skip(size_t n);
  bool align();  // version 2 opcodes start at even offsets
  uint8_t u8();
  int16_t s16();
  int32_t s32();
  Rect rect();
  Point point();
};

// Reads a record that leads with its own 16-bit size (regions, polygons) whole into out.
bool read_sized_record(picture_reader& in, size_t least, std::vector<uint8_t>* out);
