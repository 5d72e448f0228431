#include "toolbox/packbits.h"

#include <cstring>
#include <limits>

namespace {

constexpr long kMaxRun = 128;

// The length of the run of equal bytes at p, at most kMaxRun and at most left.
long equal_run(const Byte* p, long left) {
  long n = 1;
  while (n < left && n < kMaxRun && p[n] == p[0]) ++n;
  return n;
}

// Decodes runs from s (src_left bytes readable) into d until dst_bytes bytes have come out.
// Runs that pass the end of the output are cut; the result says whether the output was
// filled exactly with no run cut.
bool unpack_runs(const Byte*& s, unsigned long src_left, Byte*& d, long dst_bytes) {
  Byte* const d_end = d + dst_bytes;
  while (d < d_end) {
    if (src_left == 0) return false;
    const auto n = SignedByte(*s++);
    --src_left;
    if (n == -128) continue;
    const long room = d_end - d;
    if (n >= 0) {
      const unsigned long count = static_cast<unsigned long>(n) + 1;
      if (count > src_left) return false;
      const long written = count > static_cast<unsigned long>(room) ? room : long(count);
      std::memcpy(d, s, size_t(written));
      d += written;
      s += count;
      src_left -= count;
      if (written < long(count)) return false;
    } else {
      if (src_left == 0) return false;
      const long count = 1 - n;
      const long written = count > room ? room : count;
      std::memset(d, *s, size_t(written));
      d += written;
      ++s;
      --src_left;
      if (written < count) return false;
    }
  }
  return true;
}

}  // namespace

void PackBits(Ptr* src, Ptr* dst, short srcBytes) {
  auto* s = reinterpret_cast<const Byte*>(*src);
  auto* d = reinterpret_cast<Byte*>(*dst);
  const Byte* const end = s + (srcBytes > 0 ? srcBytes : 0);
  while (s < end) {
    // Three or more equal bytes make a repeat run; anything shorter joins a literal run, which
    // ends where the next run of three equal bytes begins.
    long run = equal_run(s, end - s);
    if (run >= 3) {
      *d++ = Byte(1 - run);
      *d++ = *s;
      s += run;
      continue;
    }
    const Byte* literal = s;
    long count = 0;
    while (s < end && count < kMaxRun) {
      run = equal_run(s, end - s);
      if (run >= 3) break;
      if (count + run > kMaxRun) run = kMaxRun - count;
      s += run;
      count += run;
    }
    *d++ = Byte(count - 1);
    std::memcpy(d, literal, size_t(count));
    d += count;
  }
  *src = reinterpret_cast<Ptr>(const_cast<Byte*>(s));
  *dst = reinterpret_cast<Ptr>(d);
}

void UnpackBits(Ptr* src, Ptr* dst, short dstBytes) {
  auto* s = reinterpret_cast<const Byte*>(*src);
  auto* d = reinterpret_cast<Byte*>(*dst);
  unpack_runs(s, std::numeric_limits<unsigned long>::max(), d, dstBytes > 0 ? dstBytes : 0);
  *src = reinterpret_cast<Ptr>(const_cast<Byte*>(s));
  *dst = reinterpret_cast<Ptr>(d);
}

bool unpack_bits_bounded(const Byte** src, const Byte* src_end, Byte** dst, long dst_bytes) {
  if (dst_bytes < 0 || *src > src_end) return false;
  return unpack_runs(*src, static_cast<unsigned long>(src_end - *src), *dst, dst_bytes);
}
