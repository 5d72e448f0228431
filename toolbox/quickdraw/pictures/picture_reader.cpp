#include "toolbox/quickdraw/pictures/picture_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/quickdraw/pictures/picture_bytes.h"

bool picture_reader::read(void* dst, size_t n) {
  if (damaged) return false;
  if (n == 0) return true;  // a packed row of no bytes: dst may be an empty buffer's null
  auto* out = static_cast<uint8_t*>(dst);
  if (!get) {
    if (n > end - std::min(at, end)) return fail();
    std::memcpy(out, reinterpret_cast<const uint8_t*>(*pic) + at, n);
    at += n;
    return true;
  }
  // A single byte is read into room for two: a procedure that marks the end of its data with
  // the two-byte end opcode may write both.
  if (n == 1) {
    uint8_t room[2] = {0, 0};
    get(room, 1);
    *out = room[0];
  }
  for (size_t done = n == 1 ? 1 : 0; done < n;) {
    int16_t piece = int16_t(std::min<size_t>(n - done, 0x7FFF));
    get(out + done, piece);
    done += size_t(piece);
  }
  at += n;
  return true;
}

bool picture_reader::skip(size_t n) {
  if (!get) {
    if (damaged || n > end - std::min(at, end)) return fail();
    at += n;
    return true;
  }
  uint8_t scratch[4096];
  while (n > 0 && !damaged) {
    size_t piece = std::min(n, sizeof scratch);
    read(scratch, piece);
    n -= piece;
  }
  return !damaged;
}

bool picture_reader::align() { return (at & 1) == 0 || skip(1); }

uint8_t picture_reader::u8() {
  uint8_t v = 0;
  read(&v, 1);
  return v;
}

int16_t picture_reader::s16() {
  uint8_t b[2] = {0, 0};
  read(b, 2);
  return get16(b);
}

int32_t picture_reader::s32() {
  uint8_t b[4] = {0, 0, 0, 0};
  read(b, 4);
  return get32(b);
}

Rect picture_reader::rect() {
  uint8_t b[8] = {};
  read(b, 8);
  return get_rect(b);
}

Point picture_reader::point() {
  int16_t v = s16();
  return {v, s16()};
}

bool read_sized_record(picture_reader& in, size_t least, std::vector<uint8_t>* out) {
  uint16_t size = uint16_t(in.s16());
  if (in.damaged || size < least) return in.fail();
  out->resize(size);
  (*out)[0] = uint8_t(size >> 8);
  (*out)[1] = uint8_t(size);
  return in.read(out->data() + 2, size - 2u);
}
