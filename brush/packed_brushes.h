// Packed brushes: a variant's settings with its built dab table, in one 'PBDF' block of its
// brush library, so that choosing the variant needs no build. The block is little-endian and
// never converted: the records at 0 and 114, the colour variations at 230, the name at 452, at
// 516 the offsets of the dab sets in table order, then each set (its 280-byte record, whose
// first n x n slots hold the offsets of its cells, the n x n cells holding the offsets of its
// dab records, and the dab records' bytes).
//
// Once installed, the block's sets are copied into dab sets of their own (the table in memory
// holds 8-byte pointers); the block is kept as installed_packed_brush, so that saving the brush
// again without a change rewrites the same block.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr ResType packed_brush_type = four_cc("PBDF");
constexpr int32_t packed_table_offset = 516;
constexpr int32_t packed_set_record_size = 280;

// Whether a block's layout holds together: every size, count and offset inside the block, the
// table's count equal to its sizes x angles, every set's phase count 1, 2, 4 or 8, and every dab
// record's rows and runs inside the record and its width. A block failing it is neither
// installed nor written.
bool packed_brush_is_sound(const uint8_t* data, Size size);

// Packs the current brush: the installed block refreshed (reused true, and no longer
// installed), or a new block of its built table. The header carries the variant's name. None
// when there is no table, memory runs short, or the block fails its layout check (the last
// shown as "PenPack: Packing error").
Handle pack_pen(ConstStr255Param variant_name, bool* reused);

// Installs a block as the current brush: its dab sets copied into a new table, its records
// taken as the current ones, saved_pen made equal (the brush is unchanged) and the block kept as
// installed_packed_brush. False, with the current brush as it was and the block still the
// caller's, when the block is unsound or memory runs short.
bool unpack_pen(Handle block);

// The pen's dab flags as the block's header holds them (0 for a block too short).
uint16_t packed_dab_flags(Handle block);
