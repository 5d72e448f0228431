// PackBits run-length coding, as QuickDraw packs pixel rows and pictures.
//
// The packed form is a sequence of runs, each led by a signed control byte n:
//   0 to 127     the next n + 1 bytes are copied as they stand;
//   -1 to -127   the next byte is repeated 1 - n times;
//   -128         carries nothing and is passed over.
#pragma once

#include "toolbox/types.h"

// The most bytes that PackBits can write for src_bytes bytes of input.
constexpr long packbits_max_packed_size(long src_bytes) { return src_bytes + (src_bytes + 127) / 128; }

// Packs src_bytes bytes from *src into *dst and advances both pointers past what was read and
// written. *dst needs room for packbits_max_packed_size(src_bytes) bytes.
void PackBits(Ptr* src, Ptr* dst, short srcBytes);

// Unpacks until dstBytes bytes have been written to *dst, and advances both pointers past what
// was read and written. The source must hold enough runs: its end is not known here. A run that
// would pass the dstBytes-th byte is cut there (the rest of it is read but not written).
void UnpackBits(Ptr* src, Ptr* dst, short dstBytes);

// UnpackBits for untrusted data: reads no byte at or after src_end and writes exactly dst_bytes
// bytes or fewer. Returns false, with the pointers left where decoding stopped, when the source
// ends before dst_bytes bytes have come out or a run would pass the end of the output.
bool unpack_bits_bounded(const Byte** src, const Byte* src_end, Byte** dst, long dst_bytes);
