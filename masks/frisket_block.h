// The packed frisket block ("QJKT"): a ring of friskets with their children, control records
// and polygons in one position-independent handle, the form in which friskets move through
// files and resources.
//
// In memory every field is a native 32-bit word (the name excepted: each 4-byte group of it is
// byte-reversed); in files every word is big-endian, which swap_frisket_block_words makes of
// the whole block, so that the stored name reads in order. Offsets are from the start of the
// block. Header: tag, N, N offsets of the top-level records. Record: P, polygon offset, K and
// flag bits, K child offsets, depth, origin tag, feather, M, name, M control records, P
// points, then the child records. An old short record stops after the child offsets and
// carries only its polygon.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"

constexpr OSType frisket_block_tag = four_cc("QJKT");

// A new block of the ring's friskets (mask 0: all; otherwise those sharing a flag bit with it);
// drop_polygons leaves out the polygons of friskets that have control records. None when
// memory runs out. Stale polygons of packed friskets are rebuilt first.
Handle pack_frisket_ring(ring_node* ring, int16_t mask, uint8_t drop_polygons);

// Appends the block's friskets to the ring, in order: 1 when every record was rebuilt. 0, with
// the ring unchanged, when the block's tag is wrong or any offset or count in it leads outside
// the block (one system beep; the caller reports the damaged data) or when memory runs out.
uint8_t unpack_frisket_ring(ring_node* ring, Handle block, uint8_t activate, const unsigned char* default_name);

// The bytes the frisket's record and its descendants take.
int32_t frisket_record_size(const frisket_shape* f, uint8_t drop_polygons);
// Writes the record and its descendants at destination, which lies at offset in the block;
// returns the bytes written.
int32_t write_frisket_record(const frisket_shape* f, uint8_t* destination, int32_t offset, uint8_t drop_polygons);

// Every 32-bit word of the block byte-swapped: between the memory form and the file form.
void swap_frisket_block_words(Handle block);
